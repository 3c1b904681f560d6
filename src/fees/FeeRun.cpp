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

ServiceOutcome postUnit(DbConnection& conn, const FeeUnit& u, const QString& rekSekolah, const QString& rekMakan) {
  const std::vector<TransLeg> legs = unitLegs(u, rekSekolah, rekMakan);
  if (legs.empty()) return {};
  const Money total = u.total();
  // Under the locks of the student's and the receiving accounts' rows: the student's account
  // still open and its balance covering the unit, today and over every counted leg. The legs
  // take the server's date.
  const auto before = [&](std::vector<TransLeg>& work) -> ServiceOutcome {
    ServiceOutcome locked = TransPosting::lockAccounts(conn, {u.rekening, rekSekolah, rekMakan});
    if (!locked.ok()) return locked;
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral(
                     "SELECT tab_status, CURDATE() AS hari, GetTabSaldoAktif(tab_rekening, CURDATE()) AS hari_ini, "
                     "(SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) "
                     "FROM data_tabungan_trans WHERE trans_rekening = tab_rekening "
                     "AND trans_status IN (0, 1)) AS kini "
                     "FROM data_tabungan_master WHERE tab_rekening = ?"),
                 conn, {u.rekening}))
      return failed(rs.lastError());
    if (rs.AtEnd() || rs.integer(QStringLiteral("tab_status")) != 1)
      return ServiceOutcome::refuse(QStringLiteral("Rekening tidak aktif"));
    if (rs.money(QStringLiteral("hari_ini")) < total || rs.money(QStringLiteral("kini")) < total)
      return ServiceOutcome::refuse(QStringLiteral("Saldo tidak mencukupi"));
    const QDate hari = rs.Value(QStringLiteral("hari")).toDate();
    for (TransLeg& l : work) l.tanggal = hari;
    return {};
  };
  // The ledger inserts the pairs, moves every stored balance by its legs and recomputes the
  // student's, all in the unit's one transaction.
  const PostingResult p = TransPosting::postUnit(conn, legs, before, {u.rekening});
  if (!p.ok()) return p.outcome;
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
    const ServiceOutcome o = postUnit(conn, us[i], rekSekolah, rekMakan);
    if (o.ok()) {
      ++r.posted;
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

}  // namespace FeeRun
