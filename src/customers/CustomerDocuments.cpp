/*
 * Reads, adds and deletes a customer's supporting pictures in data_nasabah_pendukung over the one
 * connection the object holds, and works out which step buttons the browse window enables. Each
 * query method sets failed_ on entry and stores the connection's or record source's text in error_
 * on failure, so failed() and lastError() describe the latest call. Positions are 1-based and
 * become a LIMIT offset of position - 1 over foto_id order, so position 1 is the lowest id.
 */
#include "customers/CustomerDocuments.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/image/Picture.h"

int CustomerDocuments::count(const QString& customerId) {
  DbRecordSource rs;
  failed_ = !rs.Open(QStringLiteral("SELECT COUNT(*) AS Jumlah FROM data_nasabah_pendukung WHERE foto_nasabah = ?"),
                     conn_, {customerId});
  if (failed_) {
    error_ = rs.lastError();
    return -1;
  }
  // A COUNT(*) without GROUP BY yields one row; an empty result is still read as zero documents.
  return rs.AtEnd() ? 0 : static_cast<int>(rs.integer(QStringLiteral("Jumlah")));
}

std::optional<CustomerDocument> CustomerDocuments::at(const QString& customerId, int position) {
  failed_ = false;
  // Position 0 or below names no document, and returning before the query keeps LIMIT from getting
  // a negative offset.
  if (position < 1) return std::nullopt;
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT foto_file, foto_id FROM data_nasabah_pendukung WHERE foto_nasabah = ? "
                              "ORDER BY foto_id ASC LIMIT ?, 1"),
               conn_, {customerId, position - 1})) {
    failed_ = true;
    error_ = rs.lastError();
    return std::nullopt;
  }
  if (rs.AtEnd()) return std::nullopt;
  return CustomerDocument{rs.integer(QStringLiteral("foto_id")), rs.Value(QStringLiteral("foto_file")).toByteArray()};
}

qint64 CustomerDocuments::add(const QString& customerId, const QImage& fitted) {
  failed_ = false;
  const QByteArray jpeg = Picture::encodeJpeg(fitted);
  if (jpeg.isEmpty()) {
    failed_ = true;
    error_ = Picture::unreadableMessage();
    return 0;
  }
  if (!conn_.Execute(QStringLiteral("INSERT INTO data_nasabah_pendukung (foto_nasabah, foto_file) VALUES (?, ?)"),
                     {customerId, jpeg})) {
    failed_ = true;
    error_ = conn_.lastError();
    return 0;
  }
  return conn_.lastInsertId().toLongLong();
}

bool CustomerDocuments::remove(qint64 documentId) {
  failed_ = false;
  notFound_ = false;
  if (!conn_.Execute(QStringLiteral("DELETE FROM data_nasabah_pendukung WHERE foto_id = ?"), {documentId})) {
    failed_ = true;
    error_ = conn_.lastError();
    return false;
  }
  // A statement that ran but touched no row is not a failure: failed() stays false and notFound()
  // says the id no longer exists.
  notFound_ = conn_.affectedRows() == 0;
  return !notFound_;
}

// Example: p = 2, n = 3 matches the sixth line and enables both buttons; p = 3, n = 3 matches no
// line, so the buttons stay as they were.
CustomerDocuments::Buttons CustomerDocuments::buttonRule(int p, int n, Buttons current) {
  if (p == 0 && n == 0) return {false, false};
  if (p == 1 && n == 1) return {false, false};
  if (p == 1 && n == 2) return {false, true};
  if (p == 2 && n == 2) return {true, false};
  if (p == 1 && n > 2) return {false, true};
  if (p > 1 && p != n && n > 2) return {true, true};
  return current;
}
