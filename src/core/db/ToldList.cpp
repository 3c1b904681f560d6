/*
 * Keeps each told list as a compact JSON array in a file named after the clerk's book file.
 * Reading it keeps only the lines learned today and the lines not yet shown, where "today" is
 * Clock::today() compared with each line's `at`. merge() joins the list in memory with the file's
 * list and prunes the result in the same way. The stoodToday lookups search one list, or every
 * list in a folder through eachList, for an outcome that stood today.
 */
#include "core/db/ToldList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "core/Clock.h"

namespace {
// This suffix both names the file in beside() and forms the scan pattern in eachList. Changing it
// leaves existing lists unfound.
const QString kSuffix = QStringLiteral(".diberitahu.json");

// Optional fields are left out when they are empty or invalid, and the stood fields are written
// only for an outcome that stood. fromJson reads any missing key back as empty or false.
QJsonObject toJson(const ToldOutcome& t) {
  QJsonObject o{{QStringLiteral("at"), t.at.toString(Qt::ISODate)},
                {QStringLiteral("text"), t.text},
                {QStringLiteral("key"), t.key},
                {QStringLiteral("shown"), t.shown}};
  if (!t.clerk.isEmpty()) o.insert(QStringLiteral("clerk"), t.clerk);
  if (t.since.isValid()) o.insert(QStringLiteral("since"), t.since.toString(Qt::ISODate));
  if (t.stood) {
    o.insert(QStringLiteral("stood"), true);
    o.insert(QStringLiteral("kind"), t.kind);
    o.insert(QStringLiteral("digest"), t.digest);
    o.insert(QStringLiteral("any"), t.any);
    o.insert(QStringLiteral("result"), t.result);
    o.insert(QStringLiteral("label"), t.label);
  }
  return o;
}

ToldOutcome fromJson(const QJsonObject& o) {
  ToldOutcome t;
  t.at = QDateTime::fromString(o.value(QStringLiteral("at")).toString(), Qt::ISODate);
  t.text = o.value(QStringLiteral("text")).toString();
  t.key = o.value(QStringLiteral("key")).toString();
  // a list kept by an older version holds only what its notice had shown
  t.shown = o.value(QStringLiteral("shown")).toBool(true);
  t.clerk = o.value(QStringLiteral("clerk")).toString();
  t.since = QDateTime::fromString(o.value(QStringLiteral("since")).toString(), Qt::ISODate);
  t.stood = o.value(QStringLiteral("stood")).toBool(false);
  t.kind = o.value(QStringLiteral("kind")).toString();
  t.digest = o.value(QStringLiteral("digest")).toString();
  t.any = o.value(QStringLiteral("any")).toString();
  t.result = o.value(QStringLiteral("result")).toString();
  t.label = o.value(QStringLiteral("label")).toString();
  return t;
}

// The day is taken from `at` (when the outcome was learned), not from `since`.
bool stoodTodayAs(const ToldOutcome& t, const QDate& today) { return t.stood && t.at.date() == today; }

// Every told list of the folder, read (one that cannot be read is passed over: the book that owns
// it says so at its sign-in).
template <typename Each>
void eachList(const QString& folder, Each each) {
  // The scan covers the top level of the folder only, with no subfolders. It stops as soon as
  // `each` returns true.
  for (QDirIterator it(folder, {QLatin1Char('*') + kSuffix}, QDir::Files); it.hasNext();) {
    QList<ToldOutcome> list;
    if (ToldList::read(it.next(), &list) && each(list)) return;
  }
}
}  // namespace

// For example, "/d/a.b.db" gives "/d/a.b.diberitahu.json", because only the last suffix is
// dropped. An empty book name gives an empty name, which read() treats as an empty list.
QString ToldList::beside(const QString& bookFile) {
  if (bookFile.isEmpty()) return {};
  const QFileInfo book(bookFile);
  return book.dir().filePath(book.completeBaseName() + kSuffix);
}

bool ToldList::read(const QString& file, QList<ToldOutcome>* list) {
  // The list is cleared first, so a false return always leaves it empty.
  list->clear();
  if (file.isEmpty()) return true;
  QFile f(file);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) return false;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
  // A non-array document fails the whole read. An element that is not an object reads with empty
  // text and is skipped.
  if (error.error != QJsonParseError::NoError || !doc.isArray()) return false;
  const QDate today = Clock::today();
  for (const QJsonValue& v : doc.array()) {
    const ToldOutcome t = fromJson(v.toObject());
    if (t.text.isEmpty()) continue;
    // Shown lines from earlier days are dropped. Unshown lines are kept whatever their day.
    if (t.at.date() == today || !t.shown) list->append(t);
  }
  return true;
}

QByteArray ToldList::bytes(const QList<ToldOutcome>& list) {
  QJsonArray a;
  for (const ToldOutcome& t : list) a.append(toJson(t));
  return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

void ToldList::merge(QList<ToldOutcome>* told, const QList<ToldOutcome>& onFile) {
  // each line's place by its key: a day's list of thousands is merged in one pass
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < told->size(); ++i)
    if (!told->at(i).key.isEmpty() && !at.contains(told->at(i).key)) at.insert(told->at(i).key, i);
  // A file line matches by key. A line without a key matches only a keyless line with the same
  // text and the same `at`.
  for (const ToldOutcome& t : onFile) {
    qsizetype same = -1;
    if (!t.key.isEmpty()) {
      same = at.value(t.key, -1);
    } else {
      const auto it = std::find_if(told->cbegin(), told->cend(), [&](const ToldOutcome& m) {
        return m.key.isEmpty() && m.text == t.text && m.at == t.at;
      });
      if (it != told->cend()) same = it - told->cbegin();
    }
    // A new keyed line is indexed at once, so a repeat of its key further on in `onFile` merges
    // into it. `shown` only ever turns from false to true.
    if (same < 0) {
      told->append(t);
      if (!t.key.isEmpty()) at.insert(t.key, told->size() - 1);
    } else if (t.shown && !told->at(same).shown) {
      (*told)[same].shown = true;
    }
  }
  // The sort is stable, so lines learned at the same time keep their order.
  std::stable_sort(told->begin(), told->end(), [](const ToldOutcome& a, const ToldOutcome& b) { return a.at < b.at; });
  const QDate today = Clock::today();
  // Shown lines from earlier days are dropped, as in read().
  told->removeIf([&](const ToldOutcome& t) { return t.shown && t.at.date() != today; });
}

std::optional<ToldOutcome> ToldList::stoodToday(const QList<ToldOutcome>& told, const QString& kind,
                                                const QString& digest, const QString& any) {
  const QDate today = Clock::today();
  // Walking from the end returns the last match in the list's order. A stored digest or `any` that
  // is empty never matches, so an empty argument cannot match an empty field.
  for (auto it = told.crbegin(); it != told.crend(); ++it) {
    if (!stoodTodayAs(*it, today) || it->kind != kind) continue;
    if ((!it->digest.isEmpty() && it->digest == digest) || (!it->any.isEmpty() && it->any == any)) return *it;
  }
  return std::nullopt;
}

std::optional<ToldOutcome> ToldList::stoodTodayAnywhere(const QString& folder, const QString& kind,
                                                        const QString& any) {
  std::optional<ToldOutcome> latest;
  eachList(folder, [&](const QList<ToldOutcome>& list) {
    // An empty digest limits the match to `any`. Returning false visits every list, and the match
    // with the latest `at` is kept.
    const std::optional<ToldOutcome> t = stoodToday(list, kind, QString(), any);
    if (t && (!latest || latest->at < t->at)) latest = t;
    return false;
  });
  return latest;
}

bool ToldList::clerkStoodToday(const QString& folder, const QString& clerk) {
  const QDate today = Clock::today();
  bool found = false;
  // The scan stops at the first list that holds a match.
  eachList(folder, [&](const QList<ToldOutcome>& list) {
    // a line kept by an older version names no clerk: counted, so that the clerk is not left unwarned
    found = std::any_of(list.cbegin(), list.cend(), [&](const ToldOutcome& t) {
      return stoodTodayAs(t, today) && (t.clerk.isEmpty() || t.clerk == clerk);
    });
    return found;
  });
  return found;
}
