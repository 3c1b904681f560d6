/*
 * Reads, writes and guards the scholarship recipient rows of data_trans_beasiswa, and answers
 * whether a period and account is already paid. Whether a row may change is decided from the legs
 * in data_tabungan_trans under the receipt key "BEASISWA-" plus the row id, read under a shared
 * lock. save and remove each run in one transaction: they lock the row with find(..., true) before
 * chainCounted and paidInPair, so clerks working on the same row or pair wait for each other.
 * closeRowsOnCancel installs a cancel step that sets a posted row to 9 once its last counted leg
 * is cancelled, which lets paidInPair treat the pair as unpaid again. runMessage turns a posting
 * run's counts into the closing text.
 */
#include "programmes/BeasiswaService.h"

#include <QCryptographicHash>

#include "core/Format.h"
#include "core/Session.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "ledger/TransStatus.h"

namespace Beasiswa {

namespace {

// Every server or driver error in this file is reported through this one kind, so callers tell it
// apart from a refusal.
ServiceOutcome failed(const QString& error) { return ServiceOutcome::serverError(error); }

// Copies one record into a Row. Amounts are read as Money and the status as an int, while the two
// dates go through Cells::cell and stay display text.
Row rowOf(const DbRecordSource& r) {
  Row x;
  x.id = r.text(QStringLiteral("beasiswa_id"));
  x.periode = r.text(QStringLiteral("beasiswa_periode"));
  x.rekening = r.text(QStringLiteral("beasiswa_rekening"));
  x.nama = r.text(QStringLiteral("beasiswa_nama"));
  x.kelas = r.text(QStringLiteral("beasiswa_kelas"));
  x.rekSumber = r.text(QStringLiteral("beasiswa_rek_sumber"));
  x.rekSekolah = r.text(QStringLiteral("beasiswa_rek_sekolah"));
  x.rekMakan = r.text(QStringLiteral("beasiswa_rek_makan"));
  x.rekCashout = r.text(QStringLiteral("beasiswa_rek_cashout"));
  x.sumber = r.money(QStringLiteral("beasiswa_bayar_sumber"));
  x.sekolah = r.money(QStringLiteral("beasiswa_bayar_sekolah"));
  x.makan = r.money(QStringLiteral("beasiswa_bayar_makan"));
  x.cashout = r.money(QStringLiteral("beasiswa_bayar_cashout"));
  x.transSumber = r.text(QStringLiteral("beasiswa_transid_sumber"));
  x.transSekolah = r.text(QStringLiteral("beasiswa_transid_sekolah"));
  x.transMakan = r.text(QStringLiteral("beasiswa_transid_makan"));
  x.transCashout = r.text(QStringLiteral("beasiswa_transid_cashout"));
  x.status = int(r.integer(QStringLiteral("beasiswa_status")));
  x.regDate = Cells::cell(r, "beasiswa_reg_date");
  x.regAlias = r.text(QStringLiteral("beasiswa_reg_alias"));
  x.updDate = Cells::cell(r, "beasiswa_upd_date");
  x.updAlias = r.text(QStringLiteral("beasiswa_upd_alias"));
  return x;
}

// Whether a leg under this receipt key still counts (is not cancelled). The legs are read under
// a shared lock, so a read inside a transaction sees what is committed now, and waits for a leg
// another clerk is changing.
Result<bool> legsCounted(DbConnection& conn, const QString& kuitansi) {
  // Only legs at trans_status 0 or 1 are counted. A key whose legs are all at another status reads
  // as not counted, just like a key with no legs at all.
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_kuitansi = ? "
                              "AND trans_status IN (0, 1) LOCK IN SHARE MODE"),
               conn, {kuitansi}))
    return Result<bool>::failure(rs.lastError());
  return rs.integer(QStringLiteral("n")) > 0;
}

// The row's chain counts: the row is posted, or a leg of its chain is not cancelled.
Result<bool> chainCounted(DbConnection& conn, const Row& row) {
  // A row at status 1 counts here without any query, so its mark alone blocks an edit or a delete.
  // paidInPair, by contrast, ignores the mark and looks only at the legs.
  if (row.status == 1) return true;
  return legsCounted(conn, QStringLiteral("BEASISWA-") + row.id);
}

// The cancellation's step: a posted row whose chain has no counted leg left is closed.
ServiceOutcome closeIfChainCancelled(DbConnection& conn, const TransStatus::CancelledLeg& leg) {
  static const QString prefix = QStringLiteral("BEASISWA-");
  // A leg under any other receipt key is no business of this step and passes untouched.
  if (!leg.kuitansi.startsWith(prefix)) return {};
  bool number = false;
  // The suffix must parse as a whole number: "BEASISWA-12" gives id 12, while "BEASISWA-12a"
  // leaves the step with nothing to do.
  const qint64 id = leg.kuitansi.mid(prefix.size()).toLongLong(&number);
  if (!number) return {};
  // The chain's legs are read under a shared lock: of two clerks cancelling its last legs at the
  // same moment, one waits for the other's commit (or the server runs it again) and then sees
  // that none is left.
  const auto counted = legsCounted(conn, leg.kuitansi);
  if (!counted) return failed(counted.error());
  // Some leg of the chain still counts, so the row stays posted.
  if (*counted) return {};
  // Only a row at status 1 moves to 9. A row at 0 or already at 9 matches nothing, and the step
  // still succeeds.
  if (!conn.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 9 "
                                   "WHERE beasiswa_id = ? AND beasiswa_status = 1"),
                    {id}))
    return failed(conn.lastError());
  return {};
}

}  // namespace

Result<bool> paidInPair(DbConnection& conn, const QString& periode, const QString& rekening) {
  DbRecordSource rows;
  if (!rows.Open(QStringLiteral("SELECT beasiswa_id FROM data_trans_beasiswa "
                                "WHERE beasiswa_periode = ? AND beasiswa_rekening = ? FOR UPDATE"),
                 conn, {periode, rekening}))
    return Result<bool>::failure(rows.lastError());
  // keys and marks grow together, so each "?" in the IN list has its own bound value.
  QVariantList keys;
  QStringList marks;
  // The pair is paid while a leg of one of its rows' chains counts: a row's posted mark alone
  // says nothing (a mark set by hand, without a chain, must not keep the student from being paid).
  for (; !rows.AtEnd(); rows.MoveNext()) {
    // Rows of every status are gathered, deleted ones included, so a row marked 9 whose posted
    // chain still counts keeps the pair paid.
    keys << QStringLiteral("BEASISWA-") + rows.text(QStringLiteral("beasiswa_id"));
    marks << QStringLiteral("?");
  }
  // A pair with no row at all is unpaid, and the legs are not read.
  if (keys.isEmpty()) return false;
  DbRecordSource legs;
  // Three rows of the pair give "IN (?, ?, ?)" bound to "BEASISWA-<id>" for each row.
  if (!legs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_trans WHERE trans_kuitansi IN (") +
                     marks.join(QStringLiteral(", ")) +
                     QStringLiteral(") AND trans_status IN (0, 1) LOCK IN SHARE MODE"),
                 conn, keys))
    return Result<bool>::failure(legs.lastError());
  return legs.integer(QStringLiteral("n")) > 0;
}

// The step is registered under the name "beasiswa.chain" and runs inside each cancellation's
// transaction.
void closeRowsOnCancel() { TransStatus::addCancelStep(QStringLiteral("beasiswa.chain"), closeIfChainCancelled); }

Result<std::vector<Row>> list(DbConnection& conn, const QString& periode) {
  std::vector<Row> out;
  DbRecordSource rs;
  // Rows at status 9 are left out, and the rest come in beasiswa_id order.
  const bool ok = rs.OpenEach(QStringLiteral("SELECT * FROM data_trans_beasiswa WHERE beasiswa_periode = ? "
                                             "AND beasiswa_status <> 9 ORDER BY beasiswa_id"),
                              conn, {periode}, [&](const DbRecordSource& r) {
                                out.push_back(rowOf(r));
                                return true;
                              });
  if (!ok) return Result<std::vector<Row>>::failure(rs.lastError());
  return out;
}

Result<std::optional<Row>> find(DbConnection& conn, const QString& id, bool lock, QDate* hariIni) {
  DbRecordSource rs;
  // Only the locked form selects CURDATE() as hari_ini, so post() asks for the server's date
  // together with the row lock.
  if (!rs.Open(lock ? QStringLiteral(
                          "SELECT *, CURDATE() AS hari_ini FROM data_trans_beasiswa WHERE beasiswa_id = ? FOR UPDATE")
                    : QStringLiteral("SELECT * FROM data_trans_beasiswa WHERE beasiswa_id = ?"),
               conn, {id}))
    return Result<std::optional<Row>>::failure(rs.lastError());
  // A missing row is a success holding an empty optional, kept apart from a failed read.
  if (rs.AtEnd()) return std::optional<Row>();
  if (hariIni) *hariIni = rs.Value(QStringLiteral("hari_ini")).toDate();
  return std::optional<Row>(rowOf(rs));
}

// The digest covers what an edit can change, plus the status. The id, the transaction ids, and the
// reg and upd fields are not in it.
QString version(const Row& r) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const QString& t : {r.periode, r.rekening, r.nama, r.kelas, r.rekSumber, r.rekSekolah, r.rekMakan, r.rekCashout,
                           r.sumber.toDecimalText(), r.sekolah.toDecimalText(), r.makan.toDecimalText(),
                           r.cashout.toDecimalText(), QString::number(r.status)}) {
    const QByteArray b = t.toUtf8();
    // Each field is hashed with its byte length in front, so boundaries cannot shift: "ab","c"
    // hashes "2:ab1:c", but "a","bc" hashes "1:a2:bc".
    h.addData(QByteArray::number(b.size()) + ':');
    h.addData(b);
  }
  return QString::fromLatin1(h.result().toHex());
}

QStringList rowCells(const Row& r) {
  // The cells follow the list's column order, with the amounts formatted by Fmt::angka and the
  // status as its number.
  return {QString(),
          r.id,
          r.rekening,
          r.nama,
          r.kelas,
          r.rekSumber,
          r.rekSekolah,
          r.rekMakan,
          r.rekCashout,
          Fmt::angka(r.sumber),
          Fmt::angka(r.sekolah),
          Fmt::angka(r.makan),
          Fmt::angka(r.cashout),
          r.transSumber,
          r.transSekolah,
          r.transMakan,
          r.transCashout,
          QString::number(r.status),
          r.regDate,
          r.regAlias,
          r.updDate,
          r.updAlias};
}

// The chain's accounts come from the current session's four parameters, in the order sumber,
// sekolah, makan, cashout.
Accounts accountsOfSession() {
  const Session& s = session();
  return {s.xRekSumber, s.xRekSekolah, s.xRekMakan, s.xRekCashout};
}

ServiceOutcome save(DbConnection& conn, const Input& in, const Accounts& a, const QString& alias) {
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih rekening"), QStringLiteral("txtNoRekening"));
  bool okSumber = false;
  const Money sumber = Money::fromAmountText(in.sumber, &okSumber);
  if (!okSumber || sumber.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Sumber Rp. harus diisi"), QStringLiteral("txtSumber"));
  // The two amounts are compared as the boxes' texts, before either is parsed.
  if (in.cashout != in.sumber)
    return ServiceOutcome::refuse(QStringLiteral("Sumber Rp. harus sama dengan Cashout Rp."),
                                  QStringLiteral("txtSumber"));
  bool okSekolah = false, okMakan = false;
  const Money sekolah = Money::fromAmountText(in.sekolah, &okSekolah);
  const Money makan = Money::fromAmountText(in.makan, &okMakan);
  // A text that fails to parse gets the same refusal as a wrong sum. For example, sumber 500000
  // with sekolah 300000 and makan 200000 passes, but 300000 with 150000 is refused.
  if (!okSekolah || !okMakan || sekolah + makan != sumber)
    return ServiceOutcome::refuse(QStringLiteral("Sekolah Rp. + Makan Rp. harus sama dengan Cashout Rp."),
                                  QStringLiteral("txtSekolah"));
  if (in.periode.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Pilih periode!"));

  // The order matches the placeholders in columns. The cashout column is written with the source
  // amount, which the check above has already matched. alias comes last, for upd_alias on an edit
  // and reg_alias on an add.
  const QVariantList values{in.periode,
                            in.rekening,
                            in.nama,
                            in.kelas,
                            a.sumber,
                            a.sekolah,
                            a.makan,
                            a.cashout,
                            sumber.toDecimalText(),
                            sekolah.toDecimalText(),
                            makan.toDecimalText(),
                            sumber.toDecimalText(),
                            alias};
  const QString columns = QStringLiteral(
      "beasiswa_periode = ?, beasiswa_rekening = ?, beasiswa_nama = ?, beasiswa_kelas = ?, "
      "beasiswa_rek_sumber = ?, beasiswa_rek_sekolah = ?, beasiswa_rek_makan = ?, beasiswa_rek_cashout = ?, "
      "beasiswa_bayar_sumber = ?, beasiswa_bayar_sekolah = ?, beasiswa_bayar_makan = ?, beasiswa_bayar_cashout = ?, ");
  return runTransaction(conn, [&]() -> ServiceOutcome {
    if (!in.kode.isEmpty()) {
      // The row itself first, under its lock: a posted row keeps what was posted.
      const auto row = find(conn, in.kode, true);
      if (!row) return failed(row.error());
      if (!*row || (*row)->status == 9) return ServiceOutcome::notFound();
      const auto counted = chainCounted(conn, **row);
      if (!counted) return failed(counted.error());
      // Once any leg of the chain counts, the row keeps the amounts that were posted.
      if (*counted) return ServiceOutcome::refuse(kTidakDapatDiubah);
      // another clerk's save since the editor read the row would be undone
      if (!in.version.isNull() && version(**row) != in.version) return ServiceOutcome::refuse(kDiubah);
    }
    // A period and account already paid takes no other row: it would be paid a second time.
    const auto paid = paidInPair(conn, in.periode, in.rekening);
    // On an edit the pair may be a new one. The row's own chain was found uncounted just above, so
    // only the pair's other rows can make it paid here.
    if (!paid) return failed(paid.error());
    if (*paid) return ServiceOutcome::refuse(kSudahDivalidasi, QStringLiteral("cmdCari"));
    if (!in.kode.isEmpty()) {
      QVariantList p = values;
      // The id is bound last, to the WHERE clause after the upd alias.
      p << in.kode;
      if (!conn.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET ") + columns +
                            QStringLiteral("beasiswa_upd_alias = ?, beasiswa_upd_date = NOW() "
                                           "WHERE beasiswa_id = ? AND beasiswa_status = 0"),
                        p))
        return failed(conn.lastError());
      // The status 0 guard in the WHERE clause means a row that is no longer unposted is reported
      // as not found.
      if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
      return {};
    }
    // The add replaces the pair's earlier row. None of them is posted (asked above); a row that
    // was marked deleted with legs of its own (cancelled ones) stays as their record.
    if (!conn.Execute(QStringLiteral("DELETE FROM data_trans_beasiswa WHERE beasiswa_periode = ? "
                                     "AND beasiswa_rekening = ? AND beasiswa_status IN (0, 9) "
                                     "AND NOT EXISTS (SELECT 1 FROM data_tabungan_trans t "
                                     "WHERE t.trans_kuitansi = CONCAT('BEASISWA-', beasiswa_id))"),
                      {in.periode, in.rekening}))
      return failed(conn.lastError());
    // A new row always starts at status 0, with the user recorded as reg_alias.
    if (!conn.Execute(QStringLiteral("INSERT INTO data_trans_beasiswa SET ") + columns +
                          QStringLiteral("beasiswa_status = 0, beasiswa_reg_alias = ?, beasiswa_reg_date = NOW()"),
                      values))
      return failed(conn.lastError());
    return {};
  });
}

ServiceOutcome remove(DbConnection& conn, const QString& id) {
  return runTransaction(conn, [&]() -> ServiceOutcome {
    // The row is locked first, so a run posting it either finishes before this check or waits for
    // this transaction.
    const auto row = find(conn, id, true);
    if (!row) return failed(row.error());
    if (!*row || (*row)->status == 9) return ServiceOutcome::notFound();
    const auto counted = chainCounted(conn, **row);
    if (!counted) return failed(counted.error());
    if (*counted) return ServiceOutcome::refuse(kTidakDapatDihapus);
    // Removing only marks the row 9, and the same status 0 guard as the edit applies.
    if (!conn.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = ? "
                                     "AND beasiswa_status = 0"),
                      {id}))
      return failed(conn.lastError());
    if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
    return {};
  });
}

ServiceOutcome checkAccounts(DbConnection& conn, const Accounts& a) {
  QStringList accounts = a.all();
  for (const QString& x : accounts)
    if (x.trimmed().isEmpty()) return ServiceOutcome::refuse(kRekeningBelum);
  // Duplicates are removed so that the count is compared with the distinct accounts. If sekolah
  // and makan are the same account, 3 master rows are expected, not 4.
  accounts.removeDuplicates();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master WHERE tab_rekening IN (?, ?, ?, ?)"),
               conn, {a.sumber, a.sekolah, a.makan, a.cashout}))
    return failed(rs.lastError());
  // One missing account is enough to refuse the whole run with kRekeningBelum.
  if (rs.integer(QStringLiteral("n")) != accounts.size()) return ServiceOutcome::refuse(kRekeningBelum);
  return {};
}

QString runMessage(const RunResult& r, bool* warning) {
  // The plain success text is for a run that posted every row it was given; any other run ends
  // with a warning that counts what it did and what it left.
  *warning = r.posted == 0 || r.failed > 0 || r.skipped > 0 || r.notKnown > 0 || r.notProcessed > 0;
  if (!*warning) return QStringLiteral("Validasi Sukses");
  QString text = QStringLiteral("Validasi selesai: %1 data tervalidasi").arg(r.posted);
  if (r.failed > 0) text += QStringLiteral(", %1 data gagal").arg(r.failed);
  if (r.notKnown > 0) text += QStringLiteral(", %1 data belum diketahui hasilnya").arg(r.notKnown);
  text += QLatin1Char('.');
  // However many rows failed, only the first failure's text is shown.
  if (!r.failures.isEmpty()) text += QStringLiteral("\r\n") + r.failures.first();
  if (r.notKnown > 0) text += QStringLiteral("\r\n") + r.notKnownText;
  if (r.notProcessed > 0) text += QStringLiteral("\r\n") + notProcessedText(r.notProcessed, QStringLiteral("data"));
  if (r.skipped > 0) text += QStringLiteral("\r\n%1 data sudah divalidasi sebelumnya dan dilewati.").arg(r.skipped);
  // A run whose counts are all zero had no rows to post, so the text says nothing was ticked.
  if (r.posted + r.failed + r.skipped + r.notKnown + r.notProcessed == 0) text += QStringLiteral("\r\nTidak ada data yang terceklis.");
  return text;
}

}  // namespace Beasiswa
