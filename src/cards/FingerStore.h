#pragma once
// The stored fingerprint templates: one per account in data_tabungan_finger, and the template
// the fingerprint window holds while the program runs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/ServiceOutcome.h"

class DbConnection;

namespace FingerStore {

// Replaces the account's template by `templ` in one transaction: afterwards exactly one row
// carries the account. An empty account is refused ("Kode belum diisi!").
ServiceOutcome setTemplate(DbConnection& conn, const QString& rekening, const QByteArray& templ);

// Every stored template in the server's order, read by one query and kept until a template is
// stored again (here or announced by another window). generation() changes with the content.
struct Gallery {
  QStringList kode;
  QList<QByteArray> templates;
  quint64 generation = 0;
};
// The cached gallery, read first when there is none; false with the server's text on failure.
bool gallery(DbConnection& conn, Gallery* out, QString* error = nullptr);
// Reads the gallery again at its next use.
void invalidate();
// How many times the gallery was read from the server (for the benchmark).
int loads();

// The template the fingerprint window holds: none until the first enrolment or file read; it
// outlives the window.
std::optional<QByteArray>& held();

}  // namespace FingerStore
