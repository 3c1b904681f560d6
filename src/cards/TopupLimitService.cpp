/*
 * Reads and writes the spending-limit rows of data_tabungan_topup: the amount picker's items and
 * their parsing, the listing of all rows, the save that retires an account's earlier rows and
 * inserts an active one, and removal by key. save checks the item and the account before running
 * any statement. It runs its statements in one transaction that is retried on duplicate keys. Only
 * after success does it hand back the drawn key and announce the change through DataEvents.
 */
#include "cards/TopupLimitService.h"

#include "cards/CardCommon.h"
#include "core/DataEvents.h"
#include "core/TextParse.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"

namespace TopupLimitService {

QStringList items() {
  // The empty first item is the picker's "nothing chosen" entry, which amountOf refuses.
  return {QString(), QStringLiteral("100.000"), QStringLiteral("200.000"), QStringLiteral("300.000")};
}

Money amountOf(const QString& item, bool* ok) {
  bool good = false;
  Money m;
  // Blank text is never parsed and stays not ok.
  if (!item.trimmed().isEmpty()) m = Money::fromAmountText(item, &good);
  // A zero or negative amount is refused like text that is no amount, and the caller then gets a
  // default Money.
  if (good && (m.isNegative() || m.isZero())) good = false;
  if (ok) *ok = good;
  return good ? m : Money();
}

Result<std::vector<TopupRow>> list(DbConnection& conn) {
  DbRecordSource rs;
  // Status 1 shows as AKTIF; any other value, including the 9 that save writes, shows as DELETE.
  if (!rs.Open(QStringLiteral("SELECT topup_kode, topup_tanggal, topup_rekening, topup_nilai, topup_reg_date, "
                              "topup_reg_alias, topup_status, IF(topup_status=1, 'AKTIF', 'DELETE') as Status "
                              "FROM data_tabungan_topup "
                              "ORDER BY topup_kode DESC"),
               conn))
    return Result<std::vector<TopupRow>>::failure(rs.lastError());
  std::vector<TopupRow> rows;
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    TopupRow r;
    r.kode = rs.text(QStringLiteral("topup_kode"));
    r.tanggal = Cells::cell(rs, QStringLiteral("topup_tanggal"));
    r.rekening = rs.text(QStringLiteral("topup_rekening"));
    r.nilai = rs.money(QStringLiteral("topup_nilai"));
    r.regDate = Cells::cell(rs, QStringLiteral("topup_reg_date"));
    r.regAlias = rs.text(QStringLiteral("topup_reg_alias"));
    r.status = rs.text(QStringLiteral("topup_status"));
    r.statusText = rs.text(QStringLiteral("Status"));
    rows.push_back(std::move(r));
  }
  return rows;
}

ServiceOutcome save(DbConnection& conn, const QString& rekening, const QString& item, const QString& alias,
                    const QDate& today, QString* key) {
  bool ok = false;
  const Money nilai = amountOf(item, &ok);
  // The amount is checked before the account, so when both are missing the clerk is sent to the
  // picker first.
  if (!ok) return ServiceOutcome::refuse(QStringLiteral("Pilih jenis topup!"), QStringLiteral("cboTopup"));
  if (rekening.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Simpan data terlebih dahulu!"));
  QString drawn;
  TxOptions opt;
  opt.retryOnDuplicateKey = true;
  const ServiceOutcome r = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        // The account's earlier rows are marked 9 inside the same transaction as the insert, so
        // either both changes happen or neither does.
        if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_topup SET topup_status = 9 WHERE topup_rekening = ?"),
                          {rekening}))
          return ServiceOutcome::serverError(conn.lastError());
        const KeyDraw d = drawKey(conn, {QStringLiteral("data_tabungan_topup"), QStringLiteral("topup_kode"),
                                         today.toString(QStringLiteral("yyyyMMdd")), 3, true});
        // A full key space is refused with keyFullText; any other failed draw is a server error.
        if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
        if (!d.ok()) return ServiceOutcome::serverError(conn.lastError());
        if (!conn.Execute(QStringLiteral("INSERT INTO data_tabungan_topup SET topup_kode = ?, topup_rekening = ?, "
                                         "topup_tanggal = NOW(), topup_nilai = ?, topup_status = 1, "
                                         "topup_reg_date = NOW(), topup_reg_alias = ?"),
                          {d.key, rekening, nilai.toDecimalText(), alias}))
          return ServiceOutcome::serverError(conn.lastError());
        // drawn is written only once the insert has succeeded, and a retried attempt overwrites it
        // with its own key.
        drawn = d.key;
        return {};
      },
      opt);
  if (r.ok()) {
    if (key) *key = drawn;
    // The announcement names the account, while remove names the row's key.
    DataEvents::announce(Cards::Kind::SpendingLimits, rekening);
  }
  return r;
}

ServiceOutcome remove(DbConnection& conn, const QString& kode) {
  if (!conn.Execute(QStringLiteral("DELETE FROM data_tabungan_topup WHERE topup_kode = ?"), {kode}))
    return ServiceOutcome::serverError(conn.lastError());
  // A delete that touched no row reports not found instead of success.
  if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
  DataEvents::announce(Cards::Kind::SpendingLimits, kode);
  return {};
}

}  // namespace TopupLimitService
