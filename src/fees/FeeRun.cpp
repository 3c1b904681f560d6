#include "fees/FeeRun.h"

#include <algorithm>

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "ledger/TransPosting.h"

Money FeeUnit::total() const {
  Money t;
  for (const auto& [spp, makan] : potongan) t += spp + makan;
  return t;
}

namespace FeeRun {

namespace {
ServiceOutcome failed(const QString& text) { return ServiceOutcome::serverError(text); }
}  // namespace

ServiceOutcome acquireLock(DbConnection& conn) {
  if (conn.isClusterNode()) return {};
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT IS_USED_LOCK(?) = CONNECTION_ID() AS mine"), conn, {kLockName}))
    return failed(rs.lastError());
  if (rs.integer(QStringLiteral("mine")) == 1) return {};
  if (!rs.Open(QStringLiteral("SELECT GET_LOCK(?, 0) AS ok"), conn, {kLockName})) return failed(rs.lastError());
  if (rs.integer(QStringLiteral("ok")) != 1) return ServiceOutcome::refuse(kLockHeld);
  return {};
}

void releaseLock(DbConnection& conn) {
  if (conn.isClusterNode() || !conn.isOpen()) return;
  conn.Execute(QStringLiteral("DO RELEASE_LOCK(?)"), {kLockName});
}

ServiceOutcome loadBills(DbConnection& conn, std::vector<FeeBillRow>* rows) {
  rows->clear();
  if (!conn.Execute(QStringLiteral("CALL TarikTagihanSPP()"))) return failed(conn.lastError());
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT *, tagihan_potong_spp+tagihan_potong_makan as JumlahPot, "
                              "tagihan_saldo_tabungan-(tagihan_potong_spp+tagihan_potong_makan) as SaldoAkhir "
                              "FROM temp_spp_tagihan "
                              "WHERE tagihan_jumlah>0 AND tagihan_potong_tab>0 ORDER BY tagihan_id"),
               conn))
    return failed(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    FeeBillRow r;
    r.periode = rs.text(QStringLiteral("tagihan_periode"));
    r.rekening = rs.text(QStringLiteral("tagihan_rekening"));
    r.nasabah = rs.text(QStringLiteral("tagihan_nasabah"));
    r.nama = rs.text(QStringLiteral("tagihan_nama"));
    r.kelas = rs.text(QStringLiteral("tagihan_kelas"));
    r.saldo = rs.money(QStringLiteral("tagihan_saldo_tabungan"));
    r.spp = rs.money(QStringLiteral("tagihan_spp"));
    r.makan = rs.money(QStringLiteral("tagihan_makan"));
    r.jumlah = rs.money(QStringLiteral("tagihan_jumlah"));
    r.potTab = rs.money(QStringLiteral("tagihan_potong_tab"));
    r.potSpp = rs.money(QStringLiteral("tagihan_potong_spp"));
    r.potMakan = rs.money(QStringLiteral("tagihan_potong_makan"));
    r.jumlahPot = rs.money(QStringLiteral("JumlahPot"));
    r.saldoAkhir = rs.money(QStringLiteral("SaldoAkhir"));
    rows->push_back(r);
  }
  return {};
}

ServiceOutcome checkAccounts(DbConnection& conn, const QString& rekSekolah, const QString& rekMakan) {
  if (rekSekolah.trimmed().isEmpty() || rekMakan.trimmed().isEmpty()) return ServiceOutcome::refuse(kRekeningBelum);
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COUNT(DISTINCT tab_rekening) AS n FROM data_tabungan_master "
                              "WHERE tab_rekening IN (?, ?)"),
               conn, {rekSekolah, rekMakan}))
    return failed(rs.lastError());
  const int want = rekSekolah == rekMakan ? 1 : 2;
  if (rs.integer(QStringLiteral("n")) != want) return ServiceOutcome::refuse(kRekeningBelum);
  return {};
}

std::vector<FeeUnit> units(const std::vector<FeeBillRow>& rows) {
  std::vector<FeeUnit> out;
  for (const FeeBillRow& r : rows) {
    // only amounts above 0 are posted (whole rupiah, as the list shows them)
    const Money spp = r.potSpp.isNegative() ? Money() : Money::fromRupiah(r.potSpp.roundedRupiah());
    const Money makan = r.potMakan.isNegative() ? Money() : Money::fromRupiah(r.potMakan.roundedRupiah());
    if (spp.isZero() && makan.isZero()) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const FeeUnit& u) { return u.rekening == r.rekening; });
    if (it == out.end()) {
      out.push_back({r.rekening, r.nasabah, r.nama, {}});
      it = out.end() - 1;
    }
    it->potongan.push_back({spp, makan});
  }
  return out;
}

std::vector<TransLeg> unitLegs(const FeeUnit& u, const QString& rekSekolah, const QString& rekMakan) {
  std::vector<TransLeg> legs;
  const QString kuitansi = QStringLiteral("14") + u.rekening;
  // per row the boarding pair, then the meal pair; each pair a debit then its credit
  for (const auto& [spp, makan] : u.potongan) {
    for (int fee = 0; fee < 2; ++fee) {
      const Money n = fee == 0 ? spp : makan;
      if (n.isZero()) continue;
      TransLeg d;
      d.serverKey = true;
      d.kode = TransPosting::kKodeTransfer;
      d.kantor = QStringLiteral("01");
      d.rekening = u.rekening;
      d.nasabah = u.nasabah;
      d.keluar = n;
      d.obJenis = 1;
      d.obRekening = fee == 0 ? rekSekolah : rekMakan;
      d.kuitansi = kuitansi;
      d.uraian =
          (fee == 0 ? QStringLiteral("Auto Pembayaran Uang Pondok ") : QStringLiteral("Auto Pembayaran Uang Makan ")) +
          u.rekening + QStringLiteral(" an. ") + u.nama;
      d.alias = QStringLiteral("AutoSPP");
      TransLeg c = TransPosting::transferCredit(d, d.obRekening);
      c.obJenis = 1;
      legs.push_back(d);
      legs.push_back(c);
    }
  }
  return legs;
}

FeeUnit limitedTo(const FeeUnit& u, const FeeOwed& owed) {
  FeeUnit out = u;
  Money spp = owed.spp, makan = owed.makan;
  for (auto& [s, m] : out.potongan) {
    s = std::min(s, std::max(spp, Money()));
    m = std::min(m, std::max(makan, Money()));
    spp -= s;
    makan -= m;
  }
  return out;
}

namespace {
// The student's state under its row lock: status, the server's day, the balance at the end of
// today and over every counted leg, and what is still owed of each fee (see FeeOwed).
const QString kUnitState = QStringLiteral(
    "SELECT tab_status, CURDATE() AS hari, GetTabSaldoAktif(tab_rekening, CURDATE()) AS hari_ini, "
    "(SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) "
    "FROM data_tabungan_trans WHERE trans_rekening = tab_rekening AND trans_status IN (0, 1)) AS kini, "
    "GREATEST(0, COALESCE(b.spp, 0) - COALESCE(t.spp, 0)) AS sisa_spp, "
    "GREATEST(0, COALESCE(b.makan, 0) - COALESCE(t.makan, 0)) AS sisa_makan "
    "FROM data_tabungan_master "
    "LEFT JOIN (SELECT SUM(d.detail_biaya_spp) AS spp, SUM(d.detail_biaya_makan) AS makan FROM data_spp_detail d "
    "JOIN v_spp_periode p ON p.periode_kode = d.detail_periode AND p.periode_awal <= CURDATE() "
    "WHERE d.detail_tabungan = ?) b ON 1 "
    "LEFT JOIN (SELECT SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) AS spp, "
    "SUM(IF(trans_ob_rekening = ?, trans_jumlah_keluar, 0)) AS makan FROM data_tabungan_trans "
    "WHERE trans_rekening = ? AND trans_status IN (0, 1) AND trans_kode = '14' AND trans_ob_rekening IN (?, ?) "
    "AND trans_tanggal >= GetSppAwalTahun() AND trans_tanggal < GetSppAwalTahun() + INTERVAL 12 MONTH) t ON 1 "
    "WHERE tab_rekening = ?");
const QString kNothingOwed = QStringLiteral("nothing owed");
}  // namespace

ServiceOutcome postUnit(DbConnection& conn, const FeeUnit& u, const QString& rekSekolah, const QString& rekMakan,
                        UnitPosting* how) {
  if (how) *how = UnitPosting::Posted;
  if (unitLegs(u, rekSekolah, rekMakan).empty()) return {};
  const Money listed = u.total();
  Money total;
  // Under the locks of the student's and the receiving accounts' rows: the student's account
  // still open, what it still owes read again (only that is posted), and its balance covering
  // it, today and over every counted leg. The legs take the server's date.
  const auto before = [&](std::vector<TransLeg>& work) -> ServiceOutcome {
    ServiceOutcome locked = TransPosting::lockAccounts(conn, {u.rekening, rekSekolah, rekMakan});
    if (!locked.ok()) return locked;
    DbRecordSource rs;
    if (!rs.Open(kUnitState, conn, {u.rekening, rekSekolah, rekMakan, u.rekening, rekSekolah, rekMakan, u.rekening}))
      return failed(rs.lastError());
    if (rs.AtEnd() || rs.integer(QStringLiteral("tab_status")) != 1)
      return ServiceOutcome::refuse(QStringLiteral("Rekening tidak aktif"));
    const FeeUnit rest =
        limitedTo(u, {rs.money(QStringLiteral("sisa_spp")), rs.money(QStringLiteral("sisa_makan"))});
    total = rest.total();
    if (total.isZero()) return ServiceOutcome::refuse(kNothingOwed);
    if (rs.money(QStringLiteral("hari_ini")) < total || rs.money(QStringLiteral("kini")) < total)
      return ServiceOutcome::refuse(QStringLiteral("Saldo tidak mencukupi"));
    const QDate hari = rs.Value(QStringLiteral("hari")).toDate();
    work = unitLegs(rest, rekSekolah, rekMakan);
    for (TransLeg& l : work) l.tanggal = hari;
    return {};
  };
  // The ledger inserts the pairs, moves every stored balance by its legs and recomputes the
  // student's, all in the unit's one transaction.
  const PostingResult p = TransPosting::postUnit(conn, unitLegs(u, rekSekolah, rekMakan), before, {u.rekening});
  if (!p.ok()) {
    if (p.outcome.kind == ServiceOutcome::Refused && p.outcome.message == kNothingOwed) {
      if (how) *how = UnitPosting::Skipped;
      return {};
    }
    return p.outcome;
  }
  if (how && total < listed) *how = UnitPosting::Reduced;
  // the student's fee periods follow (nothing of it is read here)
  conn.Execute(QStringLiteral("CALL HitungSppMakan(?)"), {u.rekening});
  return {};
}

FeeRunResult run(DbConnection& conn, const std::vector<FeeBillRow>& rows, const QString& rekSekolah,
                 const QString& rekMakan, ServiceOutcome* refused, const std::function<bool(int, int)>& progress) {
  FeeRunResult r;
  *refused = checkAccounts(conn, rekSekolah, rekMakan);
  if (!refused->ok()) return r;
  const std::vector<FeeUnit> us = units(rows);
  r.units = int(us.size());
  for (int i = 0; i < r.units; ++i) {
    UnitPosting how = UnitPosting::Posted;
    const ServiceOutcome o = postUnit(conn, us[i], rekSekolah, rekMakan, &how);
    if (o.ok() && how == UnitPosting::Skipped) {
      ++r.skipped;
    } else if (o.ok()) {
      ++r.posted;
      if (how == UnitPosting::Reduced) ++r.reduced;
    } else {
      ++r.failed;
      r.failures << us[i].rekening + QStringLiteral(": ") + o.message;
    }
    if (progress && !progress(i + 1, r.units)) {
      r.stopped = true;
      break;
    }
  }
  if (r.posted > 0) {
    DataEvents::announce(DataKind::Transactions);
    DataEvents::announce(DataKind::Accounts);
  }
  return r;
}

QString endText(const FeeRunResult& r) {
  QString text = QStringLiteral("Proses validasi selesai");
  if (r.reduced > 0)
    text += QStringLiteral("\n%1 santri dipotong sebagian: sebagian tagihannya sudah dibayar sejak Preview")
                .arg(r.reduced);
  if (r.skipped > 0)
    text += QStringLiteral("\n%1 santri tidak dipotong: tagihannya sudah dibayar sejak Preview").arg(r.skipped);
  if (r.failed > 0) {
    text += QStringLiteral("\n%1 dari %2 santri gagal diproses:").arg(r.failed).arg(r.units);
    for (int i = 0; i < r.failures.size() && i < 10; ++i) text += QStringLiteral("\n") + r.failures[i];
  }
  return text;
}

}  // namespace FeeRun
