/*
 * Turns a row's columns into one SHA-256 hex digest. It lets a save re-check, under the row's
 * lock, that the row still digests to what the editor read.
 */
#include "admin/RowVersion.h"

#include <QCryptographicHash>

#include "core/db/DbRecordSource.h"

namespace RowVersion {

QString of(const QStringList& texts) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const QString& t : texts) {
    const QByteArray b = t.toUtf8();
    // Each text is prefixed with its UTF-8 length and a colon. So "ab","c" feeds "2:ab1:c" while
    // "a","bc" feeds "1:a2:bc", and the two lists hash differently.
    h.addData(QByteArray::number(b.size()) + ':');
    h.addData(b);
  }
  return QString::fromLatin1(h.result().toHex());
}

QString ofRow(const DbRecordSource& rs) {
  QStringList texts;
  for (int i = 0; i < rs.columnCount(); ++i) texts << rs.text(rs.columnName(i));
  return of(texts);
}

ServiceOutcome unchanged(DbConnection& conn, const QString& select, const QString& key, const QString& version,
                         const QString& changedText) {
  DbRecordSource rs;
  if (!rs.Open(select + QStringLiteral(" FOR UPDATE"), conn, {key})) return ServiceOutcome::serverError(rs.lastError());
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  // A null version skips the comparison entirely; any differing column refuses with changedText.
  if (!version.isNull() && ofRow(rs) != version) return ServiceOutcome::refuse(changedText);
  return {};
}

}  // namespace RowVersion
