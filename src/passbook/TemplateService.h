#pragma once
// Print templates: the named layout values of the printouts in set_template, one set per kind
// ("Tabungan", "Kredit"). Distances in twips, font sizes in points, line counts in lines.

#include <QHash>
#include <QList>
#include <QString>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

// One value of a template as its editor shows it.
struct TemplateKey {
  QString group;       // the editor's group heading
  QString key;         // template_nama; the editor's control is "txt" / "chk" + key
  QString caption;     // the label beside the control
  bool check = false;  // a check box ("0" / "1") rather than a number box
};

namespace Templates {

inline const char* const kTabungan = "Tabungan";
inline const char* const kKredit = "Kredit";

// The keys of a kind in the editor's control order (44 for "Tabungan", 27 for "Kredit").
const QList<TemplateKey>& keys(const QString& kind);

// The stored values of a kind, key -> value (the last row of a key wins).
Result<QHash<QString, QString>> load(DbConnection& conn, const QString& kind);

// Replaces the whole set of a kind by the given (key, value) pairs in one transaction: a failure
// leaves the previous set as it was. Values are stored trimmed; the other kind is not touched.
ServiceOutcome save(DbConnection& conn, const QString& kind, const QList<QPair<QString, QString>>& values);

}  // namespace Templates

// Values of one kind as the printouts apply them: a missing key, or a value that does not read
// as a number, gives the fallback.
class TemplateValues {
public:
  TemplateValues() = default;
  explicit TemplateValues(QHash<QString, QString> values) : values_(std::move(values)) {}
  bool has(const QString& key) const { return values_.contains(key); }
  QString text(const QString& key) const { return values_.value(key); }
  // The value as a whole number (a decimal is rounded); ok tells whether it read as one.
  int number(const QString& key, int fallback = 0, bool* ok = nullptr) const;
  double decimal(const QString& key, double fallback = 0, bool* ok = nullptr) const;

private:
  QHash<QString, QString> values_;
};
