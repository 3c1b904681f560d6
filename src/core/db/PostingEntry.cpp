#include "core/db/PostingEntry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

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
  if (const std::optional<PendingEntry> kept = book.find(kind_, digest)) {
    // the clerk entered it before (here, in another window, before a restart): that entry
    digest_ = digest;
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

QString pendingOnCloseText(const PostingEntry& entry) {
  QString what = entry.label().isEmpty() ? QStringLiteral("data ini") : entry.label();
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

QString notKnownText(const QString& where) {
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

namespace {
// A run's parts not known, each looked up: the run stands under what its parts that stood stand
// under (and says how many did not), is not there when none stood, not known while one is.
EntryLook lookParts(const DbConnection::OpenArgs& args, const QStringList& parts, const QString& kind,
                    QDeadlineTimer deadline) {
  QStringList stood;
  int notThere = 0;
  for (const QString& part : parts) {
    const EntryLook look = lookEntry(args, part, kind, deadline);
    if (look.state == EntryLook::NotKnown) return look;
    if (look.state == EntryLook::Stands)
      stood << look.result;
    else
      ++notThere;
  }
  if (stood.isEmpty()) return {EntryLook::NotThere, {}};
  QString result = stood.join(QStringLiteral(", "));
  if (notThere > 0) result += QStringLiteral("; %1 data lainnya tidak tersimpan").arg(notThere);
  return {EntryLook::Stands, result};
}
}  // namespace

// ---- the clerk's book of entries not known yet ----

EntryBook& EntryBook::instance() {
  static EntryBook book;
  return book;
}

QString EntryBook::serverOf(const DbConnection::OpenArgs& a) {
  const QString where = a.options.socket.isEmpty() ? QStringLiteral("%1:%2").arg(a.host).arg(a.port) : a.options.socket;
  return where + QLatin1Char('/') + a.database;
}

QString EntryBook::folder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::home().filePath(QStringLiteral(".local/share"));
  return QDir(base).filePath(QStringLiteral("olvenix/entri"));
}

QString EntryBook::fileFor(const QString& clerk, const QString& server) {
  const QString dir = folder();
  const QByteArray id =
      QCryptographicHash::hash((clerk + QLatin1Char('\n') + server).toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(dir).filePath(QString::fromLatin1(id.left(32)) + QStringLiteral(".json"));
}

void EntryBook::open(const QString& clerk, const QString& server, const QString& file) {
  clerk_ = clerk;
  server_ = server;
  file_ = file;
  entries_.clear();
  onItsWay_.reset();
  if (file_.isEmpty()) return;
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) return;  // none kept
  const QJsonArray list = QJsonDocument::fromJson(f.readAll()).array();
  for (const QJsonValue& v : list) {
    const QJsonObject o = v.toObject();
    PendingEntry e;
    e.key = o.value(QStringLiteral("key")).toString();
    e.kind = o.value(QStringLiteral("kind")).toString();
    e.where = o.value(QStringLiteral("where")).toString();
    e.label = o.value(QStringLiteral("label")).toString();
    e.digest = o.value(QStringLiteral("digest")).toString();
    e.since = QDateTime::fromString(o.value(QStringLiteral("since")).toString(), Qt::ISODate);
    for (const QJsonValue& part : o.value(QStringLiteral("parts")).toArray()) e.parts << part.toString();
    if (!e.key.isEmpty() && !e.digest.isEmpty()) entries_.append(e);
  }
}

void EntryBook::close() {
  clerk_.clear();
  server_.clear();
  file_.clear();
  entries_.clear();
  onItsWay_.reset();
}

QString EntryBook::digest(const QString& kind, const QStringList& figures) const {
  QCryptographicHash h(QCryptographicHash::Sha256);
  // each piece with its length, so that no two lists of figures read alike
  auto add = [&h](const QString& piece) {
    const QByteArray b = piece.toUtf8();
    h.addData(QByteArray::number(b.size()) + ':' + b);
  };
  add(clerk_);
  add(server_);
  add(kind);
  for (const QString& f : figures) add(f);
  return QString::fromLatin1(h.result().toHex());
}

std::optional<PendingEntry> EntryBook::find(const QString& kind, const QString& digest) const {
  for (const PendingEntry& e : entries_)
    if (e.kind == kind && e.digest == digest) return e;
  return std::nullopt;
}

void EntryBook::keep(const PendingEntry& e) {
  for (PendingEntry& have : entries_) {
    if (have.key == e.key) {
      have = e;
      save();
      return;
    }
  }
  entries_.append(e);
  save();
}

void EntryBook::forget(const QString& key) {
  for (qsizetype i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key == key) {
      const bool wasKept = !entries_[i].told;
      entries_.removeAt(i);
      if (wasKept) save();
      return;
    }
  }
}

EntryBook::OnItsWay::OnItsWay(const PostingEntry& entry) {
  EntryBook& book = EntryBook::instance();
  if (book.file_.isEmpty()) return;
  std::optional<PendingEntry> e = entry.asPending();
  if (!e) return;
  for (const PendingEntry& have : book.entries_)
    if (have.key == e->key && !have.told) return;  // kept already: the file holds it
  book.onItsWay_ = std::move(e);
  book.save();
  written_ = true;
}

EntryBook::OnItsWay::~OnItsWay() {
  if (!written_) return;
  EntryBook& book = EntryBook::instance();
  book.onItsWay_.reset();
  book.save();  // without it, unless it was kept as not known meanwhile
}

bool EntryBook::hasUntold() const {
  for (const PendingEntry& e : entries_)
    if (!e.told) return true;
  return false;
}

void EntryBook::save() const {
  if (file_.isEmpty()) return;
  QJsonArray list;
  QList<PendingEntry> all = entries_;
  if (onItsWay_ &&
      std::none_of(all.cbegin(), all.cend(), [&](const PendingEntry& e) { return e.key == onItsWay_->key; }))
    all.append(*onItsWay_);
  for (const PendingEntry& e : all) {
    if (e.told) continue;  // its outcome is known
    QJsonObject o;
    o.insert(QStringLiteral("key"), e.key);
    o.insert(QStringLiteral("kind"), e.kind);
    o.insert(QStringLiteral("where"), e.where);
    o.insert(QStringLiteral("label"), e.label);
    o.insert(QStringLiteral("digest"), e.digest);
    o.insert(QStringLiteral("since"), e.since.toString(Qt::ISODate));
    if (!e.parts.isEmpty()) o.insert(QStringLiteral("parts"), QJsonArray::fromStringList(e.parts));
    list.append(o);
  }
  const QFileInfo info(file_);
  if (list.isEmpty()) {
    QFile::remove(file_);
    return;
  }
  QDir().mkpath(info.absolutePath());
  QFile::setPermissions(info.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QSaveFile f(file_);
  // only this user of the computer reads what the clerk's entries are (their keys among them)
  if (!f.open(QIODevice::WriteOnly)) {
    qCWarning(lcDb) << "the clerk's entries not known yet could not be kept:" << f.errorString();
    return;
  }
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
  if (!f.commit()) qCWarning(lcDb) << "the clerk's entries not known yet could not be kept:" << f.errorString();
}

QStringList EntryBook::resolve(const DbConnection::OpenArgs& args, QDeadlineTimer deadline) {
  QStringList lines;
  const QList<PendingEntry> todo = entries_;
  for (const PendingEntry& e : todo) {
    if (e.told) continue;
    if (deadline.hasExpired()) break;
    const EntryLook look = e.parts.isEmpty() ? lookEntry(args, e.key, e.kind, deadline)
                                             : lookParts(args, e.parts, e.kind, deadline);
    const QString what = e.label.isEmpty() ? e.kind : e.label;
    const QString since = e.since.isValid() ? e.since.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    const QString head = since.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, since);
    if (look.state == EntryLook::Stands) {
      lines << QStringLiteral("%1: sudah tersimpan (%2).").arg(head, look.result);
      for (PendingEntry& have : entries_) {
        if (have.key == e.key) have.told = true;
      }
      save();
    } else if (look.state == EntryLook::NotThere) {
      lines << QStringLiteral("%1: tidak tersimpan. Bila masih diperlukan, silakan ulangi.").arg(head);
      forget(e.key);
    } else {
      break;  // the server does not answer yet: the rest waits for the next time
    }
  }
  return lines;
}

QString EntryBook::toldText(const QStringList& lines) {
  return QStringLiteral("Hasil penyimpanan yang sebelumnya belum diketahui:\n") + lines.join(QLatin1Char('\n'));
}
