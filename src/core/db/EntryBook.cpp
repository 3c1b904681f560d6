#include "core/db/EntryBook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"

namespace {
// How long a write waits for the other program of the clerk that holds the file's lock.
constexpr int kLockWaitMs = 2000;
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QJsonObject toJson(const PendingEntry& e) {
  QJsonObject o;
  o.insert(QStringLiteral("key"), e.key);
  o.insert(QStringLiteral("kind"), e.kind);
  o.insert(QStringLiteral("where"), e.where);
  o.insert(QStringLiteral("label"), e.label);
  o.insert(QStringLiteral("digest"), e.digest);
  o.insert(QStringLiteral("since"), e.since.toString(Qt::ISODate));
  if (!e.parts.isEmpty()) o.insert(QStringLiteral("parts"), QJsonArray::fromStringList(e.parts));
  if (!e.server.isEmpty()) o.insert(QStringLiteral("server"), e.server);
  return o;
}

// False for anything that is not an entry as save() writes it.
bool fromJson(const QJsonValue& v, PendingEntry* e) {
  if (!v.isObject()) return false;
  const QJsonObject o = v.toObject();
  e->key = o.value(QStringLiteral("key")).toString();
  e->kind = o.value(QStringLiteral("kind")).toString();
  e->where = o.value(QStringLiteral("where")).toString();
  e->label = o.value(QStringLiteral("label")).toString();
  e->digest = o.value(QStringLiteral("digest")).toString();
  e->since = QDateTime::fromString(o.value(QStringLiteral("since")).toString(), Qt::ISODate);
  for (const QJsonValue& part : o.value(QStringLiteral("parts")).toArray()) e->parts << part.toString();
  e->server = o.value(QStringLiteral("server")).toString();
  return !e->key.isEmpty() && !e->digest.isEmpty();
}

// The folder of `file`, made when missing, readable by this user of the computer only.
bool makeFolder(const QString& file) {
  const QString dir = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(dir)) return false;
  QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ExeOwner);
  return QFileInfo(dir).isDir();
}

QString lockOf(const QString& file) { return file + QStringLiteral(".lock"); }

// The clerk's file's lock, shared by the programs of the clerk: a lock file beside it that stays
// (made once, mode 0600), held by flock() for one read or write. Taking it costs a few system calls,
// not a file made and removed every time: it is taken twice for every posting with an entry.
class FileLock {
public:
  enum State { Held, Busy, CannotMake };
  explicit FileLock(const QString& file) {
    fd_ = ::open(QFile::encodeName(lockOf(file)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      state_ = CannotMake;
      return;
    }
    QDeadlineTimer deadline(kLockWaitMs);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (deadline.hasExpired()) {
        state_ = Busy;
        return;
      }
      QThread::msleep(10);
    }
    state_ = Held;
  }
  ~FileLock() {
    if (fd_ < 0) return;
    if (state_ == Held) ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  State state() const { return state_; }

private:
  int fd_ = -1;
  State state_ = CannotMake;
};

const QString kCannotWrite = QStringLiteral(
    "Program tidak dapat menulis catatan data yang hasilnya belum diketahui di folder %1. Selama folder itu "
    "tidak dapat ditulisi, data yang hasilnya belum diketahui tidak dapat dicatat: sebelum memasukkan lagi data "
    "yang hasilnya belum diketahui, periksa dulu di daftarnya apakah sudah tersimpan. Hubungi administrator.");
const QString kSetAside = QStringLiteral(
    "Catatan program tentang data yang hasilnya belum diketahui tidak dapat dibaca. Berkas itu disimpan untuk "
    "administrator sebagai %1. Data yang tercatat di dalamnya tidak dapat diberitahukan hasilnya: sebelum "
    "memasukkan lagi data yang hasilnya belum diketahui, periksa dulu di daftarnya apakah sudah tersimpan.");
const QString kStuck = QStringLiteral(
    "Catatan program tentang data yang hasilnya belum diketahui tidak dapat dibaca, dan tidak dapat dipindahkan: "
    "berkas itu tetap di %1 untuk administrator, dan program tidak menulisinya. Selama itu, data yang hasilnya "
    "belum diketahui tidak dapat dicatat: sebelum memasukkan lagi data yang hasilnya belum diketahui, periksa dulu "
    "di daftarnya apakah sudah tersimpan. Hubungi administrator.");
}  // namespace

EntryBook& EntryBook::instance() { return session().entryBook(); }

QString EntryBook::serverOf(const DbConnection::OpenArgs& a) {
  const QString where = a.options.socket.isEmpty() ? QStringLiteral("%1:%2").arg(a.host).arg(a.port) : a.options.socket;
  return where + QLatin1Char('/') + a.database;
}

QString EntryBook::databaseOf(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT olvenix_identitas() AS i"), conn)) {
    qCWarning(lcDb) << "the database's identity could not be read:" << rs.lastError();
    return {};
  }
  const QString id = rs.AtEnd() ? QString() : rs.text(QStringLiteral("i")).trimmed();
  if (id.isEmpty()) return {};
  // a copy of the database under another name is another database
  return QStringLiteral("db:%1/%2").arg(id, conn.openArgs().database);
}

QString EntryBook::folder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::home().filePath(QStringLiteral(".local/share"));
  return QDir(base).filePath(QStringLiteral("olvenix/entri"));
}

QString EntryBook::fileFor(const QString& clerk, const QString& server) {
  const QByteArray id =
      QCryptographicHash::hash((clerk + QLatin1Char('\n') + server).toUtf8(), QCryptographicHash::Sha256).toHex();
  return QDir(folder()).filePath(QString::fromLatin1(id.left(32)) + QStringLiteral(".json"));
}

void EntryBook::signIn(const QString& clerk, DbConnection& conn) {
  const QString route = serverOf(conn.openArgs());
  const QString database = databaseOf(conn);
  if (database.isEmpty()) {
    open(clerk, route, fileFor(clerk, route));
    return;
  }
  open(clerk, database, fileFor(clerk, database), fileFor(clerk, route), route);
}

void EntryBook::open(const QString& clerk, const QString& server, const QString& file, const QString& olderFile,
                     const QString& olderServer) {
  close();
  clerk_ = clerk;
  server_ = server;
  file_ = file;
  if (file_.isEmpty()) return;
  if (!makeFolder(file_)) {
    keeps_ = false;
    said(kCannotWrite.arg(QDir::toNativeSeparators(QFileInfo(file_).absolutePath())));
  }
  {
    // read under the lock (another program of the clerk may be writing it); a lock file that
    // cannot be made is a folder that cannot be written
    const FileLock lock(file_);
    if (keeps_ && lock.state() == FileLock::CannotMake) {
      keeps_ = false;
      said(kCannotWrite.arg(QDir::toNativeSeparators(QFileInfo(file_).absolutePath())));
    }
    readInto(file_, &entries_);
  }
  if (olderFile.isEmpty() || olderFile == file_ || !QFileInfo::exists(olderFile)) return;
  // an older version's file: its entries are this book's from now on
  QList<PendingEntry> older;
  if (!readInto(olderFile, &older)) return;
  for (PendingEntry& e : older) {
    if (holds(e.key)) continue;
    if (e.server.isEmpty()) e.server = olderServer;
    entries_.append(e);
    mine_.insert(e.key);
  }
  if (save()) QFile::remove(olderFile);
}

void EntryBook::close() {
  clerk_.clear();
  server_.clear();
  file_.clear();
  entries_.clear();
  mine_.clear();
  forgotten_.clear();
  onItsWay_.reset();
  signInText_.clear();
  keeps_ = true;
  blocked_ = false;
}

void EntryBook::said(const QString& text) {
  if (!signInText_.contains(text)) signInText_ += (signInText_.isEmpty() ? QString() : QStringLiteral("\n\n")) + text;
}

// Reads the entries kept at `file` (none when it does not exist). A file that cannot be read (not
// readable, cut short, not what save() writes) is said and set aside for the administrator.
bool EntryBook::readInto(const QString& file, QList<PendingEntry>* list) {
  list->clear();
  QFile f(file);
  if (!f.exists()) return true;
  bool ok = f.open(QIODevice::ReadOnly);
  QJsonParseError error{};
  const QJsonDocument doc = ok ? QJsonDocument::fromJson(f.readAll(), &error) : QJsonDocument();
  f.close();
  ok = ok && error.error == QJsonParseError::NoError && doc.isArray();
  for (const QJsonValue& v : doc.array()) {
    PendingEntry e;
    ok = ok && fromJson(v, &e);
    if (ok) list->append(e);
  }
  if (ok) return true;
  list->clear();
  qCWarning(lcDb) << "the clerk's file of entries not known yet could not be read:" << file;
  const QString aside = setAside(file);
  if (aside.isEmpty()) {
    said(kStuck.arg(QDir::toNativeSeparators(file)));
    if (file == file_) {
      blocked_ = true;
      keeps_ = false;
    }
  } else {
    said(kSetAside.arg(QDir::toNativeSeparators(aside)));
  }
  return false;
}

// Moves `file` aside under a name of its own in the same folder (never over another file); the
// new name, or empty when it could not be moved.
QString EntryBook::setAside(const QString& file) {
  const QFileInfo info(file);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int n = 1; n < 100; ++n) {
    const QString name = QStringLiteral("%1.tidak-terbaca-%2%3.json")
                             .arg(info.completeBaseName(), stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n));
    const QString aside = info.dir().filePath(name);
    if (QFileInfo::exists(aside)) continue;
    if (QFile::rename(file, aside)) return aside;
    break;
  }
  return {};
}

namespace {
QString digestOf(const QString& clerk, const QString& server, const QString& kind, const QStringList& figures) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  // each piece with its length, so that no two lists of figures read alike
  auto add = [&h](const QString& piece) {
    const QByteArray b = piece.toUtf8();
    h.addData(QByteArray::number(b.size()) + ':' + b);
  };
  add(clerk);
  add(server);
  add(kind);
  for (const QString& f : figures) add(f);
  return QString::fromLatin1(h.result().toHex());
}
}  // namespace

QString EntryBook::digest(const QString& kind, const QStringList& figures) const {
  return digestOf(clerk_, server_, kind, figures);
}

std::optional<PendingEntry> EntryBook::find(const QString& kind, const QStringList& figures) const {
  const QString mine = digest(kind, figures);
  for (const PendingEntry& e : entries_) {
    if (e.kind != kind) continue;
    if (e.digest == (e.server.isEmpty() ? mine : digestOf(clerk_, e.server, kind, figures))) return e;
  }
  return std::nullopt;
}

bool EntryBook::holds(const QString& key) const {
  return std::any_of(entries_.cbegin(), entries_.cend(), [&](const PendingEntry& e) { return e.key == key; });
}

bool EntryBook::keep(const PendingEntry& e) {
  mine_.insert(e.key);
  forgotten_.remove(e.key);
  auto have = std::find_if(entries_.begin(), entries_.end(), [&](const PendingEntry& h) { return h.key == e.key; });
  if (have != entries_.end())
    *have = e;
  else
    entries_.append(e);
  return save();
}

void EntryBook::forget(const QString& key) {
  mine_.remove(key);
  forgotten_.insert(key);
  const qsizetype before = entries_.size();
  entries_.removeIf([&](const PendingEntry& e) { return e.key == key; });
  if (entries_.size() != before) save();
}

EntryBook::OnItsWay::OnItsWay(const PostingEntry& entry) {
  EntryBook& book = EntryBook::instance();
  if (book.file_.isEmpty()) return;
  std::optional<PendingEntry> e = entry.asPending();
  if (!e || book.holds(e->key)) return;  // kept already: the file holds it
  key_ = e->key;
  book.onItsWay_ = std::move(e);
  book.save();
}

EntryBook::OnItsWay::~OnItsWay() {
  if (key_.isEmpty()) return;
  EntryBook& book = EntryBook::instance();
  book.onItsWay_.reset();
  // without it, unless it was kept as not known meanwhile
  if (!book.holds(key_)) book.forgotten_.insert(key_);
  book.save();
}

// Writes what this program keeps over what the file holds now (another program of the clerk may
// have written it since), under the file's lock: the file's entries but those this program forgot,
// with this program's own. False when the file could not be written.
bool EntryBook::save() {
  if (file_.isEmpty()) return true;
  auto failed = [this](const QString& why) {
    qCWarning(lcDb) << "the clerk's entries not known yet could not be kept:" << why;
    keeps_ = false;
    return false;
  };
  if (blocked_) return failed(QStringLiteral("an unreadable file stands in its place"));
  if (!makeFolder(file_)) return failed(QStringLiteral("no folder"));
  const FileLock lock(file_);
  if (lock.state() != FileLock::Held)
    return failed(lock.state() == FileLock::Busy ? QStringLiteral("the lock file is held by another program")
                                                 : QStringLiteral("the lock file cannot be made"));
  QList<PendingEntry> all;
  readInto(file_, &all);
  if (blocked_) return failed(QStringLiteral("an unreadable file stands in its place"));
  all.removeIf([this](const PendingEntry& e) { return forgotten_.contains(e.key) || mine_.contains(e.key); });
  for (const PendingEntry& e : entries_)
    if (mine_.contains(e.key)) all.append(e);
  if (onItsWay_ && std::none_of(all.cbegin(), all.cend(), [&](const PendingEntry& e) { return e.key == onItsWay_->key; }))
    all.append(*onItsWay_);
  if (all.isEmpty()) {
    if (QFile::exists(file_) && !QFile::remove(file_)) return failed(QStringLiteral("the file stays"));
  } else {
    QJsonArray list;
    for (const PendingEntry& e : all) list.append(toJson(e));
    // only this user of the computer reads what the clerk's entries are (their keys among them)
    QSaveFile f(file_);
    if (!f.open(QIODevice::WriteOnly)) return failed(f.errorString());
    f.setPermissions(kOwnerOnly);
    f.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    if (!f.commit()) return failed(f.errorString());
  }
  // what this program forgot is out of the file now (another program puts a key back only when it
  // kept that entry anew)
  forgotten_.clear();
  keeps_ = true;
  return true;
}

namespace {
// What the look-ups of a run's parts not known found: the results of those that stood and how many
// did not; not known while a look could not tell.
struct PartsLook {
  bool known = true;
  QStringList stood;
  int notThere = 0;
};

PartsLook lookParts(const DbConnection::OpenArgs& args, const QStringList& parts, const QString& kind,
                    QDeadlineTimer deadline) {
  PartsLook found;
  for (const QString& part : parts) {
    const EntryLook look = lookEntry(args, part, kind, deadline);
    if (look.state == EntryLook::NotKnown) return {false, {}, 0};
    if (look.state == EntryLook::Stands)
      found.stood << look.result;
    else
      ++found.notThere;
  }
  return found;
}
}  // namespace

QStringList EntryBook::resolve(const DbConnection::OpenArgs& args, QDeadlineTimer deadline) {
  QStringList lines;
  const QList<PendingEntry> todo = entries_;
  for (const PendingEntry& e : todo) {
    if (deadline.hasExpired()) break;
    const QString what = e.label.isEmpty() ? e.kind : e.label;
    const QString since = e.since.isValid() ? e.since.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    const QString head = since.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, since);
    const QString again = QStringLiteral(" Bila masih diperlukan, silakan ulangi.");
    if (!e.parts.isEmpty()) {
      // a run: what stood of its parts not known, and what did not (the rest was told at its end)
      const PartsLook look = lookParts(args, e.parts, e.kind, deadline);
      if (!look.known) break;  // the server does not answer yet: the rest waits for the next time
      QString line = QStringLiteral("%1: dari %2 data yang hasilnya belum diketahui, %3 sudah tersimpan")
                         .arg(head)
                         .arg(e.parts.size())
                         .arg(look.stood.size());
      if (!look.stood.isEmpty()) line += QStringLiteral(" (%1)").arg(look.stood.join(QStringLiteral(", ")));
      line += QStringLiteral(", %1 tidak tersimpan.").arg(look.notThere);
      lines << (look.notThere > 0 ? line + again : line);
      forget(e.key);
      continue;
    }
    const EntryLook look = lookEntry(args, e.key, e.kind, deadline);
    if (look.state == EntryLook::NotKnown) break;
    if (look.state == EntryLook::Stands)
      lines << QStringLiteral("%1: sudah tersimpan (%2).").arg(head, look.result);
    else
      lines << QStringLiteral("%1: tidak tersimpan.").arg(head) + again;
    forget(e.key);  // told: the same figures from now on are a new entry
  }
  return lines;
}

QString EntryBook::toldText(const QStringList& lines) {
  return QStringLiteral("Hasil penyimpanan yang sebelumnya belum diketahui:\n") + lines.join(QLatin1Char('\n'));
}
