#include "core/db/PostingEntry.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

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

void PostingEntry::renew() {
  key_ = drawKey();
  pending_ = false;
}

QString notKnownText(const QString& where) {
  QString text = QString::fromLatin1(kNotKnownHead) +
                 QStringLiteral(" Koneksi ke server database terputus saat menyimpan, dan belum dapat dipastikan "
                                "apakah data ini sudah tersimpan.");
  if (!where.isEmpty()) text += QStringLiteral(" Periksa di %1.").arg(where);
  text += QStringLiteral(
      " Bila diulang, tekan tombol yang sama tanpa mengubah isian: data yang sudah tersimpan tidak akan "
      "tersimpan dua kali.");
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
const QString kWrite = QStringLiteral("INSERT INTO set_entri (entri_kunci, entri_jenis, entri_hasil) VALUES (?, ?, ?)");
const QString kRead = QStringLiteral("SELECT entri_hasil FROM set_entri WHERE entri_kunci = ?");

// Reads what the key stands under: true when there is a row (result null: closed, nothing stood).
bool readEntry(DbConnection& conn, const QString& key, bool* there, QVariant* result) {
  DbRecordSource rs;
  if (!rs.Open(kRead, conn, {key})) return false;
  *there = !rs.AtEnd();
  if (*there) *result = rs.Value(QStringLiteral("entri_hasil"));
  rs.Close();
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
          if (fresh.Execute(kWrite, {key, kind, QVariant()})) {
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
