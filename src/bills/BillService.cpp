#include "bills/BillService.h"

#include <QRegularExpression>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransKeys.h"

namespace Bills {

namespace {

// What DECIMAL(18,2) holds in whole rupiah.
constexpr qint64 kMaxRupiah = 9999999999999999LL;
const QString kKantor = QStringLiteral("01");

ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// The rest of a register bill and whether it is an active one; nothing when the statement failed.
struct BillState {
  bool active = false;
  QString rekening;
  Money sisa;
};
std::optional<BillState> billState(DbConnection& conn, int id, bool lock) {
  DbRecordSource rs;
  const QString sql = QStringLiteral(
                          "SELECT tagihan_rekening, tagihan_status, GetTagihanSisa(tagihan_id) AS Sisa "
                          "FROM data_tagihan WHERE tagihan_id = ? AND tagihan_kode IS NULL") +
                      (lock ? QStringLiteral(" FOR UPDATE") : QString());
  if (!rs.Open(sql, conn, {id})) return std::nullopt;
  BillState s;
  if (rs.AtEnd()) return s;
  s.active = rs.integer(QStringLiteral("tagihan_status")) == 1;
  s.rekening = rs.text(QStringLiteral("tagihan_rekening"));
  s.sisa = rs.money(QStringLiteral("Sisa"));
  return s;
}

// "KTGH" + yyyymmddHHMMSS from `from` on: the first second no payment row and no leg carries.
// Called under the "TAG" prefix's lock, which every register-bill payment holds to its commit.
std::optional<QString> freeReceipt(DbConnection& conn, QDateTime from) {
  // Busy desks take receipts ahead of the clock: start after the latest one taken from this
  // second on (one read of each index), so a payment never walks the taken seconds one by one.
  {
    const QString k = QStringLiteral("KTGH") + from.toString(QStringLiteral("yyyyMMddHHmmss"));
    DbRecordSource rs;
    if (!rs.Open(
            QStringLiteral("SELECT GREATEST(COALESCE((SELECT MAX(bayar_trans) FROM data_tagihan_bayar "
                           "WHERE bayar_trans >= ? AND bayar_trans < 'KTGI' AND LENGTH(bayar_trans) = 18), ''), "
                           "COALESCE((SELECT MAX(trans_kuitansi) FROM data_tabungan_trans WHERE trans_kuitansi >= ? "
                           "AND trans_kuitansi < 'KTGI' AND LENGTH(trans_kuitansi) = 18), '')) AS k"),
            conn, {k, k}))
      return std::nullopt;
    const QDateTime taken =
        QDateTime::fromString(rs.text(QStringLiteral("k")).mid(4), QStringLiteral("yyyyMMddHHmmss"));
    if (taken.isValid() && taken >= from) from = taken.addSecs(1);
  }
  for (int i = 0; i < 3600; ++i, from = from.addSecs(1)) {
    const QString k = QStringLiteral("KTGH") + from.toString(QStringLiteral("yyyyMMddHHmmss"));
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT 1 FROM data_tagihan_bayar WHERE bayar_trans = ? UNION ALL "
                                "SELECT 1 FROM data_tabungan_trans WHERE trans_kuitansi = ? LIMIT 1"),
                 conn, {k, k}))
      return std::nullopt;
    if (rs.AtEnd()) return k;
  }
  conn.setLastError(QStringLiteral("Nomor kuitansi tidak tersedia"));
  return std::nullopt;
}

}  // namespace

Money wholeAmount(const QString& text, bool* ok) {
  static const QRegularExpression grouped(QStringLiteral("^(\\d{1,3}(\\.\\d{3})*|\\d+)$"));
  const QString t = text.trimmed();
  bool good = grouped.match(t).hasMatch();
  qint64 v = 0;
  if (good) {
    QString digits = t;
    digits.remove(QLatin1Char('.'));
    v = digits.toLongLong(&good);
    if (good && v > kMaxRupiah) good = false;
  }
  if (ok) *ok = good;
  return good ? Money::fromRupiah(v) : Money();
}

QString registerListStatement() {
  return QStringLiteral(
      "SELECT t.tagihan_id, t.tagihan_tanggal, t.tagihan_rekening, t.tagihan_nominal, "
      "t.tagihan_keterangan, t.tagihan_reg_date, t.tagihan_reg_alias, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(n.nasabah_kelas, '') AS Kelas, "
      "COALESCE(p.dibayar, 0) AS Dibayar, t.tagihan_nominal - COALESCE(p.dibayar, 0) AS Sisa, "
      "IF(t.tagihan_nominal - COALESCE(p.dibayar, 0) <= 0, 'LUNAS', 'BELUM') AS Status, "
      "GetTabSaldoAktif(t.tagihan_rekening, CURDATE()) AS SaldoTab "
      "FROM data_tagihan t "
      "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.tagihan_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = COALESCE(m.tab_nasabah, '') "
      "LEFT JOIN (SELECT b.bayar_tagihan, SUM(b.bayar_nominal) AS dibayar "
      "FROM data_tagihan_bayar b WHERE b.bayar_status = 1 AND (SELECT 1 "
      "FROM data_tabungan_trans l WHERE l.trans_kuitansi = b.bayar_trans "
      "AND l.trans_kode = '14' AND l.trans_status IN (0, 1) LIMIT 1) IS NOT NULL "
      "GROUP BY b.bayar_tagihan) p ON p.bayar_tagihan = t.tagihan_id "
      "WHERE t.tagihan_status = 1 AND t.tagihan_kode IS NULL "
      "ORDER BY t.tagihan_id DESC ");
}

RegisterBill registerBillOf(const DbRecordSource& rs) {
  RegisterBill b;
  b.id = static_cast<int>(rs.integer(QStringLiteral("tagihan_id")));
  b.tanggal = serverText(rs, QStringLiteral("tagihan_tanggal"));
  b.rekening = rs.text(QStringLiteral("tagihan_rekening"));
  b.nama = rs.text(QStringLiteral("Nama"));
  b.kelas = rs.text(QStringLiteral("Kelas"));
  b.nominal = rs.money(QStringLiteral("tagihan_nominal"));
  b.keterangan = rs.text(QStringLiteral("tagihan_keterangan"));
  b.regDate = serverText(rs, QStringLiteral("tagihan_reg_date"));
  b.regAlias = rs.text(QStringLiteral("tagihan_reg_alias"));
  b.dibayar = rs.money(QStringLiteral("Dibayar"));
  b.sisa = rs.money(QStringLiteral("Sisa"));
  b.saldoTab = rs.money(QStringLiteral("SaldoTab"));
  b.status = rs.text(QStringLiteral("Status"));
  return b;
}

QString entryAmount(const QString& text) {
  bool ok = false;
  const Money m = wholeAmount(text.trimmed(), &ok);
  return ok ? QString::number(m.cents()) : text.trimmed();
}

Money amountOrZero(const QString& text, bool* ok) {
  bool good = false;
  const Money m = wholeAmount(text, &good);
  if (ok) *ok = good;
  return good ? m : Money();
}

std::optional<Money> shownAmount(const QString& text) {
  const QString t = text.trimmed();
  const bool minus = t.startsWith(QLatin1Char('-'));
  bool ok = false;
  const Money m = wholeAmount(minus ? t.mid(1) : t, &ok);
  if (!ok) return std::nullopt;
  return minus ? Money() - m : m;
}

QString serverText(const DbRecordSource& rs, const QString& column) {
  const QVariant v = rs.Value(column);
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

QString signedAngka(const Money& m) {
  return m.isNegative() ? QStringLiteral("-") + Fmt::angka(Money() - m) : Fmt::angka(m);
}

std::optional<std::vector<RegisterBill>> registerBills(DbConnection& conn, QString* error) {
  DbRecordSource rs;
  // Register bills only: an additional bill (it has a code) belongs to its own screens.
  // The holder by joins and the amounts paid by one grouped read of the valid payments whose
  // debit leg still counts (what GetTagihanDibayar counts per bill); the balance at today stays
  // the server's. The leg is looked up by each payment's receipt (an index read): written as
  // EXISTS, the server would gather every debit leg of the table first.
  if (!rs.Open(registerListStatement(), conn)) {
    if (error) *error = rs.lastError();
    return std::nullopt;
  }
  std::vector<RegisterBill> out;
  for (; !rs.AtEnd(); rs.MoveNext()) out.push_back(registerBillOf(rs));
  return out;
}

Result<std::optional<RegisterBill>> registerBill(DbConnection& conn, int id) {
  QString sql = registerListStatement();
  sql.replace(QStringLiteral("WHERE t.tagihan_status = 1"),
              QStringLiteral("WHERE t.tagihan_id = ? AND t.tagihan_status = 1"));
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {id})) return Result<std::optional<RegisterBill>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<RegisterBill>();
  return std::optional<RegisterBill>(registerBillOf(rs));
}

QString registerBillVersion(const RegisterBill& b) {
  return b.nominal.toDecimalText() + QLatin1Char('|') + QString::number(b.keterangan.size()) + QLatin1Char('|') +
         b.keterangan;
}

ServiceOutcome saveRegisterBill(DbConnection& conn, const RegisterBillInput& in) {
  bool ok = false;
  const Money m = wholeAmount(in.tagihan, &ok);
  // A bill of nothing or of less than nothing is refused alike: a negative bill would pay money
  // back to the student through a transfer the other way.
  if (!ok || m.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Tagihan tidak boleh NOL"), QStringLiteral("txtTagihan"));
  if (in.keterangan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Keterangan tidak boleh kosong"), QStringLiteral("txtKeterangan"));
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("No. Rekening tidak boleh kosong"), QStringLiteral("txtNorek"));
  const QString nominal = QString::number(m.roundedRupiah());
  if (in.id == 0) {
    if (!conn.Execute(QStringLiteral("INSERT INTO data_tagihan SET tagihan_tanggal = NOW(), tagihan_rekening = ?, "
                                     "tagihan_nominal = ?, tagihan_keterangan = ?, tagihan_status = 1, "
                                     "tagihan_reg_date = NOW(), tagihan_reg_alias = ?"),
                      {in.rekening, nominal, in.keterangan, in.alias}))
      return failed(conn);
  } else {
    const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
      // the bill under its lock: gone, or changed by another clerk since the editor read it
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT tagihan_nominal, tagihan_keterangan FROM data_tagihan WHERE tagihan_id = ? "
                                  "AND tagihan_kode IS NULL AND tagihan_status = 1 FOR UPDATE"),
                   conn, {in.id}))
        return failed(conn);
      if (rs.AtEnd()) return ServiceOutcome::notFound();
      RegisterBill now;
      now.nominal = rs.money(QStringLiteral("tagihan_nominal"));
      now.keterangan = rs.text(QStringLiteral("tagihan_keterangan"));
      if (!in.version.isNull() && registerBillVersion(now) != in.version) return ServiceOutcome::refuse(kDiubah);
      rs.Close();
      if (!conn.Execute(QStringLiteral("UPDATE data_tagihan SET tagihan_nominal = ?, tagihan_keterangan = ? "
                                       "WHERE tagihan_id = ?"),
                        {nominal, in.keterangan, in.id}))
        return failed(conn);
      return {};
    });
    if (!o.ok()) return o;
  }
  DataEvents::announce(kDataTagihan, QString::number(in.id));
  return {};
}

ServiceOutcome deleteRegisterBill(DbConnection& conn, int id) {
  // The statement itself decides: a bill with anything paid on it stays, whatever the list
  // showed when it was loaded.
  if (!conn.Execute(QStringLiteral("UPDATE data_tagihan SET tagihan_status = 9 "
                                   "WHERE tagihan_id = ? AND tagihan_kode IS NULL AND tagihan_status = 1 "
                                   "AND GetTagihanDibayar(tagihan_id) <= 0"),
                    {id}))
    return failed(conn);
  if (conn.affectedRows() == 0) return ServiceOutcome::refuse(QStringLiteral("Data ini tidak dapat dihapus"));
  DataEvents::announce(kDataTagihan, QString::number(id));
  return {};
}

Result<QDate> serverToday(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT CURDATE() AS hari"), conn)) return Result<QDate>::failure(rs.lastError());
  const QDate hari = QDate::fromString(rs.text(QStringLiteral("hari")).left(10), Qt::ISODate);
  if (!hari.isValid()) return Result<QDate>::failure(QStringLiteral("Tanggal server tidak terbaca"));
  return hari;
}

Result<Money> balanceToday(DbConnection& conn, const QString& rekening) {
  const Result<QDate> hari = serverToday(conn);
  if (!hari) return Result<Money>::failure(hari.error());
  return Ledger::balanceAt(conn, rekening, *hari);
}

QString paymentDescription(const BillPaymentInput& in) {
  return QStringLiteral("Bayar tagihan ") + in.keterangan + QStringLiteral(" ") + in.rekening +
         QStringLiteral(" an. ") + in.nama;
}

ServiceOutcome checkPayment(DbConnection& conn, const BillPaymentInput& in) {
  const Result<Money> saldo = balanceToday(conn, in.rekening);
  if (!saldo) return ServiceOutcome::serverError(saldo.error());
  if (in.rekTujuan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan harus diisi"), QStringLiteral("cmdAmbil"));
  bool ok = false;
  const Money bayar = wholeAmount(in.bayar, &ok);
  if (!ok || bayar.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar tidak boleh nol"), QStringLiteral("txtBayar"));
  const std::optional<BillState> bill = billState(conn, in.tagihanId, false);
  if (!bill) return failed(conn);
  if (!bill->active) return ServiceOutcome::notFound();
  // Nothing left to pay (a rest below zero included), or more than is left: either would pay
  // the bill twice.
  if (bill->sisa <= Money())
    return ServiceOutcome::refuse(QStringLiteral("Sisa Tagihan dibayar tidak boleh nol"), QStringLiteral("txtBayar"));
  if (bayar > bill->sisa)
    return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar melebihi sisa bayar!"), QStringLiteral("txtBayar"));
  if (*saldo < bayar)
    return ServiceOutcome::refuse(QStringLiteral("Saldo tabungan tidak mencukupi"), QStringLiteral("txtBayar"));
  if (in.rekTujuan == in.rekening)
    return ServiceOutcome::refuse(QStringLiteral("No. rekening tujuan tidak boleh sama dengan rekening asal"),
                                  QStringLiteral("cmdAmbil"));
  return {};
}


QStringList entryFigures(const BillPaymentInput& in) {
  return {QString::number(in.tagihanId), in.rekening, in.rekTujuan, Bills::entryAmount(in.bayar), in.keterangan.trimmed(),
          in.alias};
}

QString entryLabel(const BillPaymentInput& in) {
  return QStringLiteral("Bayar tagihan %1 %2 dari %3")
      .arg(in.keterangan.trimmed(), Fmt::angka(amountOrZero(in.bayar)), in.rekening);
}

BillPaymentResult pay(DbConnection& conn, const BillPaymentInput& in, PostingEntry* entry) {
  BillPaymentResult r;
  if (entry && !entry->enter(entryFigures(in), entryLabel(in))) {
    r.outcome = ServiceOutcome::declined();
    return r;
  }
  r.outcome = earlierEntry(conn, entry);
  if (!r.ok() || r.outcome.earlier) return r;
  bool ok = false;
  const Money bayar = wholeAmount(in.bayar, &ok);
  if (!ok || bayar.isZero() || bayar.isNegative()) {
    r.outcome = ServiceOutcome::refuse(QStringLiteral("Jumlah bayar tidak boleh nol"), QStringLiteral("txtBayar"));
    return r;
  }
  const QDateTime now = Clock::now();
  const QDate hari = now.date();
  TransLeg debit;
  debit.key = TransKeys::tagihan(hari);
  debit.tanggal = hari;
  debit.kode = TransPosting::kKodeTransfer;
  debit.kantor = kKantor;
  debit.rekening = in.rekening;
  debit.keluar = bayar;
  debit.obRekening = in.rekTujuan;
  debit.uraian = paymentDescription(in);
  debit.alias = in.alias;
  std::vector<TransLeg> legs = TransPosting::transferPair(debit, in.rekTujuan);
  legs[1].obRekening = in.rekening;

  QString kuitansi;
  auto before = [&](std::vector<TransLeg>& work) -> ServiceOutcome {
    ServiceOutcome o = TransPosting::lockAccounts(conn, {in.rekening, in.rekTujuan});
    if (!o.ok()) return o;
    // The bill's row is locked to the commit: a second desk paying the same bill waits here and
    // then sees this payment in the rest.
    const std::optional<BillState> bill = billState(conn, in.tagihanId, true);
    if (!bill) return failed(conn);
    if (!bill->active || bill->rekening != in.rekening) return ServiceOutcome::notFound();
    if (bill->sisa <= Money())
      return ServiceOutcome::refuse(QStringLiteral("Sisa Tagihan dibayar tidak boleh nol"), QStringLiteral("txtBayar"));
    if (bayar > bill->sisa)
      return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar melebihi sisa bayar!"), QStringLiteral("txtBayar"));
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT 1 FROM data_tabungan_master WHERE tab_rekening = ?"), conn, {in.rekTujuan}))
      return failed(conn);
    if (rs.AtEnd())
      return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan tidak ditemukan!"), QStringLiteral("cmdAmbil"));
    // The balance at the end of the server's today, as "Validasi " read it; the legs keep the
    // computer's date.
    const Result<QDate> serverHari = serverToday(conn);
    if (!serverHari) return ServiceOutcome::serverError(serverHari.error());
    QString error;
    const std::optional<Ledger::Balances> saldo = Ledger::lockBalances(conn, in.rekening, *serverHari, &error);
    if (!saldo) return ServiceOutcome::serverError(error);
    if (saldo->atEnd < bayar || saldo->current < bayar)
      return ServiceOutcome::refuse(QStringLiteral("Saldo tabungan tidak mencukupi"), QStringLiteral("txtBayar"));
    const std::optional<QString> k = freeReceipt(conn, now);
    if (!k) return failed(conn);
    kuitansi = *k;
    for (TransLeg& l : work) l.kuitansi = kuitansi;
    // The payment row goes in with the legs; its unique receipt catches a peer that took the
    // same second meanwhile (the whole posting then runs again).
    if (!conn.Execute(QStringLiteral("INSERT INTO data_tagihan_bayar SET bayar_trans = ?, bayar_tanggal = NOW(), "
                                     "bayar_tagihan = ?, bayar_nominal = ?, bayar_uraian = ?, bayar_rek_sumber = ?, "
                                     "bayar_rek_tujuan = ?, bayar_reg_date = NOW(), bayar_reg_alias = ?"),
                      {kuitansi, in.tagihanId, QString::number(bayar.roundedRupiah()), work[0].uraian, in.rekening,
                       in.rekTujuan, in.alias}))
      return failed(conn);
    return {};
  };
  TxOptions withEntry;
  withEntry.entry = entry;
  withEntry.entryResult = [&] { return QStringLiteral("kuitansi ") + kuitansi; };
  const PostingResult p = TransPosting::post(conn, legs, before, {}, entry ? &withEntry : nullptr);
  r.outcome = p.outcome;
  if (p.ok() && !p.outcome.earlier) {
    r.kuitansi = kuitansi;
    r.keys = p.keys;
    DataEvents::announce(kDataTagihan, QString::number(in.tagihanId));
  }
  return r;
}

std::optional<std::vector<BillPaymentRow>> payments(DbConnection& conn, int tagihanId, QString* error) {
  DbRecordSource rs;
  // The payments the bill's paid figure counts (GetTagihanDibayar, the register's "Dibayar"):
  // a payment whose legs were cancelled in the transaction browser no longer pays the bill, so it
  // is neither listed nor added to the total here. Its debit leg is looked up by its receipt.
  if (!rs.Open(QStringLiteral("SELECT b.* FROM data_tagihan_bayar b WHERE b.bayar_tagihan = ? AND b.bayar_status = 1 "
                              "AND (SELECT 1 FROM data_tabungan_trans l WHERE l.trans_kuitansi = b.bayar_trans "
                              "AND l.trans_kode = '14' AND l.trans_status IN (0, 1) LIMIT 1) IS NOT NULL"),
               conn, {tagihanId})) {
    if (error) *error = rs.lastError();
    return std::nullopt;
  }
  std::vector<BillPaymentRow> out;
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({rs.text(QStringLiteral("bayar_trans")), serverText(rs, QStringLiteral("bayar_tanggal")),
                   rs.text(QStringLiteral("bayar_rek_sumber")), rs.text(QStringLiteral("bayar_rek_tujuan")),
                   rs.money(QStringLiteral("bayar_nominal")), rs.text(QStringLiteral("bayar_uraian")),
                   serverText(rs, QStringLiteral("bayar_reg_date")), rs.text(QStringLiteral("bayar_reg_alias"))});
  return out;
}

ServiceOutcome cancelPayment(DbConnection& conn, const QString& kuitansi, PostingEntry* entry) {
  // The cancellation of this receipt: a second press after a lost answer finds the first (the
  // payment is no longer valid then, and would be told "not found").
  if (entry && !entry->enter({kuitansi.trimmed()}, QStringLiteral("Batal bayar tagihan kuitansi %1").arg(kuitansi)))
    return ServiceOutcome::declined();
  ServiceOutcome first = earlierEntry(conn, entry);
  if (!first.ok() || first.earlier) return first;
  QStringList accounts;
  QString tagihan;
  TxOptions withEntry;
  withEntry.entry = entry;
  withEntry.entryResult = [&] { return QStringLiteral("batal kuitansi ") + kuitansi; };
  const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
    accounts.clear();
    DbRecordSource row;
    if (!row.Open(QStringLiteral("SELECT bayar_tagihan, bayar_rek_sumber, bayar_rek_tujuan FROM data_tagihan_bayar "
                                 "WHERE bayar_trans = ? AND bayar_status = 1 FOR UPDATE"),
                  conn, {kuitansi}))
      return failed(conn);
    if (row.AtEnd()) return ServiceOutcome::notFound();
    tagihan = row.text(QStringLiteral("bayar_tagihan"));
    // every account a leg of the payment stands on, the payer and the destination among them
    DbRecordSource legs;
    if (!legs.Open(QStringLiteral("SELECT DISTINCT trans_rekening FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                                  "AND trans_kode IN ('14', '15')"),
                   conn, {kuitansi}))
      return failed(conn);
    accounts << row.text(QStringLiteral("bayar_rek_sumber")) << row.text(QStringLiteral("bayar_rek_tujuan"));
    for (; !legs.AtEnd(); legs.MoveNext()) accounts << legs.text(QStringLiteral("trans_rekening"));
    accounts.removeAll(QString());
    accounts.removeDuplicates();
    ServiceOutcome l = TransPosting::lockAccounts(conn, accounts);
    if (!l.ok()) return l;
    if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                     "WHERE trans_kuitansi = ? AND trans_kode IN ('14', '15')"),
                      {kuitansi}))
      return failed(conn);
    if (!conn.Execute(QStringLiteral("UPDATE data_tagihan_bayar SET bayar_status = 9 WHERE bayar_trans = ?"),
                      {kuitansi}))
      return failed(conn);
    ServiceOutcome r = TransPosting::recompute(conn, accounts);
    if (!r.ok()) return r;
    // The destination gives the money back: not more than it still holds.
    DbRecordSource saldo;
    if (!saldo.Open(QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?"), conn,
                    {row.text(QStringLiteral("bayar_rek_tujuan"))}))
      return failed(conn);
    if (!saldo.AtEnd() && saldo.money(QStringLiteral("tab_saldo_efektif")).isNegative())
      return ServiceOutcome::refuse(QStringLiteral("Saldo akhir kurang dari nol"));
    return {};
  }, withEntry);
  if (o.ok() && !o.earlier) {
    DataEvents::announce(DataKind::Transactions, kuitansi);
    for (const QString& a : accounts) DataEvents::announce(DataKind::Accounts, a);
    DataEvents::announce(kDataTagihan, tagihan);
  }
  return o;
}

}  // namespace Bills
