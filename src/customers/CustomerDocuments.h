#pragma once
// A customer's supporting documents (data_nasabah_pendukung): pictures stored as JPEG, numbered
// by the database in upload order, browsed one at a time by position (1 = the oldest).

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

class DbConnection;

struct CustomerDocument {
  qint64 id = 0;    // foto_id
  QByteArray jpeg;  // foto_file
};

class CustomerDocuments {
public:
  // Outer size of the document box (border included), in pixels.
  static constexpr QSize kBox{529, 321};

  explicit CustomerDocuments(DbConnection& conn) : conn_(conn) {}

  // Number of the customer's documents; -1 when the count failed.
  int count(const QString& customerId);
  // The document at a position (1 = the oldest); nullopt when there is none or the read failed
  // (failed() tells which).
  std::optional<CustomerDocument> at(const QString& customerId, int position);
  // Stores the fitted picture as a new document; returns its id, or 0 on failure.
  qint64 add(const QString& customerId, const QImage& fitted);
  // Deletes one document; false when nothing was deleted (notFound() tells whether the row was
  // already gone, otherwise the statement failed).
  bool remove(qint64 documentId);

  bool failed() const { return failed_; }
  bool notFound() const { return notFound_; }
  QString lastError() const { return error_; }

  // The step buttons after a tick of the window's timer: the first matching line of the rule
  // for position P and count N; any other pair keeps the buttons as they are.
  struct Buttons {
    bool backward = true;
    bool forward = true;
    bool operator==(const Buttons&) const = default;
  };
  static Buttons buttonRule(int position, int count, Buttons current);

private:
  DbConnection& conn_;
  bool failed_ = false;
  bool notFound_ = false;
  QString error_;
};
