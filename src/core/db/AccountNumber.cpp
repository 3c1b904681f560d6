/*
 * Draws the next account number under an office and product prefix and inserts the new account
 * under it, with the draw and the insert in one transaction that runs again on a duplicate key.
 * The drawn number is shared by reference with the entry's result text and read back from an
 * earlier press's outcome.
 */
#include "core/db/AccountNumber.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"

namespace AccountNumber {

QString prefixOf(const QString& kantor, const QString& produk) {
  // For example, kantor "01" and produk "01" give "01.101.".
  return kantor + QStringLiteral(".1") + produk + QLatin1Char('.');
}

KeyDraw draw(DbConnection& conn, const QString& kantor, const QString& produk) {
  return drawKey(conn, KeyDrawSpec{QStringLiteral("data_tabungan_master"), QStringLiteral("tab_rekening"),
                                   prefixOf(kantor, produk), 5, true});
}

QString standsUnderText(const QString& number) { return QStringLiteral("No. Rekening ") + number; }

ServiceOutcome insertNew(DbConnection& conn, const QString& kantor, const QString& produk, const QString& sql,
                         const QVariantList& values, QString* drawn, PostingEntry* entry) {
  TxOptions drawing;
  drawing.retryOnDuplicateKey = true;  // a concurrent writer took the number first: draw again
  QString number;
  drawing.entry = entry;
  // Captures `number` by reference, so the text names whichever number the last run of the body
  // drew.
  drawing.entryResult = [&] { return standsUnderText(number); };
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        const KeyDraw d = draw(conn, kantor, produk);
        if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
        if (!d.ok()) return ServiceOutcome::serverError(conn.lastError());
        // Set on every run, so a retry after a duplicate key overwrites the number it lost.
        number = d.key;
        if (!conn.Execute(sql, QVariantList{number} + values)) return ServiceOutcome::serverError(conn.lastError());
        return {};
      },
      drawing);
  // An earlier press's insert stands (nothing inserted now): the number it stands under.
  const QString head = standsUnderText(QString());
  // An earlier outcome carries "No. Rekening 01.101.00007": stripping the head leaves
  // "01.101.00007".
  if (o.ok() && o.earlier && o.message.startsWith(head)) number = o.message.mid(head.size());
  if (o.ok() && drawn) *drawn = number;
  return o;
}

}  // namespace AccountNumber
