#pragma once
// A posting's outcome is never guessed. Each entry a clerk posts (a deposit, a payment, a run's
// chunk, a customer's record) carries a key, written in `set_entri`, unique, in the posting's own
// transaction (runTransaction, TxOptions::entry), with what the entry stands under (its first
// key, a count). The login reaches the table only through the server's routines, one exact key
// at a time (db/routines/26_entries.sql).
// The key belongs to the entry and the clerk, not to the window: enter() makes the entry of what
// the clerk entered (the road and its figures). The same figures, while the outcome of an entry
// with them is not known yet, take that entry's key, in this window or any other, also after the
// window was closed or the program ended (the EntryBook keeps such entries for the signed-in
// clerk until their outcome is known and told); other figures, or the same figures once the
// outcome was told, are a new entry with a key of its own.
// When the answer to the commit is lost (a network that drops, a server that stops answering),
// lookEntry() asks on fresh connections, again and again within the action's bound, whether the
// key stands: "stands" (and under what), "not there" (certain: the look-up closes the key with a
// row of its own, so a commit still on its way can never stand after it), or "not known" (no
// look could tell). A second press of the same entry, a retry or a run again meets its key at
// the unique index: the first posting is found and said, nothing is posted twice.

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ServiceOutcome.h"
#include "core/db/DbConnection.h"
#include "core/db/EntryBook.h"

class PostingEntry {
public:
  // `kind`: what the entry is (a short word kept with the key, for the administrator's eye);
  // `where`: where the clerk sees whether it stood ("Daftar Transaksi Tabungan").
  explicit PostingEntry(QString kind, QString where = {});

  // What the clerk entered for this press: the road's figures (office, accounts, bill, amounts,
  // text, date: whatever makes it this entry) and how the clerk knows it ("Setoran 7.000 ke
  // 01.101.00012"), told with its outcome when that becomes known later. The same figures as an
  // entry of this clerk and road whose outcome is not known yet take that entry's key (pending:
  // the press first looks whether it stood); other figures are a new entry under a new key. A
  // window's own entry not known stays its entry for the same figures until a press of it knows
  // the outcome, also once the clerk's book told it and forgot it (the window still shows what
  // the clerk entered then); in any other window the same figures are then a new entry. The
  // clerk is the one signed in (EntryBook::signIn).
  // The same road and figures as an entry told "it stood" today (EntryBook::stoodToday) ask the
  // clerk first (stoodAgainQuestion): false when the clerk answered that it is not a new entry,
  // and the press posts nothing. While the clerk's database is not known yet, the same figures as
  // an entry of the clerk's kept for any database are found, and never posted as new (writeEntry).
  bool enter(const QStringList& figures, const QString& label);

  // Asked before the same road and figures as an entry told "it stood" today post again (the text
  // is stoodAgainText()): true posts them as a new entry. Installed by the program's window layer;
  // with none installed nothing is posted again.
  using StoodAgainQuestion = std::function<bool(const QString& text)>;
  static void setStoodAgainQuestion(StoodAgainQuestion ask);
  static QString stoodAgainText(const ToldOutcome& stood, const QString& label);
  // Whether the entry was found by its figures alone while the clerk's database was not known
  // (it may be another database's: it posts nothing until the book knows).
  bool unverified() const { return unverified_; }

  const QString& key() const { return key_; }
  const QString& kind() const { return kind_; }
  const QString& where() const { return where_; }
  const QString& label() const { return label_; }
  // The key of one part of a run (a chunk): the entry's key and the part's number.
  QString partKey(int part) const;

  // The outcome is known: the next entry gets a new key, and the clerk's book forgets this one.
  void renew();
  // A posting under the key stands (posted now or found from before); the next entry gets a new
  // key.
  void stood() { renew(); }
  // The last try under the key ended not known: the entry keeps its key, and the clerk's book
  // keeps it (an entry made by enter()) until its outcome is known.
  void notKnown();
  // A part of a run (partKey) ended not known: the clerk's book, keeping the run's entry, looks
  // that part up (a run writes its parts' keys, never its own). Said before notKnown().
  void partNotKnown(int part);
  bool pending() const { return pending_; }
  // What the clerk's book keeps of this entry (an entry made by enter(); nullopt otherwise).
  std::optional<PendingEntry> asPending() const;

  static QString drawKey();  // 32 hexadecimal digits, from the system's random source
  // A press found the entry standing from before (its answer was lost): the clerk is told so in
  // the press's own box, and the same figures again today ask first (EntryBook::stoodToday).
  void noteStoodBefore(const QString& result) const;

private:
  QString kind_, where_, key_, label_;
  QString digest_;  // of what enter() was given; empty before
  QString any_;     // the same, for any database (PendingEntry::any)
  QStringList parts_;  // a run's parts not known (partNotKnown)
  QString confirmed_;  // the key the clerk asked for after "it stood" (stoodAgainQuestion)
  QDateTime since_;    // when the entry under the key was pressed (the one kept: when it was kept)
  bool pending_ = false;
  bool unverified_ = false;
};

// What a window with an entry not known says before it closes (`kept`: the clerk's book keeps it
// in the clerk's file; EntryBook::keeps()).
QString pendingOnCloseText(const PostingEntry& entry, bool kept = true);

// What a look-up found.
struct EntryLook {
  enum State { Stands, NotThere, NotKnown };
  State state = NotKnown;
  QString result;  // Stands: what the entry stands under
};

// Looks on fresh connections (opened with `args`) until `deadline` whether the key stands; a look
// that cannot open, or whose statement fails, is tried again after a short pause. "Not there" is
// made certain before it is said: the look writes the key itself, empty, so that the posting
// that may still be on its way to the server meets it and cannot stand. Each connection's
// statements are bounded by what is left of the deadline.
EntryLook lookEntry(const DbConnection::OpenArgs& args, const QString& key, const QString& kind,
                    QDeadlineTimer deadline);

// Opens `fresh` for a look that must end within `leftMs` (its connect and lock waits bounded by it,
// the host name resolved within it, HostName) and makes a cluster node catch up. False when the
// server was not reached. The caller bounds the look's statements (StatementBound).
bool openForLook(DbConnection& fresh, const DbConnection::OpenArgs& args, qint64 leftMs);

// Looks many entries up at once on one fresh connection (opened with `args`; many keys in one
// statement), again until `deadline` while some cannot be told: each entry's key, or a run's parts'
// keys. A key not there is closed as lookEntry closes it. An entry older than
// EntryBook::kConfirmDays, or whose key the server would refuse, cannot be confirmed. Safe on any
// thread: it touches no book.
QList<EntryFound> lookEntries(const DbConnection::OpenArgs& args, const QList<EntryJob>& jobs,
                              QDeadlineTimer deadline);

// Inside the posting's transaction, right before its commit: writes the key with what the entry
// stands under. Done: written. Done with `earlier`: the key stood already (an earlier press whose
// answer was lost), `message` what it stands under; the caller rolls back and posts nothing. A key
// closed by a look-up (nothing stood under it) is given up for a new one (entry->renew()) and the
// write is made under the new key. Otherwise a ServerError with the connection's error kept.
// `written` (when given) takes the key the write was made under.
ServiceOutcome writeEntry(DbConnection& conn, PostingEntry& entry, const QString& key, const QString& result,
                          QString* written = nullptr);

// A key the server found on file already as it was written (the duplicate key): Done with `earlier`
// and what it stands under when a posting stands under it (an earlier press whose answer was
// lost); a key a look-up closed (nothing stood under it) is given up for a new one (`key` takes it;
// the entry's own key renewed), plain Done. A ServerError when it could not be read.
ServiceOutcome keyOnFile(DbConnection& conn, PostingEntry& entry, QString* key);

// Before the checks of a press whose entry's last try ended not known: a work whose checks would
// refuse what the first try did (the money it took, the number it used) finds the first try first.
// Done with `earlier` and what it stands under when its key stands (the entry then gets a new key);
// plain Done (the press goes on) when the entry is not pending, its key is not there or a look-up
// closed it; a ServerError when the read failed.
ServiceOutcome earlierEntry(DbConnection& conn, PostingEntry* entry);

// The entry a service's press goes under: the window's (`given`), or one of the call's own made in
// `own`; either made of the press's figures (PostingEntry::enter). nullptr when the clerk answered
// that the same figures as an entry that stood today are no new entry: the press posts nothing.
PostingEntry* enterEntry(PostingEntry* given, std::optional<PostingEntry>& own, const QString& kind,
                         const QString& where, const QStringList& figures, const QString& label);

// An amount box as an entry's figure: its cents whatever the box's dots ("7.000" and "7000" are one
// figure; an empty box is 0), the text as typed when it is no amount.
QString entryAmount(const QString& text);

// The program's words for an entry whose outcome is not known yet (`where`: where to see it;
// `kept`: the clerk's book keeps it in the clerk's file, EntryBook::keeps()).
QString notKnownText(const QString& where, bool kept = true);
// The program's words for a press whose figures match an entry kept for another database while the
// clerk's database is not known yet.
QString unverifiedText(const QString& label);
// The program's words for an entry the look-up found not saved after a lost answer.
QString notSavedAfterLossText();
// What the clerk reads when a press found its entry standing from before.
QString standsEarlierText(const QString& result);
