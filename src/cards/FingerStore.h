#pragma once
// The stored fingerprint templates: one per account in data_tabungan_finger, and the template
// the fingerprint window holds while the program runs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

namespace FingerStore {

// Replaces the account's template by `templ` in one transaction: afterwards exactly one row
// carries the account. An empty account is refused ("Kode belum diisi!").
ServiceOutcome setTemplate(DbConnection& conn, const QString& rekening, const QByteArray& templ);

// Every stored template in the server's order, read by one query and kept while the stored
// templates stay as they were: each use first reads their stamp (one row, changed by the server
// whenever a template is written or deleted, at any desk) and reads them again when it moved.
// generation changes with the content.
struct Gallery {
  QStringList kode;
  QList<QByteArray> templates;
  quint64 generation = 0;
};
// The kept gallery, read again when there is none or the stamp moved.
Result<Gallery> gallery(DbConnection& conn);
// Whether the account still carries exactly that template (one row read).
Result<bool> isStored(DbConnection& conn, const QString& kode, const QByteArray& templ);
// Reads the gallery again at its next use.
void invalidate();
// How many times the gallery was read from the server (for the benchmark).
int loads();

// The template the fingerprint window holds: none until the first enrolment or file read; it
// outlives the window.
std::optional<QByteArray>& held();
// Holds the template (as held() gives it) and stores it as the account's one row (setTemplate).
ServiceOutcome holdAndStore(DbConnection& conn, const QString& rekening, const QByteArray& templ);

}  // namespace FingerStore
