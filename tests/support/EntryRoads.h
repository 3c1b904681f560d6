#pragma once
// The four ways a clerk meets an entry whose outcome is not known again, walked over a road: the
// first press's commit answer lost past the look (not known, though it stood), then
//   SameAgain  the same figures pressed again in the same window: found, nothing written twice;
//   Another    other figures (the next student, a correction): written as their own, and the
//              first figures after them still found;
//   NewWindow  the window gone, the same figures in a new one: found;
//   Restart    the program ended and started (the clerk's book closed and opened from its file):
//              the outcome told once with what it stands under, the same figures (the service's
//              own entry) found.
// Each road says how it presses, what the database counts of it and what the first entry stands
// under; the test arms the cut and waits for the network.

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/ServiceOutcome.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/db/PostingEntry.h"

namespace EntryRoads {

enum class Case { SameAgain, Another, NewWindow, Restart };
inline const char* nameOf(Case c) {
  switch (c) {
    case Case::SameAgain:
      return "(a) the same entry again";
    case Case::Another:
      return "(b) another entry";
    case Case::NewWindow:
      return "(c) a new window";
    case Case::Restart:
      return "(d) the program started again";
  }
  return "";
}

struct Road {
  const char* name;
  QString kind, where;
  // A clean slate for the road (rows, what the first press needs).
  std::function<void()> reset;
  // Presses the road with the first entry's figures (0) or another entry's (1), under `entry`
  // (nullptr: the service's own).
  std::function<ServiceOutcome(PostingEntry* entry, int figures)> press;
  // What the clerk did before pressing (rows staged for a create), never under the cut. Optional.
  std::function<void(int figures)> prepare = {};
  // What the road wrote, as the database counts it (rows, money), after the first entry and after
  // both.
  std::function<qint64()> written;
  qint64 once = 1, twice = 2;
  // What the first entry stands under, as the database has it (what "sudah tersimpan" names).
  std::function<QString()> standsUnder;
  // What the first entry wrote, row by row (its ids): unchanged by a press that finds it. Optional.
  std::function<QString()> fingerprint = {};
};

// How the test loses the first press's answer and waits for the network to come back.
struct Loss {
  std::function<void()> arm;
  std::function<void()> waitBack;
  int boundMs = 4000;
};

// Where the clerk's book is kept: the signed-in clerk, the server and the file that outlives the
// program.
struct Book {
  QString clerk, server, file;
};

inline ServiceOutcome press(const Road& road, PostingEntry* entry, int figures) {
  if (road.prepare) road.prepare(figures);
  return road.press(entry, figures);
}

inline void expectFound(const ServiceOutcome& o, const Road& road) {
  EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
  EXPECT_TRUE(o.earlier) << o.message.toStdString();
  EXPECT_EQ(o.message, road.standsUnder());
}

// One case over one road.
inline void walk(Case c, const Road& road, const Loss& loss, const Book& place) {
  SCOPED_TRACE(road.name);
  SCOPED_TRACE(nameOf(c));
  EntryBook& book = EntryBook::instance();
  book.close();
  QFile::remove(place.file);
  QFile::remove(EntryBook::toldFileBeside(place.file));  // a day of its own
  road.reset();
  book.open(place.clerk, place.server, place.file);
  auto window = std::make_unique<PostingEntry>(road.kind, road.where);
  ServiceOutcome o;
  if (road.prepare) road.prepare(0);
  {
    StatementBound bound(loss.boundMs);
    loss.arm();
    o = road.press(window.get(), 0);
  }
  loss.waitBack();
  ASSERT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
  EXPECT_TRUE(o.message.startsWith(QLatin1String(kNotKnownHead)) && o.message.contains(road.where))
      << o.message.toStdString();
  EXPECT_TRUE(window->pending());
  // it stood, though the clerk could not be told
  EXPECT_EQ(road.written(), road.once);
  // the clerk's book keeps it, with what the clerk knows it by
  EXPECT_EQ(book.entries().size(), 1);
  for (const PendingEntry& e : book.entries()) EXPECT_FALSE(e.label.isEmpty());
  const QString firstKey = window->key();
  const QString firstRows = road.fingerprint ? road.fingerprint() : QString();

  switch (c) {
    case Case::SameAgain:
      expectFound(press(road, window.get(), 0), road);
      EXPECT_FALSE(window->pending());
      EXPECT_TRUE(book.entries().isEmpty());
      EXPECT_EQ(road.written(), road.once);
      break;
    case Case::Another: {
      const ServiceOutcome other = press(road, window.get(), 1);
      EXPECT_EQ(other.kind, ServiceOutcome::Done) << other.message.toStdString();
      EXPECT_FALSE(other.earlier) << other.message.toStdString();
      EXPECT_EQ(road.written(), road.twice);
      // the first entry is still the clerk's, not known
      EXPECT_EQ(book.entries().size(), 1);
      if (!book.entries().isEmpty()) {
        EXPECT_EQ(book.entries().front().key, firstKey);
      }
      // and its figures again find it
      expectFound(press(road, window.get(), 0), road);
      EXPECT_EQ(road.written(), road.twice);
      break;
    }
    case Case::NewWindow: {
      window.reset();
      PostingEntry again(road.kind, road.where);
      expectFound(press(road, &again, 0), road);
      EXPECT_EQ(road.written(), road.once);
      break;
    }
    case Case::Restart: {
      window.reset();
      book.close();
      book.open(place.clerk, place.server, place.file);
      EXPECT_EQ(book.entries().size(), 1);
      const QStringList lines = book.resolve(KoneksiUtama().openArgs(), QDeadlineTimer(10000));
      EXPECT_EQ(lines.size(), 1);
      for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QStringLiteral("sudah tersimpan (%1)").arg(road.standsUnder())))
            << line.toStdString();
      EXPECT_FALSE(book.hasUntold());
      if (road.fingerprint) {
        EXPECT_EQ(road.fingerprint(), firstRows);
      }
      // told "it stood": the same figures in a window ask first, naming what stood, and "Tidak"
      // posts nothing
      QStringList asked;
      PostingEntry::setStoodAgainQuestion([&](const QString& text) {
        asked << text;
        return false;
      });
      PostingEntry another(road.kind, road.where);
      const ServiceOutcome declined = press(road, &another, 0);
      EXPECT_EQ(declined.kind, ServiceOutcome::Declined) << declined.message.toStdString();
      ASSERT_EQ(asked.size(), 1);
      EXPECT_TRUE(asked[0].contains(road.standsUnder())) << asked[0].toStdString();
      EXPECT_EQ(road.written(), road.once);
      PostingEntry::setStoodAgainQuestion(nullptr);
      // never met under the first entry's key, with no question to ask either
      const ServiceOutcome next = press(road, nullptr, 0);
      EXPECT_FALSE(next.earlier) << next.message.toStdString();
      break;
    }
  }
  if (c != Case::Another && c != Case::Restart && road.fingerprint) {
    EXPECT_EQ(road.fingerprint(), firstRows);
  }
  book.close();
}

}  // namespace EntryRoads
