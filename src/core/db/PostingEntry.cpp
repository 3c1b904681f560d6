#include "core/db/PostingEntry.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

#include "core/Money.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

PostingEntry::PostingEntry(QString kind, QString where)
    : kind_(std::move(kind)), where_(std::move(where)), key_(drawKey()) {}

QString PostingEntry::drawKey() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words, 4);
  QString key;
  for (quint32 w : words) key += QStringLiteral("%1").arg(w, 8, 16, QLatin1Char('0'));
  return key;
}

QString PostingEntry::partKey(int part) const { return key_ + QStringLiteral("-%1").arg(part); }

void PostingEntry::enter(const QStringList& figures, const QString& label) {
  EntryBook& book = EntryBook::instance();
  const QString digest = book.digest(kind_, figures);
  parts_.clear();  // a run's parts not known are those of its last press
  if (pending_ && digest == digest_) return;  // the same entry, still not known: the same key
  if (const std::optional<PendingEntry> kept = book.find(kind_, figures)) {
    // the clerk entered it before (here, in another window, before a restart): that entry
    digest_ = kept->digest;
    label_ = label;
    key_ = kept->key;
    pending_ = true;
    return;
  }
  if (digest == digest_ && !pending_) return;  // the same figures again: the key drawn for them stays
  // a new entry; the one this window held before, when not known, stays in the clerk's book
  digest_ = digest;
  label_ = label;
  key_ = drawKey();
  pending_ = false;
}

void PostingEntry::renew() {
  if (pending_ || !digest_.isEmpty()) EntryBook::instance().forget(key_);
  key_ = drawKey();
  pending_ = false;
  parts_.clear();
}

void PostingEntry::partNotKnown(int part) {
  const QString key = partKey(part);
  if (!parts_.contains(key)) parts_ << key;
}

std::optional<PendingEntry> PostingEntry::asPending() const {
  if (digest_.isEmpty()) return std::nullopt;  // a run's entry: its parts' marks keep a part from posting twice
  PendingEntry e;
  e.key = key_;
  e.kind = kind_;
  e.where = where_;
  e.label = label_;
  e.digest = digest_;
  e.since = QDateTime::currentDateTime();
  e.parts = parts_;
  return e;
}

void PostingEntry::notKnown() {
  pending_ = true;
  if (const std::optional<PendingEntry> e = asPending()) EntryBook::instance().keep(*e);
}

QString pendingOnCloseText(const PostingEntry& entry, bool kept) {
  QString what = entry.label().isEmpty() ? QStringLiteral("data ini") : entry.label();
  if (!kept)
    return QStringLiteral(
               "Hasil penyimpanan %1 belum diketahui. Program TIDAK dapat mencatatnya di komputer ini: hasilnya "
               "diberitahukan begitu server database menjawab selama program masih berjalan, tetapi tidak sesudah "
               "program ditutup. Sebelum memasukkan data yang sama lagi, periksa dulu di daftarnya apakah sudah "
               "tersimpan.")
        .arg(what);
  return QStringLiteral(
             "Hasil penyimpanan %1 belum diketahui. Program mencatatnya dan akan memberi tahu hasilnya begitu server "
             "database menjawab (juga saat login berikutnya). Bila data yang sama dimasukkan lagi, data yang sudah "
             "tersimpan tidak akan tersimpan dua kali.")
      .arg(what);
}

PostingEntry* enterEntry(PostingEntry* given, std::optional<PostingEntry>& own, const QString& kind,
                         const QString& where, const QStringList& figures, const QString& label) {
  PostingEntry* e = given ? given : &own.emplace(kind, where);
  e->enter(figures, label);
  return e;
}

QString entryAmount(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return QStringLiteral("0");
  bool ok = false;
  const Money m = Money::fromAmountText(t, &ok);
  return ok ? QString::number(m.cents()) : t;
}

QString notKnownText(const QString& where, bool kept) {
  if (!kept) {
    // Nothing outlives the program: the clerk looks before entering it again.
    const QString list = where.isEmpty() ? QStringLiteral("daftarnya") : where;
    return QString::fromLatin1(kNotKnownHead) +
           QStringLiteral(" Koneksi ke server database terputus saat menyimpan, dan belum dapat dipastikan apakah "
                          "data ini sudah tersimpan. Program TIDAK dapat mencatatnya di komputer ini: hasilnya "
                          "diberitahukan begitu server database menjawab selama program masih berjalan, tetapi tidak "
                          "sesudah program ditutup. Sebelum memasukkan data yang sama lagi, periksa dulu di %1 apakah "
                          "sudah tersimpan.")
               .arg(list);
  }
  // What the clerk can do from wherever they stand: wait to be told, or enter it again here or in
  // another window (the key follows the figures), or look it up where postings are listed.
  QString text = QString::fromLatin1(kNotKnownHead) +
                 QStringLiteral(" Koneksi ke server database terputus saat menyimpan, dan belum dapat dipastikan "
                                "apakah data ini sudah tersimpan. Program mencatatnya dan memberi tahu hasilnya begitu "
                                "server database menjawab. Data yang sama boleh dimasukkan lagi, di jendela ini atau "
                                "sesudah jendela ini ditutup: data yang sudah tersimpan tidak akan tersimpan dua kali.");
  if (!where.isEmpty()) text += QStringLiteral(" Hasilnya juga dapat dilihat di %1.").arg(where);
  return text;
}

QString notSavedAfterLossText() {
  return QStringLiteral(
      "Koneksi ke server database terputus saat menyimpan; data ini tidak tersimpan. Silakan ulangi.");
}

QString standsEarlierText(const QString& result) {
  return QStringLiteral("Data ini sudah tersimpan sebelumnya (%1); tidak disimpan dua kali.").arg(result);
}

namespace {
// The login reaches the keys only through the server's routines (db/routines/26_entries.sql).
const QString kWrite = QStringLiteral("CALL olvenix_entri_tulis(?, ?, ?)");
const QString kClose = QStringLiteral("CALL olvenix_entri_tutup(?, ?)");
const QString kRead = QStringLiteral("SELECT olvenix_entri(?) AS e");

// Reads what the key stands under: true when there is a row (result null: closed, nothing stood).
bool readEntry(DbConnection& conn, const QString& key, bool* there, QVariant* result) {
  DbRecordSource rs;
  if (!rs.Open(kRead, conn, {key})) return false;
  const QVariant v = rs.AtEnd() ? QVariant() : rs.Value(QStringLiteral("e"));
  rs.Close();
  const QString text = v.toString();
  *there = !v.isNull() && !text.isEmpty();
  if (*there) *result = text.startsWith(QLatin1Char('+')) ? QVariant(text.mid(1)) : QVariant();
  return true;
}
}  // namespace

ServiceOutcome writeEntry(DbConnection& conn, PostingEntry& entry, const QString& key, const QString& result,
                          QString* written) {
  QString k = key;
  for (int round = 0; round < 3; ++round) {
    if (conn.runKept(kWrite, {k, entry.kind(), result.left(500)})) {
      if (written) *written = k;
      return {};
    }
    if (conn.lastErrorNumber() != DbErr::DuplicateKey) return ServiceOutcome::serverError(conn.lastError());
    bool there = false;
    QVariant was;
    if (!readEntry(conn, k, &there, &was)) return ServiceOutcome::serverError(conn.lastError());
    if (there && !was.isNull()) {
      qCInfo(lcDb) << "the entry stood already:" << entry.kind();
      ServiceOutcome o;
      o.earlier = true;
      o.message = was.toString();
      return o;
    }
    // Closed by a look-up: nothing stood under it. The entry goes on under a new key.
    if (k == entry.key()) {
      entry.renew();
      k = entry.key();
    } else {
      k = PostingEntry::drawKey();
    }
  }
  return ServiceOutcome::serverError(conn.lastError());
}

ServiceOutcome earlierEntry(DbConnection& conn, PostingEntry* entry) {
  if (!entry || !entry->pending()) return {};
  bool there = false;
  QVariant was;
  if (!readEntry(conn, entry->key(), &there, &was)) return ServiceOutcome::serverError(conn.lastError());
  if (!there || was.isNull()) return {};
  ServiceOutcome o;
  o.earlier = true;
  o.message = was.toString();
  entry->stood();
  return o;
}

EntryLook lookEntry(const DbConnection::OpenArgs& args, const QString& key, const QString& kind,
                    QDeadlineTimer deadline) {
  int tries = 0;
  for (;;) {
    ++tries;
    const qint64 left = deadline.remainingTime();
    if (left <= 0 && tries > 1) break;
    {
      DbConnection::OpenArgs a = args;
      a.options.connectTimeout = int(qBound<qint64>(1, (left + 999) / 1000, qint64(10)));
      // the look's own waits (a row the lost posting still holds) end within what is left
      a.options.lockWait = int(qBound<qint64>(1, left / 1000, qint64(a.options.lockWait)));
      StatementBound bound(int(qMax<qint64>(1000, left)));
      DbConnection fresh;
      fresh.Open(a);
      if (fresh.isOpen() && fresh.catchUp()) {
        for (int round = 0; round < 3; ++round) {
          bool there = false;
          QVariant was;
          if (!readEntry(fresh, key, &there, &was)) break;
          if (there) {
            fresh.Close(QDeadlineTimer(500));
            if (was.isNull()) return {EntryLook::NotThere, {}};
            return {EntryLook::Stands, was.toString()};
          }
          // Not there now: closed with an empty row, so that the posting cannot stand later.
          if (fresh.Execute(kClose, {key, kind})) {
            fresh.Close(QDeadlineTimer(500));
            return {EntryLook::NotThere, {}};
          }
          if (fresh.lastErrorNumber() != DbErr::DuplicateKey) break;  // held, or no answer: look again
        }
      }
      qCInfo(lcDb) << "an entry's look-up could not tell:" << fresh.lastErrorNumber() << fresh.lastError();
      fresh.Close(QDeadlineTimer(500));
    }
    if (deadline.remainingTime() <= 0) break;
    QThread::msleep(static_cast<unsigned long>(qMin<qint64>(500, deadline.remainingTime())));
  }
  return {EntryLook::NotKnown, {}};
}
