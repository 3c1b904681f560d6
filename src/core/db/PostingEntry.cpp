#include "core/db/PostingEntry.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

#include "core/Clock.h"
#include "core/Money.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/HostName.h"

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

namespace {
PostingEntry::StoodAgainQuestion& stoodAgainQuestion() {
  static PostingEntry::StoodAgainQuestion ask;
  return ask;
}
}  // namespace

void PostingEntry::setStoodAgainQuestion(StoodAgainQuestion ask) { stoodAgainQuestion() = std::move(ask); }

QString PostingEntry::stoodAgainText(const ToldOutcome& stood, const QString& label) {
  const QString what = !stood.label.isEmpty() ? stood.label : !label.isEmpty() ? label : stood.kind;
  // when the posting was made, as the notice's line names it (not when its outcome was learned,
  // which after a long cut is hours later)
  // (the entry's time is the computer's own, as the clerk's file keeps it; when it was learned, the
  // program's clock)
  const QDateTime at = stood.stoodAt();
  const QDate today = stood.since.isValid() ? QDate::currentDate() : Clock::today();
  const QString when = at.date() == today
                           ? QStringLiteral("hari ini pukul %1").arg(at.toString(QStringLiteral("HH:mm")))
                           : QStringLiteral("tanggal %1 pukul %2")
                                 .arg(at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("HH:mm")));
  return QStringLiteral(
             "%1 sudah tersimpan %2 (%3), setelah hasilnya sebelumnya belum diketahui.\n\n"
             "Data yang sama dimasukkan lagi. Apakah ini data baru yang memang harus disimpan lagi?")
      .arg(what, when, stood.result);
}

bool PostingEntry::enter(const QStringList& figures, const QString& label) {
  EntryBook& book = EntryBook::instance();
  const QString digest = book.digest(kind_, figures);
  const QString any = book.anyDigest(kind_, figures);
  parts_.clear();  // a run's parts not known are those of its last press
  if (pending_ && digest == digest_) return true;  // the same entry, still not known: the same key
  if (const std::optional<PendingEntry> kept = book.find(kind_, figures)) {
    // the clerk entered it before (here, in another window, before a restart): that entry
    digest_ = digest;
    any_ = any;
    label_ = label;
    key_ = kept->key;
    since_ = kept->since;
    pending_ = true;
    unverified_ = book.awaiting();
    return true;
  }
  unverified_ = false;
  const std::optional<ToldOutcome> stood = book.stoodToday(kind_, figures);
  if (digest == digest_ && !pending_ && (!stood || key_ == confirmed_)) {
    since_ = QDateTime::currentDateTime();  // pressed now
    return true;  // the same figures again: the key drawn for them stays
  }
  if (stood) {
    // it stood, and the clerk was told so: the same figures again are asked, "no" the default
    const StoodAgainQuestion& ask = stoodAgainQuestion();
    if (!ask || !ask(stoodAgainText(*stood, label))) {
      qCInfo(lcDb) << "the same figures as an entry that stood today were not posted again:" << kind_;
      return false;
    }
  }
  // a new entry (the clerk said so, when asked); the one this window held before, when not known,
  // stays in the clerk's book
  digest_ = digest;
  any_ = any;
  label_ = label;
  key_ = drawKey();
  pending_ = false;
  since_ = QDateTime::currentDateTime();
  if (stood) confirmed_ = key_;
  return true;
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
  // when it was pressed: the time it may have stood, whenever it is kept
  e.since = since_.isValid() ? since_ : QDateTime::currentDateTime();
  e.parts = parts_;
  e.any = any_;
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
               "program ditutup. Sebelum memasukkan data yang sama lagi, periksa dulu di %2 (dan di \"Hasil "
               "Penyimpanan\", F12) apakah sudah tersimpan.")
        .arg(what, entry.where().isEmpty() ? QStringLiteral("daftar data itu") : entry.where());
  return QStringLiteral(
             "Hasil penyimpanan %1 belum diketahui. Program mencatatnya dan akan memberi tahu hasilnya begitu server "
             "database menjawab (juga saat login berikutnya). Bila data yang sama dimasukkan lagi, data yang sudah "
             "tersimpan tidak akan tersimpan dua kali.")
      .arg(what);
}

PostingEntry* enterEntry(PostingEntry* given, std::optional<PostingEntry>& own, const QString& kind,
                         const QString& where, const QStringList& figures, const QString& label) {
  PostingEntry* e = given ? given : &own.emplace(kind, where);
  return e->enter(figures, label) ? e : nullptr;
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
    const QString list = where.isEmpty() ? QStringLiteral("daftar data itu") : where;
    return QString::fromLatin1(kNotKnownHead) +
           QStringLiteral(" Koneksi ke server database terputus saat menyimpan, dan belum dapat dipastikan apakah "
                          "data ini sudah tersimpan. Program TIDAK dapat mencatatnya di komputer ini: hasilnya "
                          "diberitahukan begitu server database menjawab selama program masih berjalan, tetapi tidak "
                          "sesudah program ditutup. Sebelum memasukkan data yang sama lagi, periksa dulu di %1 (dan di "
                          "\"Hasil Penyimpanan\", F12) apakah sudah tersimpan.")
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

void PostingEntry::noteStoodBefore(const QString& result) const {
  if (digest_.isEmpty()) return;  // a run's entry: its parts' marks keep a part from posting twice
  ToldOutcome t;
  t.at = Clock::now();
  t.since = since_;
  t.text = QStringLiteral("%1: sudah tersimpan (%2).").arg(label_.isEmpty() ? kind_ : label_, result);
  t.key = key_;
  t.shown = true;  // the press says it in its own box
  t.stood = true;
  t.kind = kind_;
  t.digest = digest_;
  t.any = any_;
  t.result = result;
  t.label = label_;
  EntryBook::instance().noteTold(t);
}

QString unverifiedText(const QString& label) {
  return QStringLiteral(
             "Data yang sama (%1) masih tercatat belum diketahui hasilnya, dan program belum dapat memastikan "
             "database yang dipakai sekarang karena server database belum menjawab. Data ini tidak disimpan. Tunggu "
             "sebentar lalu coba lagi: program memberi tahu hasil data yang tercatat itu begitu server database "
             "menjawab.")
      .arg(label.isEmpty() ? QStringLiteral("data ini") : label);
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
      if (entry.unverified() && k == entry.key()) {
        // found by its figures alone while the clerk's database is not known: it may stand on
        // another database, so nothing is posted as new until the book knows (the caller rolls
        // back, the key's row with it)
        return ServiceOutcome::refuse(unverifiedText(entry.label()));
      }
      if (written) *written = k;
      return {};
    }
    if (conn.lastErrorNumber() != DbErr::DuplicateKey) return ServiceOutcome::serverError(conn.lastError());
    const ServiceOutcome o = keyOnFile(conn, entry, &k);
    if (o.earlier || !o.ok()) return o;
  }
  return ServiceOutcome::serverError(conn.lastError());
}

ServiceOutcome keyOnFile(DbConnection& conn, PostingEntry& entry, QString* key) {
  bool there = false;
  QVariant was;
  if (!readEntry(conn, *key, &there, &was)) return ServiceOutcome::serverError(conn.lastError());
  if (there && !was.isNull()) {
    qCInfo(lcDb) << "the entry stood already:" << entry.kind();
    entry.noteStoodBefore(was.toString());
    ServiceOutcome o;
    o.earlier = true;
    o.message = was.toString();
    return o;
  }
  // Closed by a look-up: nothing stood under it. The entry goes on under a new key.
  if (*key == entry.key()) {
    entry.renew();
    *key = entry.key();
  } else {
    *key = PostingEntry::drawKey();
  }
  return {};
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
  entry->noteStoodBefore(o.message);
  entry->stood();
  return o;
}

bool openForLook(DbConnection& fresh, const DbConnection::OpenArgs& args, qint64 leftMs) {
  // a name the resolver does not answer in time is a server not reached this time
  if (!HostName::answers(args.host, int(qBound<qint64>(qint64(100), leftMs, qint64(3000))))) {
    fresh.setLastError(QStringLiteral("the server's host name was not resolved in time"));
    return false;
  }
  DbConnection::OpenArgs a = args;
  a.options.connectTimeout = int(qBound<qint64>(1, (leftMs + 999) / 1000, qint64(10)));
  // the look's own waits (a row the lost posting still holds) end within what is left
  a.options.lockWait = int(qBound<qint64>(1, leftMs / 1000, qint64(a.options.lockWait)));
  fresh.Open(a);
  return fresh.isOpen() && fresh.catchUp();
}

EntryLook lookEntry(const DbConnection::OpenArgs& args, const QString& key, const QString& kind,
                    QDeadlineTimer deadline) {
  // every connect, statement and close of the look ends by its deadline
  DbAction within{int(qMax<qint64>(0, deadline.remainingTime()))};
  int tries = 0;
  for (;;) {
    ++tries;
    const qint64 left = deadline.remainingTime();
    if (left <= 0 && tries > 1) break;
    {
      StatementBound bound(int(qMax<qint64>(1000, left)));
      DbConnection fresh;
      if (openForLook(fresh, args, left)) {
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

namespace {
// The key as the server's routines take it (olvenix_entri_sah): 32 lowercase hexadecimal digits, a
// part's number after a dash.
bool wellFormed(const QString& key) {
  static const QRegularExpression re(QStringLiteral("^[0-9a-f]{32}(-[0-9]{1,9})?$"));
  return re.match(key).hasMatch();
}

// How many keys one statement asks about.
constexpr int kKeysAStatement = 500;

// What the server holds of each key in `keys` (one statement for up to kKeysAStatement keys): a key
// with no row is absent from `held`; a closed key has a null result. False when a statement failed.
bool readEntries(DbConnection& conn, const QStringList& keys, QHash<QString, QVariant>* held) {
  for (qsizetype from = 0; from < keys.size(); from += kKeysAStatement) {
    const QStringList some = keys.mid(from, kKeysAStatement);
    // each row numbered by the statement's own text (the keys themselves are bound)
    QString sql;
    QVariantList params;
    for (qsizetype i = 0; i < some.size(); ++i) {
      sql += i == 0 ? QStringLiteral("SELECT 0 AS n, olvenix_entri(?) AS e")
                    : QStringLiteral(" UNION ALL SELECT %1, olvenix_entri(?)").arg(i);
      params << some[i];
    }
    DbRecordSource rs;
    if (!rs.Open(sql, conn, params)) return false;
    for (; !rs.AtEnd(); rs.MoveNext()) {
      const QVariant v = rs.Value(QStringLiteral("e"));
      const QString text = v.toString();
      const qsizetype i = rs.Value(QStringLiteral("n")).toLongLong();
      if (v.isNull() || text.isEmpty() || i < 0 || i >= some.size()) continue;
      held->insert(some[i], text.startsWith(QLatin1Char('+')) ? QVariant(text.mid(1)) : QVariant());
    }
    rs.Close();
  }
  return true;
}
}  // namespace

QList<EntryFound> lookEntries(const DbConnection::OpenArgs& args, const QList<EntryJob>& jobs,
                              QDeadlineTimer deadline) {
  // every connect, statement and close of the look ends by its deadline
  DbAction within{int(qMax<qint64>(0, deadline.remainingTime()))};
  QList<EntryFound> found;
  QHash<QString, QString> kindOf;  // every key to look at, and its entry's kind
  const QDateTime tooOld = QDateTime::currentDateTime().addDays(-EntryBook::kConfirmDays);
  for (const EntryJob& j : jobs) {
    EntryFound f;
    f.key = j.key;
    const QStringList keys = j.parts.isEmpty() ? QStringList{j.key} : j.parts;
    const bool old = j.since.isValid() && j.since < tooOld;
    if (old || !std::all_of(keys.cbegin(), keys.cend(), wellFormed)) {
      f.state = EntryFound::CannotConfirm;
    } else {
      for (const QString& k : keys) kindOf.insert(k, j.kind);
    }
    found << f;
  }
  QHash<QString, QVariant> held;  // what the server holds of each key told so far
  QStringList todo = kindOf.keys();
  for (int tries = 1; !todo.isEmpty(); ++tries) {
    const qint64 left = deadline.remainingTime();
    if (left <= 0 && tries > 1) break;
    {
      StatementBound bound(int(qMax<qint64>(1000, left)));
      NoReopen once;
      DbConnection fresh;
      if (openForLook(fresh, args, left) && readEntries(fresh, todo, &held)) {
        // not there now: closed with an empty row, so that the posting cannot stand later
        QStringList again;
        for (const QString& k : todo) {
          if (held.contains(k)) continue;
          if (deadline.hasExpired()) break;  // the round ends by its deadline; the rest next time
          if (fresh.Execute(QStringLiteral("CALL olvenix_entri_tutup(?, ?)"), {k, kindOf.value(k)})) {
            held.insert(k, QVariant());
          } else if (fresh.lastErrorNumber() == DbErr::DuplicateKey) {
            again << k;  // it came meanwhile: read again
          } else {
            break;  // held, or no answer: look again
          }
        }
        if (!again.isEmpty()) readEntries(fresh, again, &held);
      } else {
        qCInfo(lcDb) << "the entries' look-up could not tell:" << fresh.lastErrorNumber() << fresh.lastError();
      }
      fresh.Close(QDeadlineTimer(500));
    }
    todo.removeIf([&](const QString& k) { return held.contains(k); });
    if (todo.isEmpty() || deadline.remainingTime() <= 0) break;
    QThread::msleep(static_cast<unsigned long>(qMin<qint64>(500, deadline.remainingTime())));
  }
  for (qsizetype i = 0; i < found.size(); ++i) {
    EntryFound& f = found[i];
    if (f.state == EntryFound::CannotConfirm) continue;
    const EntryJob& j = jobs[i];
    const QStringList keys = j.parts.isEmpty() ? QStringList{j.key} : j.parts;
    if (!std::all_of(keys.cbegin(), keys.cend(), [&](const QString& k) { return held.contains(k); })) continue;
    if (j.parts.isEmpty()) {
      const QVariant v = held.value(j.key);
      f.state = v.isNull() ? EntryFound::NotThere : EntryFound::Stands;
      f.result = v.toString();
      continue;
    }
    f.state = EntryFound::Stands;
    for (const QString& k : keys) {
      const QVariant v = held.value(k);
      if (v.isNull())
        ++f.notThere;
      else
        f.stood << v.toString();
    }
  }
  return found;
}
