#pragma once
// The told list: what the clerk was told of the entries whose outcome was not known (EntryBook),
// kept beside the clerk's file of a database ("<file>.diberitahu.json", readable by that user of
// the computer only): the day's outcomes and any not shown yet, in the order learned. An outcome
// that stood keeps its road and figures (digests) and what it stands under, so that the same
// figures again the same day ask first.
//
// The list reads the same whether or not the clerk's database is known: while the sign-in cannot
// read which database it is on, the clerk's outcomes that stood today are found in every told list
// of the clerk's folder by the digest of the clerk and the figures alone (ToldOutcome::any).

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the clerk was told of an entry whose outcome was not known.
struct ToldOutcome {
  QDateTime at;     // when it was learned
  QString text;     // what it was, and the number it stands under or that it was not saved
  QString key;      // the entry's key
  bool shown = false;  // the clerk had it before them (the notice showed it)
  QString clerk;    // whose outcome it is (empty in a list kept by an older version)
  QDateTime since;  // when the entry was pressed (the time its line names); invalid: not kept
  // An entry that stood: its road and figures (digests) and what it stands under, so that the same
  // figures again the same day ask first.
  bool stood = false;
  QString kind, digest, any, result, label;
  // When the posting stood as the clerk knows it: the entry's own time, else when it was learned.
  QDateTime stoodAt() const { return since.isValid() ? since : at; }
};

namespace ToldList {
// The told list kept beside a clerk's file of entries.
QString beside(const QString& bookFile);
// Reads `file` into `list`: today's outcomes and any not shown yet (none when it does not exist).
// False when it cannot be read (not readable, cut short, not what write() makes).
bool read(const QString& file, QList<ToldOutcome>* list);
// What write() puts in the file.
QByteArray bytes(const QList<ToldOutcome>& list);
// `told` merged with what its file holds (another program of the clerk learns and shows its own):
// a line shown by either is shown; in the order learned, today's and any not shown.
void merge(QList<ToldOutcome>* told, const QList<ToldOutcome>& onFile);
// The latest of `told` that stood today with the road `kind` and figures digested as `digest` (for
// the list's database) or `any` (for any database).
std::optional<ToldOutcome> stoodToday(const QList<ToldOutcome>& told, const QString& kind, const QString& digest,
                                      const QString& any);
// The same over every told list in `folder`: the clerk's outcomes that stood today for any database
// (found by `any`, which digests the clerk with the figures).
std::optional<ToldOutcome> stoodTodayAnywhere(const QString& folder, const QString& kind, const QString& any);
// Whether any told list in `folder` holds an outcome of `clerk`'s that stood today.
bool clerkStoodToday(const QString& folder, const QString& clerk);
}  // namespace ToldList
