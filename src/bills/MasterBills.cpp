/*
 * Handles master bills, each drawn from a source account to a destination account: listing the
 * open ones, the day's payment legs, the payer's balance and holder, saving a new bill, and paying
 * one. A payment's input goes through checkPayment first, for the dialog's messages, and then
 * through pay. Pay repeats the amount check, builds a transfer pair of legs and hands it to
 * TransPosting::post together with a check that locks the accounts and the bill's row and re-reads
 * the rest and the balance. Both a successful payment and a successful save announce
 * kDataTagihanMaster through DataEvents.
 */
#include "bills/MasterBills.h"

#include "bills/BillService.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "core/browse/SqlFragments.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/TransPosting.h"

namespace MasterBills {

namespace {

// The office code written on the debit leg of every payment.
const QString kKantor = QStringLiteral("01");

// Wraps the connection's last error as a server error. It is used after an Open or Execute whose
// own record source does not carry the error.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// The amount paid on a master bill: its debit legs that still count (saved or validated).
const char* const kPaidPerBill =
    "SELECT l.trans_kuitansi, SUM(l.trans_jumlah_keluar) AS dibayar FROM data_tabungan_trans l "
    "JOIN data_tagihan_master b ON b.tagihan_kode = l.trans_kuitansi "
    "WHERE l.trans_kode = '14' AND l.trans_status IN (0, 1) GROUP BY l.trans_kuitansi";

}  // namespace

// The key spec from which each payment's debit leg draws its trans_id: prefix "TGM", width 12,
// widened.
KeyDrawSpec legKey() {
  KeyDrawSpec s;
  s.prefix = QStringLiteral("TGM");
  s.width = 12;
  s.widen = true;
  return s;
}

// The paid column comes from the joined kPaidPerBill. The LEFT JOINs keep a bill whose accounts or
// holders are missing, showing its names as empty text. Only active bills (status 1) with a rest
// above zero are listed, sorted by the source holder's name and then by code; a 100.000 bill with
// 100.000 paid has a rest of 0 and drops out.
QString openBillsStatement() {
  return QStringLiteral(
             "SELECT b.tagihan_kode, b.tagihan_tanggal, b.tagihan_rek_sumber, b.tagihan_rek_tujuan, b.tagihan_nama, "
             "b.tagihan_nominal, COALESCE(ns.nasabah_nama_lengkap, '') AS Nama, "
             "COALESCE(ns.nasabah_kelas, '') AS Kelas, COALESCE(p.dibayar, 0) AS Dibayar, "
             "b.tagihan_nominal - COALESCE(p.dibayar, 0) AS Sisa, "
             "COALESCE(nt.nasabah_nama_lengkap, '') AS NamaTujuan "
             "FROM data_tagihan_master b "
             "LEFT JOIN data_tabungan_master ms ON ms.tab_rekening = b.tagihan_rek_sumber "
             "LEFT JOIN data_nasabah_master ns ON ns.nasabah_id = ms.tab_nasabah "
             "LEFT JOIN data_tabungan_master mt ON mt.tab_rekening = b.tagihan_rek_tujuan "
             "LEFT JOIN data_nasabah_master nt ON nt.nasabah_id = mt.tab_nasabah "
             "LEFT JOIN (") +
         QLatin1String(kPaidPerBill) +
         QStringLiteral(
             ") p ON p.trans_kuitansi = b.tagihan_kode "
             "WHERE b.tagihan_status = 1 AND b.tagihan_nominal - COALESCE(p.dibayar, 0) > 0 "
             "ORDER BY Nama, b.tagihan_kode");
}

// Reads each row of openBillsStatement into a MasterBill. A failed open returns the record
// source's error, and an empty result gives an empty vector.
Result<std::vector<MasterBill>> openBills(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(openBillsStatement(), conn)) return Result<std::vector<MasterBill>>::failure(rs.lastError());
  std::vector<MasterBill> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    MasterBill b;
    b.kode = rs.text(QStringLiteral("tagihan_kode"));
    b.tanggal = rs.text(QStringLiteral("tagihan_tanggal"));
    b.nama = rs.text(QStringLiteral("Nama"));
    b.keterangan = rs.text(QStringLiteral("tagihan_nama"));
    b.nominal = rs.money(QStringLiteral("tagihan_nominal"));
    b.rekSumber = rs.text(QStringLiteral("tagihan_rek_sumber"));
    b.rekTujuan = rs.text(QStringLiteral("tagihan_rek_tujuan"));
    b.namaTujuan = rs.text(QStringLiteral("NamaTujuan"));
    b.kelas = rs.text(QStringLiteral("Kelas"));
    b.dibayar = rs.money(QStringLiteral("Dibayar"));
    b.sisa = rs.money(QStringLiteral("Sisa"));
    out.push_back(b);
  }
  return out;
}

// Lists the validated legs (status 1) of one date whose registration alias starts with "TGH|", the
// prefix pay puts on its debit alias. They are sorted by registration time and then by trans_id,
// so legs written in the same second keep a fixed order.
QString dayPaymentsStatement() {
  return QStringLiteral(
      "SELECT t.trans_id, t.trans_tanggal, t.trans_kode, t.trans_kuitansi, t.trans_jumlah_masuk, "
      "t.trans_jumlah_keluar, t.trans_reg_time, t.trans_reg_alias, t.trans_reg_date, t.trans_uraian, "
      "t.trans_rekening, COALESCE(n.nasabah_kelas, '') AS Kelas, COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
      "GetStatusTrans(t.trans_status) AS Status "
      "FROM data_tabungan_trans t "
      "LEFT JOIN data_tabungan_master m ON m.tab_rekening = t.trans_rekening "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
      "WHERE t.trans_tanggal = ? AND t.trans_reg_alias LIKE 'TGH|%' AND t.trans_status = 1 "
      "ORDER BY t.trans_reg_time, t.trans_id");
}

Result<std::vector<MasterPaymentLeg>> dayPayments(DbConnection& conn, const QDate& hari) {
  DbRecordSource rs;
  // The date is bound as ISO text ("yyyy-MM-dd").
  if (!rs.Open(dayPaymentsStatement(), conn, {hari.toString(Qt::ISODate)}))
    return Result<std::vector<MasterPaymentLeg>>::failure(rs.lastError());
  std::vector<MasterPaymentLeg> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    MasterPaymentLeg l;
    l.transId = rs.text(QStringLiteral("trans_id"));
    l.tanggal = rs.text(QStringLiteral("trans_tanggal"));
    l.kode = rs.text(QStringLiteral("trans_kode"));
    l.kuitansi = rs.text(QStringLiteral("trans_kuitansi"));
    l.uraian = rs.text(QStringLiteral("trans_uraian"));
    l.masuk = rs.money(QStringLiteral("trans_jumlah_masuk"));
    l.keluar = rs.money(QStringLiteral("trans_jumlah_keluar"));
    l.status = rs.text(QStringLiteral("Status"));
    // Taken through serverText, so the time appears exactly as the server writes it.
    l.regTime = Bills::serverText(rs, QStringLiteral("trans_reg_time"));
    l.regAlias = rs.text(QStringLiteral("trans_reg_alias"));
    l.rekening = rs.text(QStringLiteral("trans_rekening"));
    l.kelas = rs.text(QStringLiteral("Kelas"));
    l.nama = rs.text(QStringLiteral("Nama"));
    out.push_back(l);
  }
  return out;
}

// Returns the account's active balance at the server's CURDATE() along with the holder's name,
// class and address. The result is empty when no account has that number, and a failure when the
// statement fails.
Result<std::optional<PayerAccount>> payer(DbConnection& conn, const QString& rekening) {
  DbRecordSource rs;
  if (!rs.Open(
          QStringLiteral("SELECT GetTabSaldoAktif(m.tab_rekening, CURDATE()) AS Saldo, "
                         "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, COALESCE(n.nasabah_kelas, '') AS Kelas, ") +
              SqlFragments::holderAddress() +
              QStringLiteral(" AS Alamat, m.tab_nasabah, m.tab_alternatif FROM data_tabungan_master m "
                             "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                             "WHERE m.tab_rekening = ?"),
          conn, {rekening}))
    return Result<std::optional<PayerAccount>>::failure(rs.lastError());
  // An unknown account is a successful empty result, not an error; checkPayment refuses it.
  if (rs.AtEnd()) return std::optional<PayerAccount>();
  PayerAccount a;
  a.saldo = rs.money(QStringLiteral("Saldo"));
  a.nama = rs.text(QStringLiteral("Nama"));
  a.kelas = rs.text(QStringLiteral("Kelas"));
  a.alamat = rs.text(QStringLiteral("Alamat"));
  a.nasabah = rs.text(QStringLiteral("tab_nasabah"));
  a.alternatif = rs.text(QStringLiteral("tab_alternatif"));
  return std::optional<PayerAccount>(a);
}

// The shared uraian of the debit leg, e.g. "SPP an. Budi - 7A" for keterangan "SPP", nama "Budi"
// and kelas "7A".
QString paymentDescription(const MasterPaymentInput& in) {
  return in.keterangan + QStringLiteral(" an. ") + in.nama + QStringLiteral(" - ") + in.kelas;
}

// The checks run in this order and the first one that fails is returned, each naming the control
// to focus. When the amount is unreadable it counts as zero, so the balance check passes for any
// balance of zero or more and the zero message follows.
ServiceOutcome checkPayment(DbConnection& conn, const MasterPaymentInput& in) {
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih rekening!"), QStringLiteral("ListView2"));
  const Result<std::optional<PayerAccount>> a = payer(conn, in.rekening);
  if (!a) return ServiceOutcome::serverError(a.error());
  // An account the lookup cannot find has no balance to pay from.
  if (!a->has_value()) return ServiceOutcome::refuse(QStringLiteral("Pilih rekening!"), QStringLiteral("ListView2"));
  bool ok = false;
  const Money bayar = Bills::amountOrZero(in.bayar, &ok);
  // Example: a balance of 50.000 and an amount of "70.000" give -20.000, which is refused before
  // the amount is checked against the rest.
  if ((*a)->saldo - bayar < Money())
    return ServiceOutcome::refuse(QStringLiteral("Saldo tidak mencukupi!"), QStringLiteral("txtJumlahBayar"));
  if (!ok || bayar.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar tidak boleh NOL!"), QStringLiteral("txtJumlahBayar"));
  // The rest is the dialog's text; an unreadable rest reads as zero and refuses any amount.
  // Example: a rest of 30.000 and an amount of 40.000 are refused.
  if (Bills::amountOrZero(in.sisa) < bayar)
    return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar melebihi sisa bayar!"),
                                  QStringLiteral("txtJumlahBayar"));
  return {};
}

// The figures that identify an entry. Because entryAmount turns the amount into cents, "7.000" and
// "7000" count as the same entry.
QStringList entryFigures(const MasterPaymentInput& in) {
  return {in.kode.trimmed(), in.rekening, in.rekTujuan, Bills::entryAmount(in.bayar), in.keterangan.trimmed(),
          in.alias};
}

QString entryLabel(const MasterPaymentInput& in) {
  return QStringLiteral("Bayar tagihan %1 %2 dari %3")
      .arg(in.kode.trimmed(), Fmt::angka(Bills::amountOrZero(in.bayar)), in.rekening);
}

// The order is: the entry, then the look-up of an earlier posting, then the amount, then the post.
// When the look-up fails or finds an earlier posting, that outcome is returned and nothing is
// posted, and r.keys is left empty.
MasterPaymentResult pay(DbConnection& conn, const MasterPaymentInput& in, PostingEntry* entry) {
  MasterPaymentResult r;
  // An entry that enter refuses ends the call as declined before the database is touched.
  if (entry && !entry->enter(entryFigures(in), entryLabel(in))) {
    r.outcome = ServiceOutcome::declined();
    return r;
  }
  r.outcome = earlierEntry(conn, entry);
  if (!r.ok() || r.outcome.earlier) return r;
  bool ok = false;
  const Money bayar = Bills::amountOrZero(in.bayar, &ok);
  // Checked again here because pay may be called without checkPayment.
  if (!ok || bayar.isZero()) {
    r.outcome =
        ServiceOutcome::refuse(QStringLiteral("Jumlah bayar tidak boleh NOL!"), QStringLiteral("txtJumlahBayar"));
    return r;
  }
  TransLeg debit;
  debit.key = legKey();
  debit.kode = TransPosting::kKodeTransfer;
  debit.kantor = kKantor;
  debit.rekening = in.rekening;
  debit.nasabah = in.nasabah;
  debit.keluar = bayar;
  debit.obRekening = in.rekTujuan;
  debit.kuitansi = in.kode;
  debit.uraian = paymentDescription(in);
  debit.alias = QStringLiteral("TGH|") + in.alias;
  // The legs post receives. transferPair builds them from this debit and the destination account.
  const std::vector<TransLeg> legs = TransPosting::transferPair(debit, in.rekTujuan);

  // Handed to post as its check before writing. The tanggal it sets on the legs in work comes from
  // the server's date, not the client's.
  auto before = [&](std::vector<TransLeg>& work) -> ServiceOutcome {
    ServiceOutcome o = TransPosting::lockAccounts(conn, {in.rekening, in.rekTujuan});
    if (!o.ok()) return o;
    // The legs bear the server's date, as the balance the desk shows is the server's today.
    const Result<QDate> hari = Bills::serverToday(conn);
    if (!hari) return ServiceOutcome::serverError(hari.error());
    for (TransLeg& l : work) l.tanggal = *hari;
    // The bill's row is held to the commit: a second desk paying the same bill waits here and
    // then counts this payment in the rest.
    DbRecordSource bill;
    if (!bill.Open(QStringLiteral("SELECT tagihan_rek_sumber, tagihan_rek_tujuan, "
                                  "tagihan_nominal - GetTagihanDibayar(tagihan_kode) AS Sisa "
                                  "FROM data_tagihan_master WHERE tagihan_kode = ? AND tagihan_status = 1 FOR UPDATE"),
                   conn, {in.kode}))
      return failed(conn);
    // A bill that is no longer active, or whose accounts no longer match the dialog's, is treated
    // as not found, so money never goes to accounts the clerk did not see.
    if (bill.AtEnd() || bill.text(QStringLiteral("tagihan_rek_sumber")) != in.rekening ||
        bill.text(QStringLiteral("tagihan_rek_tujuan")) != in.rekTujuan)
      return ServiceOutcome::notFound();
    // The rest is computed again under the row lock. Example: a nominal of 100.000 with 60.000
    // already paid leaves 40.000, so a payment of 50.000 is refused.
    if (bill.money(QStringLiteral("Sisa")) < bayar)
      return ServiceOutcome::refuse(QStringLiteral("Jumlah bayar melebihi sisa bayar!"),
                                    QStringLiteral("txtJumlahBayar"));
    // Money paid into an account that is not on file would be lost.
    DbRecordSource dest;
    if (!dest.Open(QStringLiteral("SELECT 1 FROM data_tabungan_master WHERE tab_rekening = ?"), conn, {in.rekTujuan}))
      return failed(conn);
    if (dest.AtEnd()) return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan tidak ditemukan!"));
    QString error;
    const std::optional<Ledger::Balances> saldo = Ledger::lockBalances(conn, in.rekening, *hari, &error);
    if (!saldo) return ServiceOutcome::serverError(error);
    // Both the balance at the end of the day and the current balance must cover the amount.
    if (saldo->atEnd < bayar || saldo->current < bayar)
      return ServiceOutcome::refuse(QStringLiteral("Saldo tidak mencukupi!"), QStringLiteral("txtJumlahBayar"));
    return {};
  };
  // what the entry stands under: the bill and the amount paid on it
  TxOptions withEntry;
  withEntry.entry = entry;
  // The label the entry is stored under, built from the bill's code and the formatted amount.
  withEntry.entryResult = [&] { return QStringLiteral("tagihan %1, Rp %2").arg(in.kode, Fmt::angka(bayar)); };
  // Without an entry no options are passed, so no entry key goes with the posting.
  const PostingResult p = TransPosting::post(conn, legs, before, {}, entry ? &withEntry : nullptr);
  r.outcome = p.outcome;
  // Keys and the announcement are only for a fresh posting; an earlier one found again returns its
  // outcome alone.
  if (p.ok() && !p.outcome.earlier) {
    r.keys = p.keys;
    DataEvents::announce(kDataTagihanMaster, in.kode);
  }
  return r;
}

// Returns the holder's name, or an empty string when the account has no holder; a failed look-up
// is passed on as a failure.
Result<QString> holderName(DbConnection& conn, const QString& rekening) {
  const Result<std::optional<Ledger::Holder>> h = Ledger::holder(conn, rekening);
  if (!h) return Result<QString>::failure(h.error());
  return *h ? (*h)->nama : QString();
}

// The checks run in this order, each naming the control to focus, and only then is the destination
// account looked up.
ServiceOutcome saveBill(DbConnection& conn, const MasterBillInput& in) {
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih rekening!"), QStringLiteral("cmdCari"));
  if (in.keterangan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Keterangan belum diisi!"), QStringLiteral("txtKeterangan"));
  bool ok = false;
  const Money nominal = Bills::amountOrZero(in.nominal, &ok);
  // Unreadable text and a zero amount give the same message.
  if (!ok || nominal.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Nominal tagihan belum diisi!"), QStringLiteral("txtNominal"));
  if (in.rekTujuan.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan belum diisi!"), QStringLiteral("txtRekTujuan"));
  DbRecordSource dest;
  if (!dest.Open(QStringLiteral("SELECT 1 FROM data_tabungan_master WHERE tab_rekening = ?"), conn, {in.rekTujuan}))
    return failed(conn);
  if (dest.AtEnd())
    return ServiceOutcome::refuse(QStringLiteral("Rekening tujuan tidak ditemukan!"), QStringLiteral("txtRekTujuan"));
  // The code is the server's, drawn inside the insert.
  if (!conn.Execute(QStringLiteral("INSERT INTO data_tagihan_master SET tagihan_kode = CreateIdTagihan(), "
                                   "tagihan_tanggal = CURDATE(), tagihan_rek_sumber = ?, tagihan_rek_tujuan = ?, "
                                   "tagihan_nama = ?, tagihan_nominal = ?, tagihan_reg_date = NOW(), "
                                   "tagihan_reg_alias = ?"),
                    {in.rekening, in.rekTujuan, in.keterangan, nominal.toDecimalText(), in.alias}))
    return failed(conn);
  // The new code is drawn inside the insert and never read back, so the announcement carries the
  // source account.
  DataEvents::announce(kDataTagihanMaster, in.rekening);
  return {};
}

}  // namespace MasterBills
