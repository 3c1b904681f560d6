#pragma once
// A posting's outcome is never guessed. Each entry a clerk posts (a deposit, a payment, a run's
// chunk, a customer's record) carries a key that its window draws and keeps until the outcome is
// known. The key is written in `set_entri`, unique, in the posting's own transaction
// (runTransaction, TxOptions::entry), with what the entry stands under (its first key, a count).
// When the answer to the commit is lost (a network that drops, a server that stops answering),
// lookEntry() asks on fresh connections, again and again within the action's bound, whether the
// key stands: "stands" (and under what), "not there" (certain: the look-up closes the key with a
// row of its own, so a commit still on its way can never stand after it), or "not known" (no
// look could tell). A second press of the same entry, a retry or a run again meets its key at
// the unique index: the first posting is found and said, nothing is posted twice.

#include <QDeadlineTimer>
#include <QString>

#include "core/ServiceOutcome.h"
#include "core/db/DbConnection.h"

class PostingEntry {
public:
  // `kind`: what the entry is (a short word kept with the key, for the administrator's eye);
  // `where`: where the clerk sees whether it stood ("Daftar Transaksi Tabungan").
  explicit PostingEntry(QString kind, QString where = {});

  const QString& key() const { return key_; }
  const QString& kind() const { return kind_; }
  const QString& where() const { return where_; }
  // The key of one part of a run (a chunk): the entry's key and the part's number.
  QString partKey(int part) const;

  // The outcome is known: the next entry of the window gets a new key.
  void renew();
  // A posting under the key stands (posted now or found from before); the window's next entry
  // gets a new key.
  void stood() { renew(); }
  // The last try under the key ended not known: the window keeps the key.
  void notKnown() { pending_ = true; }
  bool pending() const { return pending_; }

  static QString drawKey();  // 32 hexadecimal digits, from the system's random source

private:
  QString kind_, where_, key_;
  bool pending_ = false;
};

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

// Inside the posting's transaction, right before its commit: writes the key with what the entry
// stands under. Done: written. Done with `earlier`: the key stood already (an earlier press whose
// answer was lost), `message` what it stands under; the caller rolls back and posts nothing. A key
// closed by a look-up (nothing stood under it) is given up for a new one (entry->renew()) and the
// write is made under the new key. Otherwise a ServerError with the connection's error kept.
// `written` (when given) takes the key the write was made under.
ServiceOutcome writeEntry(DbConnection& conn, PostingEntry& entry, const QString& key, const QString& result,
                          QString* written = nullptr);

// Before the checks of a press whose entry's last try ended not known: a work whose checks would
// refuse what the first try did (the money it took, the number it used) finds the first try first.
// Done with `earlier` and what it stands under when its key stands (the entry then gets a new key);
// plain Done (the press goes on) when the entry is not pending, its key is not there or a look-up
// closed it; a ServerError when the read failed.
ServiceOutcome earlierEntry(DbConnection& conn, PostingEntry* entry);

// The program's words for an entry whose outcome is not known yet (`where`: where to see it).
QString notKnownText(const QString& where);
// The program's words for an entry the look-up found not saved after a lost answer.
QString notSavedAfterLossText();
// What the clerk reads when a press found its entry standing from before.
QString standsEarlierText(const QString& result);
