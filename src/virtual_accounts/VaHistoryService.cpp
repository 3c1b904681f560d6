/*
 * Reads the bank's payment reports (va_callback) for a range of days through one statement and
 * turns each record into a VaCallbackRow handed to a callback: list collects the rows, cells packs
 * them as the screen's cells and adds up the money total. The re-post side runs one check routine,
 * refusal, in two modes: mayRepost reads without locks, and repost reads under row and account
 * locks inside runTransaction and then writes callback_status 0 only when nothing was refused.
 * Every query goes through the one DbConnection given at construction.
 */
#include "virtual_accounts/VaHistoryService.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "virtual_accounts/VaAmount.h"

const QString VaHistoryService::kBukanHariIni =
    QStringLiteral("Repost hanya berlaku untuk transaksi VA tanggal hari ini!");
const QString VaHistoryService::kSudahPosting =
    QStringLiteral("Transaksi VA ini sudah masuk ke rekening tabungan tujuan!");
const QString VaHistoryService::kSudahImport =
    QStringLiteral("Transaksi VA ini sudah masuk ke rekening tabungan tujuan melalui import file VA!");
const QString VaHistoryService::kNominalTidakValid =
    QStringLiteral("Nominal transaksi VA ini tidak valid, tidak dapat diposting!");

// Only statuses 3 and 5 get a text; any other status is shown as its bare number, so 0 gives "0"
// and 1 gives "1".
QString VaHistoryService::statusText(qint64 status) {
  if (status == kNominalDitolak) return QStringLiteral("3 NOMINAL TIDAK VALID");
  if (status == kDitinggalUntukImport) return QStringLiteral("5 VIA IMPORT");
  return QString::number(status);
}

// The four placeholders are, in order, capelPrefix twice, then the first and last day. A number is
// marked CAPEL only when its first 10 characters equal the prefix, so a prefix of any other length
// marks nothing. Prefix falls back to the Kantor setting's name only when the report's prefix
// equals the VaPrefix setting; otherwise it is ''.
QString VaHistoryService::statement() {
  // The account that carries the number: an active account first (as GetVaRekening). The
  // institution's own prefix and name are read once (uncorrelated subqueries).
  return QStringLiteral(
      "SELECT c.*, COALESCE(t.tab_rekening, '') AS Rekening, TRIM(REPLACE(c.callback_nama, 'QZ ', '')) AS Nama, "
      "IF(? <> '' AND LEFT(c.callback_va, 10) = ?, 'CAPEL', '') AS JenisVA, "
      "COALESCE(x.prefix_nama, IF(c.callback_prefix <> '' AND c.callback_prefix = (SELECT app_text FROM set_app "
      "WHERE BINARY app_case = 'VaPrefix' ORDER BY app_id DESC LIMIT 1), (SELECT app_text FROM set_app "
      "WHERE BINARY app_case = 'Kantor' ORDER BY app_id DESC LIMIT 1), NULL), '') AS Prefix, "
      "IF(c.callback_transid = '', 'BELUM POSTING', IF(tr.trans_id IS NULL, 'TIDAK ADA', CASE tr.trans_status "
      "WHEN 0 THEN 'Simpan' WHEN 1 THEN 'Validasi' WHEN 9 THEN 'Delete' ELSE '' END)) AS PostingStatus, "
      "COALESCE(n.nasabah_kelas, '') AS Kelas "
      "FROM va_callback c "
      "LEFT JOIN data_tabungan_master t ON t.tab_rekening = (SELECT m.tab_rekening FROM data_tabungan_master m "
      "WHERE m.tab_va_bni = c.callback_va AND c.callback_va <> '' ORDER BY (m.tab_status = 1) DESC, m.tab_rekening "
      "LIMIT 1) "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = t.tab_nasabah "
      "LEFT JOIN ref_va_prefix x ON x.prefix_kode = c.callback_prefix "
      "LEFT JOIN data_tabungan_trans tr ON tr.trans_id = c.callback_transid AND c.callback_transid <> '' "
      "WHERE c.callback_tanggal BETWEEN ? AND ? AND c.callback_status >= 0 "
      "ORDER BY c.callback_tanggal, c.callback_id");
}

// Rows are handed to `each` while they are read, in the statement's date and id order; `error` is
// written only on failure and only when given.
bool VaHistoryService::read(const QDate& awal, const QDate& akhir, const QString& capelPrefix,
                            const std::function<void(const VaCallbackRow&)>& each, QString* error) {
  DbRecordSource rs;
  // A NULL column gives an empty string rather than a formatted invalid date.
  auto dt = [](const DbRecordSource& r, const char* c) {
    const QVariant v = r.Value(QLatin1String(c));
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  };
  const bool ok = rs.OpenEach(statement(), conn_,
                              {capelPrefix, capelPrefix, awal.toString(QStringLiteral("yyyy-MM-dd")),
                               akhir.toString(QStringLiteral("yyyy-MM-dd"))},
                              [&](const DbRecordSource& r) {
                                VaCallbackRow x;
                                x.tanggal = dt(r, "callback_time");
                                x.rekening = r.text(QStringLiteral("Rekening"));
                                x.va = r.text(QStringLiteral("callback_va"));
                                x.nama = r.text(QStringLiteral("Nama"));
                                x.kelas = r.text(QStringLiteral("Kelas"));
                                x.ammount = r.money(QStringLiteral("callback_ammount"));
                                x.trxid = r.text(QStringLiteral("callback_trxid"));
                                x.ntb = r.text(QStringLiteral("callback_ntb"));
                                const qint64 status = r.integer(QStringLiteral("callback_status"));
                                x.status = statusText(status);
                                // money is judged on the numeric status, before it is turned into
                                // text.
                                x.money = isMoney(status, x.ammount);
                                x.updDate = dt(r, "callback_upd_date");
                                x.transid = r.text(QStringLiteral("callback_transid"));
                                x.posting = r.text(QStringLiteral("PostingStatus"));
                                x.jenis = r.text(QStringLiteral("JenisVA"));
                                x.id = r.text(QStringLiteral("callback_id"));
                                // With neither a prefix code nor a name the cell is a single
                                // blank.
                                x.lembaga = r.text(QStringLiteral("callback_prefix")) + QLatin1Char(' ') +
                                            r.text(QStringLiteral("Prefix"));
                                x.respon = r.text(QStringLiteral("callback_respon"));
                                x.admin = r.money(QStringLiteral("callback_admin"));
                                each(x);
                                // Returning true keeps OpenEach reading the next record.
                                return true;
                              });
  if (!ok && error) *error = rs.lastError();
  return ok;
}

Result<std::vector<VaCallbackRow>> VaHistoryService::list(const QDate& awal, const QDate& akhir,
                                                          const QString& capelPrefix) {
  std::vector<VaCallbackRow> out;
  QString error;
  // On failure the rows already collected are dropped, and only the error is returned.
  if (!read(
          awal, akhir, capelPrefix, [&](const VaCallbackRow& r) { out.push_back(r); }, &error))
    return Result<std::vector<VaCallbackRow>>::failure(error);
  return out;
}

QStringList VaHistoryService::cellsOf(const VaCallbackRow& r) {
  return {QString(),
          r.tanggal,
          r.rekening,
          r.va,
          r.nama,
          r.kelas,
          VaAmount::text(r.ammount),
          r.trxid,
          r.ntb,
          r.status,
          r.updDate,
          r.transid,
          r.posting,
          r.jenis,
          r.id,
          r.lembaga,
          r.respon,
          VaAmount::text(r.admin)};
}

Result<VaHistoryCells> VaHistoryService::cells(const QDate& awal, const QDate& akhir, const QString& capelPrefix) {
  // The rows are shared so the packed cells can outlive this call without being copied.
  auto rows = std::make_shared<PackedRows>();
  Money total;
  QString error;
  if (!read(
          awal, akhir, capelPrefix,
          [&](const VaCallbackRow& r) {
            rows->append(cellsOf(r));
            // Every row is listed, but only reports that isMoney accepts add to the total.
            if (r.money) total += r.ammount;
          },
          &error))
    return Result<VaHistoryCells>::failure(error);
  return VaHistoryCells{rows, total};
}

bool VaHistoryService::isMoney(qint64 status, const Money& ammount) {
  // Status 3 never counts; status 0 counts only when VaAmount::payable accepts the amount; any
  // other status (1, 5, ...) counts whatever its amount.
  if (status == kNominalDitolak) return false;
  // waiting for the connector, which will refuse it for its amount
  return status != 0 || VaAmount::payable(ammount);
}

// The checks run in a fixed order, each ending the call with its own outcome: not found, refused
// for its amount, not today, posting standing, then (locked mode) the account locks, then the
// import hold. "today" is the server's CURDATE, not the client's clock; "posted" counts the
// transaction rows of callback_transid whose status is not 9, so a cancelled posting does not
// block.
ServiceOutcome VaHistoryService::refusal(const QString& callbackId, bool lock) {
  const QString forUpdate = lock ? QStringLiteral(" FOR UPDATE") : QString();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT c.callback_va, c.callback_status, (c.callback_tanggal = CURDATE()) AS today, "
                              "(SELECT COUNT(*) FROM data_tabungan_trans t WHERE t.trans_id = c.callback_transid "
                              "AND c.callback_transid <> '' AND t.trans_status <> 9) AS posted "
                              "FROM va_callback c WHERE c.callback_id = ? AND c.callback_status >= 0") +
                   forUpdate,
               conn_, {callbackId}))
    return ServiceOutcome::serverError(rs.lastError());
  // A missing row and one with a negative status both fall here, because the WHERE clause drops
  // statuses below 0.
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  // A report refused for its amount is no payment: the connector would refuse it again.
  if (rs.integer(QStringLiteral("callback_status")) == kNominalDitolak)
    return ServiceOutcome::refuse(kNominalTidakValid);
  if (rs.integer(QStringLiteral("today")) != 1) return ServiceOutcome::refuse(kBukanHariIni);
  if (rs.integer(QStringLiteral("posted")) > 0) return ServiceOutcome::refuse(kSudahPosting);
  const QString va = rs.text(QStringLiteral("callback_va"));
  // The first record set is closed before the next statements run on the same connection.
  rs.Close();
  if (lock) {
    // The workbook import posts under the locks of the accounts carrying the number: held here
    // too, its posting of the same payment (number, time to the second, amount) is seen once
    // committed, and one that starts later finds this callback and leaves the payment alone.
    DbRecordSource accounts;
    // The `? <> ''` term makes an empty number match and lock no account. The rows are locked in
    // account order.
    if (!accounts.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_va_bni = ? AND ? <> '' "
                                      "ORDER BY tab_rekening FOR UPDATE"),
                       conn_, {va, va}))
      return ServiceOutcome::serverError(accounts.lastError());
    accounts.Close();
  }
  DbRecordSource imported;
  // VaImportHolds is evaluated for this row's own number, time and amount; an n above zero is read
  // as the import holding the payment.
  if (!imported.Open(QStringLiteral("SELECT VaImportHolds(callback_id, callback_va, callback_time, callback_ammount) "
                                    "AS n FROM va_callback WHERE callback_id = ?"),
                     conn_, {callbackId}))
    return ServiceOutcome::serverError(imported.lastError());
  if (imported.integer(QStringLiteral("n")) > 0) return ServiceOutcome::refuse(kSudahImport);
  // A default outcome is the "nothing refused" answer that repost tests with ok().
  return {};
}

// Without FOR UPDATE and the account locks, the answer can change before repost runs, which is why
// repost checks again.
ServiceOutcome VaHistoryService::mayRepost(const QString& callbackId) { return refusal(callbackId, false); }

ServiceOutcome VaHistoryService::repost(const QString& callbackId) {
  // refusal runs inside the transaction so that the row lock and the account locks it takes are
  // still held when the UPDATE runs.
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    const ServiceOutcome refused = refusal(callbackId, true);
    // A refusal or a read error is returned as it is, and the UPDATE does not run.
    if (!refused.ok()) return refused;
    // Only the status is changed; callback_transid and the rest of the row stay as they were.
    if (!conn_.Execute(QStringLiteral("UPDATE va_callback SET callback_status = 0 WHERE callback_id = ?"),
                       {callbackId}))
      return ServiceOutcome::serverError(conn_.lastError());
    return {};
  });
}
