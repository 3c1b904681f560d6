#include "core/ui/BoxLength.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"

namespace {
Q_LOGGING_CATEGORY(lcBoxLength, "olvenix.boxlength")

const char* const kLimitProperty = "olvenixCharLimit";

// Keeps one box within its limit. Only the clerk's edits are held to it: a text set by the
// program stays as it is.
class Limiter : public QObject {
public:
  Limiter(QLineEdit* box, int limit) : QObject(box), box_(box), limit_(limit) {
    allowed_ = qMax(limit_, BoxLength::characters(box->text()));
    // An edit emits textEdited and then textChanged; a text set by the program only textChanged.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& t) {
      editing_ = true;
      edited(t);
    });
    connect(box, &QLineEdit::textChanged, this, [this](const QString& t) {
      if (fixing_) return;
      if (editing_) {
        editing_ = false;
        return;
      }
      allowed_ = qMax(limit_, BoxLength::characters(t));  // set by the program: kept whole
    });
  }
  void setLimit(int limit) {
    limit_ = limit;
    allowed_ = qMax(limit_, BoxLength::characters(box_ ? box_->text() : QString()));
  }

private:
  void edited(const QString& text) {
    const int n = BoxLength::characters(text);
    // A stored text longer than the limit may be shortened, never lengthened.
    if (limit_ <= 0 || n <= allowed_) return;
    const int cursor = box_->cursorPosition();
    const QString cut = cutAtCursor(text, cursor, n - allowed_);
    fixing_ = true;
    box_->setText(cut);
    fixing_ = false;
    box_->setCursorPosition(qBound(0, cursor - int(text.size() - cut.size()), int(cut.size())));
  }
  // Takes the excess characters out just before the cursor (what was typed or pasted last),
  // never half of a surrogate pair.
  static QString cutAtCursor(const QString& text, int cursor, int excess) {
    int end = qBound(0, cursor, int(text.size()));
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate()) ++end;
    int start = end;
    for (int removed = 0; removed < excess && start > 0; ++removed) {
      --start;
      if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) --start;
    }
    QString out = text.left(start) + text.mid(end);
    // Nothing typed before the cursor to take out: the end goes.
    if (BoxLength::characters(out) > BoxLength::characters(text) - excess)
      out = BoxLength::firstCharacters(out, BoxLength::characters(text) - excess);
    return out;
  }

  QPointer<QLineEdit> box_;
  int limit_;
  int allowed_ = 0;
  bool editing_ = false;
  bool fixing_ = false;
};
}  // namespace

namespace BoxLength {

int characters(const QString& text) {
  int n = 0;
  for (int i = 0; i < text.size(); ++i, ++n)
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
  return n;
}

QString firstCharacters(const QString& text, int limit) {
  int i = 0;
  for (int n = 0; i < text.size() && n < limit; ++n, ++i)
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
  return text.left(i);
}

void limit(QLineEdit* box, int limit) {
  if (!box) return;
  box->setProperty(kLimitProperty, limit > 0 ? limit : 0);
  for (QObject* child : box->children())
    if (auto* l = dynamic_cast<Limiter*>(child)) {
      l->setLimit(limit);
      return;
    }
  if (limit > 0) new Limiter(box, limit);
}

int limitOf(const QLineEdit* box) { return box ? box->property(kLimitProperty).toInt() : 0; }

QHash<QString, int> columnLengths(DbConnection& conn, const QString& table) {
  static QMutex mutex;
  static QHash<QString, QHash<QString, int>> known;
  {
    QMutexLocker lock(&mutex);
    auto it = known.constFind(table);
    if (it != known.constEnd()) return *it;
  }
  QHash<QString, int> lengths;
  DbRecordSource rs;
  if (!rs.Open(
          QStringLiteral("SELECT column_name AS c, character_maximum_length AS n FROM information_schema.columns "
                         "WHERE table_schema = DATABASE() AND table_name = ? AND character_maximum_length IS NOT NULL"),
          conn, {table})) {
    qCWarning(lcBoxLength) << "column lengths of" << table << "not read:" << rs.lastError();
    return lengths;
  }
  for (; !rs.AtEnd(); rs.MoveNext()) lengths.insert(rs.text(QStringLiteral("c")), int(rs.integer(QStringLiteral("n"))));
  rs.Close();
  if (!lengths.isEmpty()) {
    QMutexLocker lock(&mutex);
    known.insert(table, lengths);
  }
  return lengths;
}

void fitToColumns(DbConnection& conn, const QString& table,
                  std::initializer_list<std::pair<QLineEdit*, const char*>> boxes) {
  const QHash<QString, int> lengths = columnLengths(conn, table);
  for (const auto& [box, column] : boxes) {
    const int n = lengths.value(QLatin1String(column), 0);
    if (n > 0)
      limit(box, n);
    else if (!lengths.isEmpty())
      qCWarning(lcBoxLength) << "no column" << column << "in" << table;
  }
}

}  // namespace BoxLength
