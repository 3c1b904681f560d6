#pragma once
// One service draws every record key: a prefix (office, kind, date, ...) followed by a
// zero-padded sequence, the largest number under the prefix plus one. Where writers of different
// widths share a prefix (widen = false), the number is one more than the largest value of the
// last `width` characters among all keys under the prefix, whatever their length: with the
// 3-digit key "010120240115007" on file the next 4-digit key is "0101202401155008".
//
// The draw runs inside the caller's open transaction, just before the insert: it reads the
// largest key under the prefix by a descending read of the key's index (one index lookup, so it
// costs the same on an empty table and on two million rows) and locks that entry, with the key of
// the number after it looked up and locked in the same statement (one trip), so a second
// clerk drawing on the same prefix waits for this transaction while clerks on other prefixes do
// not. Keys written by peers (the card side, the bank connector) sit in the same index and are
// seen. The table's unique key catches what a lock cannot (a cluster node, an empty prefix): the
// caller's insert then fails with a duplicate key or deadlock and the whole transaction runs
// again (see DbRetry.h, retryOnDuplicateKey).
//
// A posting's legs of the savings table are drawn by the same rules on the server, in the call
// that inserts them (PostingLeg, db/routines/04_transactions.sql, used by TransPosting::post): a
// change of the rules here is made there too; tests/ledger/posting_trips_test.cpp holds the two
// alike. A savings prefix that writers of other widths share (office, code 01 or 14, date) is
// not read key by key: its largest number of each width is a counter row on the server, which
// the draw reads and locks (PostingKeyShared, here and in PostingLeg) and every key written under
// the prefix raises (triggers of data_tabungan_trans), so such a draw too costs the same however
// many keys the day already holds.

#include <QString>

class DbConnection;

struct KeyDrawSpec {
  QString table;   // fixed text from the code, never input
  QString column;  // the key column (indexed, unique)
  QString prefix;  // everything before the sequence
  int width = 5;   // digits of the sequence
  // When the next number no longer fits the width: true continues with a wider number (one
  // more than the largest number after the prefix, of any width); false refuses. false marks a
  // prefix that another writer shares with another width: the number then counts every key
  // under the prefix, as above.
  bool widen = true;
};

struct KeyDraw {
  enum Status { Drawn, Full, Failed };
  Status status = Failed;
  QString key;        // prefix + sequence, when Drawn
  qint64 number = 0;  // the sequence drawn

  bool ok() const { return status == Drawn; }
};

// The refusal of a writer whose sequence is exhausted.
inline QString keyFullText() { return QStringLiteral("Nomor urut transaksi sudah penuh!"); }

// Draws the next key. Failed leaves the server's error on the connection.
KeyDraw drawKey(DbConnection& conn, const KeyDrawSpec& keyRule);

// "%", "_" and "\" of a text taken literally inside a LIKE pattern (with the default escape "\").
QString likeLiteral(const QString& text);
