#pragma once
// The payments the bank reported (va_callback) over a range of days, as the payment history lists
// them, and the one thing the history writes: a re-post request for one payment, refused for a
// payment of another day or one whose posting stands.

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/PackedRows.h"

class DbConnection;

struct VaCallbackRow {
  QString tanggal;   // callback_time as the server gives it
  QString rekening;  // the savings account that carries the number ("" when none)
  QString va;
  QString nama;  // the payer's name without "QZ "
  QString kelas;
  Money ammount;
  QString trxid, ntb, status, updDate, transid;
  QString posting;  // the posting's state text
  QString jenis;    // "CAPEL" or ""
  QString id;
  QString lembaga;  // prefix, a blank, the institution's name
  QString respon;
  Money admin;
  bool money = true;  // false for a report refused for its amount (status 3, or waiting with no money in it)
};

// The list as the screen shows it: the cells of each row (cell 0 empty, amounts as VaAmount::text
// shows them: "#,##0", with the fraction of an amount that has one) packed as they are read, and
// the total of "Ammount" over the reports that are money (a report refused for its amount, status
// 3, or one still waiting whose amount is not whole rupiah above zero, is listed but not added).
struct VaHistoryCells {
  PackedRowsPtr rows;
  Money total;
};

class VaHistoryService {
public:
  explicit VaHistoryService(DbConnection& conn) : conn_(conn) {}

  static const QString kBukanHariIni;       // a re-post of another day's payment
  static const QString kSudahPosting;       // a re-post of a payment whose posting stands
  static const QString kSudahImport;        // a re-post of a payment the workbook import posted
  static const QString kNominalTidakValid;  // a re-post of a report refused for its amount

  // The status the connector gives a report whose amount it refused (not whole rupiah above
  // zero, or the account would overflow): nothing posted, no money received.
  static constexpr qint64 kNominalDitolak = 3;
  // The status the connector gives a payment the workbook import had posted (left to the import).
  static constexpr qint64 kDitinggalUntukImport = 5;
  // A status as the list shows it: the number, with a text where the number alone says too little.
  static QString statusText(qint64 status);

  // The list's statement: callbacks dated from `awal` to `akhir` (both included) whose status is
  // 0 or more; `capelPrefix` marks prospective students' numbers (empty: none is marked). Joins
  // give the account, class, institution and posting state.
  static QString statement();
  Result<std::vector<VaCallbackRow>> list(const QDate& awal, const QDate& akhir, const QString& capelPrefix);
  Result<VaHistoryCells> cells(const QDate& awal, const QDate& akhir, const QString& capelPrefix);
  // A row's cells in the list's column order.
  static QStringList cellsOf(const VaCallbackRow& r);

  // callback_status 0 on the row, asking the connector to post it again: only a payment of the
  // server's today, not refused for its amount (status 3), whose posting does not stand (none,
  // or cancelled), and that the workbook import does not hold (VaImportHolds: a standing deposit of the same number,
  // time and amount not matched by another report the connector left to it). Refusals change nothing; the program
  // login's guard on va_callback (db/grants.sql) refuses the same. A row the connector withdrew
  // (below 0) or that is gone is not found.
  ServiceOutcome repost(const QString& callbackId);
  // What repost would refuse of the row as it stands now, in the same order and words, without
  // writing or locking: the screen asks its question only of a row this lets through (repost
  // checks again under the locks).
  ServiceOutcome mayRepost(const QString& callbackId);

  // Whether a report counts as money received in the list's total.
  static bool isMoney(qint64 status, const Money& ammount);

private:
  ServiceOutcome refusal(const QString& callbackId, bool lock);
  bool read(const QDate& awal, const QDate& akhir, const QString& capelPrefix,
            const std::function<void(const VaCallbackRow&)>& each, QString* error);
  DbConnection& conn_;
};
