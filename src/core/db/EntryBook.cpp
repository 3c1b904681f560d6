#include "core/db/EntryBook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/CheckedWrite.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "core/db/ToldList.h"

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
  if (!e.any.isEmpty()) o.insert(QStringLiteral("any"), e.any);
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
  e->any = o.value(QStringLiteral("any")).toString();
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

// Where the clerk looks whether an entry stood: its list, else where postings are listed.
QString whereOf(const PendingEntry& e) {
  return e.where.isEmpty() ? QStringLiteral("daftar transaksinya") : e.where;
}

const QString kCannotWrite = QStringLiteral(
    "Program tidak dapat menulis catatan data yang hasilnya belum diketahui di folder %1. Selama folder itu "
    "tidak dapat ditulisi, data yang hasilnya belum diketahui tidak dapat dicatat: sebelum memasukkan lagi data "
    "yang hasilnya belum diketahui, periksa dulu di daftar data itu (dan di \"Hasil Penyimpanan\", F12) apakah "
    "sudah tersimpan. Hubungi administrator.");
const QString kSetAside = QStringLiteral(
    "Catatan program tentang data yang hasilnya belum diketahui tidak dapat dibaca. Berkas itu disimpan untuk "
    "administrator sebagai %1. Data yang tercatat di dalamnya tidak dapat diberitahukan hasilnya: sebelum "
    "memasukkan lagi data yang hasilnya belum diketahui, periksa dulu di daftar data itu (dan di \"Hasil "
    "Penyimpanan\", F12) apakah sudah tersimpan.");
const QString kNotOurs = QStringLiteral(
    "Catatan program tentang data yang hasilnya belum diketahui di %1 bukan milik pengguna ini atau bukan untuk "
    "database ini. Berkas itu disimpan untuk administrator sebagai %2 dan tidak dipakai.");
const QString kStuck = QStringLiteral(
    "Catatan program tentang data yang hasilnya belum diketahui tidak dapat dibaca, dan tidak dapat dipindahkan: "
    "berkas itu tetap di %1 untuk administrator, dan program tidak menulisinya. Selama itu, data yang hasilnya "
    "belum diketahui tidak dapat dicatat: sebelum memasukkan lagi data yang hasilnya belum diketahui, periksa dulu "
    "di daftar data itu (dan di \"Hasil Penyimpanan\", F12) apakah sudah tersimpan. Hubungi administrator.");
const QString kCannotWriteFile = QStringLiteral(
    "Program tidak dapat menulis catatan data yang hasilnya belum diketahui di %1 (%2). Data yang hasilnya belum "
    "diketahui tidak dapat dicatat sampai berkas itu dapat ditulisi lagi. Hubungi administrator.");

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

// The database under which the entries of any database are digested alike (PendingEntry::any).
const QString kAnyDatabase = QStringLiteral("*");
}  // namespace

EntryBook& EntryBook::instance() { return session().entryBook(); }

QString EntryBook::serverOf(const DbConnection::OpenArgs& a) {
  const QString where = a.options.socket.isEmpty() ? QStringLiteral("%1:%2").arg(a.host).arg(a.port) : a.options.socket;
  return where + QLatin1Char('/') + a.database;
}

DatabaseIdentity EntryBook::readIdentity(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT olvenix_identitas() AS i"), conn)) {
    // only the server's own word that the routine does not exist lets the route stand in: a read
    // that could not be made (no answer, a connection lost) tells nothing of the database
    if (conn.lastErrorNumber() == DbErr::NoSuchRoutine) return {DatabaseIdentity::None, {}, {}};
    qCWarning(lcDb) << "the database's identity could not be read:" << rs.lastError();
    return {DatabaseIdentity::Unknown, {}, rs.lastError()};
  }
  const QString id = rs.AtEnd() ? QString() : rs.text(QStringLiteral("i")).trimmed();
  if (id.isEmpty()) return {DatabaseIdentity::None, {}, {}};
  // a copy of the database under another name is another database
  return {DatabaseIdentity::Known, QStringLiteral("db:%1/%2").arg(id, conn.openArgs().database), {}};
}

DatabaseIdentity EntryBook::readIdentity(const DbConnection::OpenArgs& args, QDeadlineTimer deadline) {
  // every connect, statement and close of the read ends by its deadline
  DbAction within{int(qMax<qint64>(0, deadline.remainingTime()))};
  DatabaseIdentity found;
  for (int tries = 1;; ++tries) {
    const qint64 left = deadline.remainingTime();
    if (left <= 0 && tries > 1) break;
    {
      StatementBound bound(int(qMax<qint64>(1000, left)));
      NoReopen once;
      DbConnection fresh;
      if (openForLook(fresh, args, left)) {
        found = readIdentity(fresh);
        fresh.Close(QDeadlineTimer(500));
        if (found.state != DatabaseIdentity::Unknown) return found;
      } else {
        found.error = fresh.lastError();
        fresh.Close(QDeadlineTimer(500));
      }
    }
    if (deadline.remainingTime() <= 0) break;
    QThread::msleep(static_cast<unsigned long>(qMin<qint64>(300, deadline.remainingTime())));
  }
  found.state = DatabaseIdentity::Unknown;
  return found;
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

namespace {
// The books' writer thread: the told list's writes the window hands over (markShown), one at a
// time, in order. Never ends (a write under way at the program's end is made or cut with it).
QThreadPool& writer() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    return p;
  }();
  return *pool;
}
}  // namespace

void EntryBook::writesDone() { writer().waitForDone(); }

void EntryBook::signIn(const QString& clerk, DbConnection& conn) {
  await(clerk, conn.openArgs());
  signInTo(readIdentity(conn));
}

void EntryBook::await(const QString& clerk, const DbConnection::OpenArgs& route) {
  settle();
  writesDone();
  const Hold files(files_);
  const Hold state(state_);
  clearHeld();
  clerk_ = clerk;
  route_ = route;
  awaiting_ = true;
}

void EntryBook::signInTo(const DatabaseIdentity& identity) {
  if (!awaiting_ || identity.state == DatabaseIdentity::Unknown) return;
  writesDone();
  const Hold files(files_);
  const Hold state(state_);
  // what the clerk kept while the database was not known yet goes into its book
  QList<PendingEntry> meanwhile;
  for (const PendingEntry& e : entries_)
    if (mine_.contains(e.key)) meanwhile << e;
  // and what it was told meanwhile (a press that found its entry standing) goes into its told list
  const QList<ToldOutcome> toldMeanwhile = told_;
  const QString clerk = clerk_;
  const QString route = serverOf(route_);
  const DbConnection::OpenArgs args = route_;
  if (identity.state == DatabaseIdentity::None)
    openHeld(clerk, route, fileFor(clerk, route), {}, {});
  else
    openHeld(clerk, identity.id, fileFor(clerk, identity.id), fileFor(clerk, route), route);
  route_ = args;
  if (!toldMeanwhile.isEmpty()) {
    for (const ToldOutcome& t : toldMeanwhile) {
      told_.removeIf([&](const ToldOutcome& m) { return m.key == t.key; });
      told_.append(t);
      if (!t.shown) toShow_.insert(t.key);
    }
    ++toldEdits_;
    saveTold();
  }
  if (meanwhile.isEmpty()) return;
  for (PendingEntry& e : meanwhile) {
    if (holds(e.key)) continue;
    e.server = QString();  // found by its `any` digest
    entries_ << e;
    mine_.insert(e.key);
  }
  save();
}

void EntryBook::open(const QString& clerk, const QString& server, const QString& file, const QString& olderFile,
                     const QString& olderServer) {
  writesDone();
  const Hold files(files_);
  const Hold state(state_);
  openHeld(clerk, server, file, olderFile, olderServer);
}

void EntryBook::openHeld(const QString& clerk, const QString& server, const QString& file, const QString& olderFile,
                         const QString& olderServer) {
  clearHeld();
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
    if (!readTold(&told_)) toldUnreadable();
  }
  // what was learned but not shown when the program last ended (killed, the power gone) is shown
  // now; an entry whose outcome the told list holds already is forgotten at last
  bool learnedBefore = false;
  for (const ToldOutcome& t : told_) {
    if (!t.key.isEmpty() && holds(t.key)) {
      entries_.removeIf([&](const PendingEntry& e) { return e.key == t.key; });
      forgotten_.insert(t.key);
      learnedBefore = true;
    }
    if (!t.shown) toShow_.insert(t.key);
  }
  if (learnedBefore) save();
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

void EntryBook::settle() {
  const Hold files(files_);
  bool any = false;
  {
    const Hold state(state_);
    any = !file_.isEmpty() && !forgotten_.isEmpty();
  }
  if (any) save();
}

void EntryBook::settleSoon() {
  onWriter(&EntryBook::settleDue_, [](EntryBook& book) { book.settle(); });
}

void EntryBook::onWriter(std::atomic<bool> EntryBook::*due, void (*write)(EntryBook&)) {
  const std::weak_ptr<EntryBook> me = weak_from_this();
  if (me.expired()) {
    write(*this);  // a book no session holds: written here
    return;
  }
  if ((this->*due).exchange(true)) return;  // the write waiting already takes this too
  writer().start([me, due, write] {
    const std::shared_ptr<EntryBook> book = me.lock();
    if (!book) return;
    (*book).*due = false;
    write(*book);
  });
}

void EntryBook::close() {
  settle();      // entries that stood leave the clerk's file
  writesDone();  // the told list's "shown" written first
  const Hold files(files_);
  const Hold state(state_);
  clearHeld();
}

void EntryBook::clearHeld() {
  ++opening_;
  clerk_.clear();
  server_.clear();
  file_.clear();
  route_ = {};
  entries_.clear();
  told_.clear();
  mine_.clear();
  forgotten_.clear();
  learned_.clear();
  toShow_.clear();
  seen_.clear();
  onItsWay_.reset();
  signInText_.clear();
  keeps_ = true;
  blocked_ = false;
  awaiting_ = false;
}

QString EntryBook::signInText() const {
  const Hold state(state_);
  return signInText_;
}

void EntryBook::said(const QString& text) {
  const Hold state(state_);
  if (!signInText_.contains(text)) signInText_ += (signInText_.isEmpty() ? QString() : QStringLiteral("\n\n")) + text;
}

namespace {
// The entries kept at `file` (none when it does not exist): false when it cannot be read (not
// readable, cut short, not what save() writes). `foreign`: it names a clerk other than `clerk`, or
// another database than `database` (each when given). Safe on any thread.
bool parseEntries(const QString& file, const QString* clerk, const QString* database, QList<PendingEntry>* list,
                  bool* foreign) {
  list->clear();
  *foreign = false;
  QFile f(file);
  if (!f.exists()) return true;
  bool ok = f.open(QIODevice::ReadOnly);
  QJsonParseError error{};
  const QJsonDocument doc = ok ? QJsonDocument::fromJson(f.readAll(), &error) : QJsonDocument();
  f.close();
  ok = ok && error.error == QJsonParseError::NoError && (doc.isArray() || doc.isObject());
  QJsonArray entries = doc.array();
  if (ok && doc.isObject()) {
    // the file names whose it is: another clerk's or another database's is never this book's
    const QJsonObject o = doc.object();
    ok = o.value(QStringLiteral("entries")).isArray() && o.value(QStringLiteral("clerk")).isString();
    entries = o.value(QStringLiteral("entries")).toArray();
    *foreign = ok && clerk &&
               (o.value(QStringLiteral("clerk")).toString() != *clerk ||
                (database && o.value(QStringLiteral("database")).toString() != *database));
  }
  for (const QJsonValue& v : entries) {
    PendingEntry e;
    ok = ok && fromJson(v, &e);
    if (ok) list->append(e);
  }
  if (!ok) list->clear();
  return ok;
}
}  // namespace

// Reads the entries kept at `file` (none when it does not exist). A file that cannot be read (not
// readable, cut short, not what save() writes), or that names another clerk or database, is said
// and set aside for the administrator. `ours`: a file of this book (else only read, never moved).
bool EntryBook::readInto(const QString& file, QList<PendingEntry>* list, bool ours) {
  bool foreign = false;
  const bool ok =
      parseEntries(file, ours ? &clerk_ : nullptr, ours && file == file_ ? &server_ : nullptr, list, &foreign);
  if (ok && !foreign) return true;
  list->clear();
  if (!ours) return false;
  qCWarning(lcDb) << "the clerk's file of entries not known yet could not be read or is not this clerk's:" << file;
  const QString aside = setAside(file);
  if (aside.isEmpty()) {
    said(kStuck.arg(QDir::toNativeSeparators(file)));
    if (file == file_) {
      blocked_ = true;
      keeps_ = false;
    }
  } else if (foreign) {
    said(kNotOurs.arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside)));
  } else {
    said(kSetAside.arg(QDir::toNativeSeparators(aside)));
  }
  return false;
}

// The told list beside the book's file: today's outcomes and any not shown yet.
bool EntryBook::readTold(QList<ToldOutcome>* list) const {
  if (ToldList::read(toldFile(), list)) return true;
  qCWarning(lcDb) << "the clerk's told list could not be read:" << toldFile();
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

QString EntryBook::digest(const QString& kind, const QStringList& figures) const {
  return digestOf(clerk_, server_, kind, figures);
}

QString EntryBook::anyDigest(const QString& kind, const QStringList& figures) const {
  return digestOf(clerk_, kAnyDatabase, kind, figures);
}

std::optional<PendingEntry> EntryBook::find(const QString& kind, const QStringList& figures) const {
  const Hold state(state_);
  const QString mine = digest(kind, figures);
  const QString any = anyDigest(kind, figures);
  for (const PendingEntry& e : entries_) {
    if (e.kind != kind) continue;
    if (!e.any.isEmpty() && e.any == any) return e;
    if (e.digest == (e.server.isEmpty() ? mine : digestOf(clerk_, e.server, kind, figures))) return e;
  }
  if (awaiting_) return findAnywhere(any);
  return std::nullopt;
}

// While the database is not known: an entry of the clerk's with these figures, kept for any database.
std::optional<PendingEntry> EntryBook::findAnywhere(const QString& any) const {
  for (QDirIterator it(folder(), {QStringLiteral("*.json")}, QDir::Files); it.hasNext();) {
    const QFileInfo f(it.next());
    // a book's own file only: "<32 hex>.json", not a told list nor a file set aside
    if (f.fileName().size() != 37) continue;
    QList<PendingEntry> kept;
    if (!const_cast<EntryBook*>(this)->readInto(f.filePath(), &kept, false)) continue;
    for (const PendingEntry& e : kept)
      if (!e.any.isEmpty() && e.any == any) return e;
  }
  return std::nullopt;
}

bool EntryBook::holds(const QString& key) const {
  const Hold state(state_);
  return std::any_of(entries_.cbegin(), entries_.cend(), [&](const PendingEntry& e) { return e.key == key; });
}

QList<PendingEntry> EntryBook::entries() const {
  const Hold state(state_);
  return entries_;
}

bool EntryBook::hasUntold() const {
  const Hold state(state_);
  return !entries_.isEmpty();
}

bool EntryBook::keep(const PendingEntry& e) {
  {
    const Hold state(state_);
    mine_.insert(e.key);
    forgotten_.remove(e.key);
    auto have = std::find_if(entries_.begin(), entries_.end(), [&](const PendingEntry& h) { return h.key == e.key; });
    if (have != entries_.end())
      *have = e;
    else
      entries_.append(e);
  }
  return save() && !awaiting_;
}

void EntryBook::forget(const QString& key) {
  bool held = false;
  {
    const Hold state(state_);
    mine_.remove(key);
    forgotten_.insert(key);
    learned_.remove(key);
    const qsizetype before = entries_.size();
    entries_.removeIf([&](const PendingEntry& e) { return e.key == key; });
    held = entries_.size() != before;
  }
  if (held) save();
}

namespace {
std::function<void()>& beforeWrite() {
  static std::function<void()> step;
  return step;
}
}  // namespace

void EntryBook::OnItsWay::setBeforeWriteForTests(std::function<void()> step) { beforeWrite() = std::move(step); }

EntryBook::OnItsWay::OnItsWay(const PostingEntry& entry) {
  EntryBook& book = EntryBook::instance();
  if (book.file_.isEmpty()) return;
  std::optional<PendingEntry> e = entry.asPending();
  if (!e || book.holds(e->key)) return;  // kept already: the file holds it
  key_ = e->key;
  EntryBook* b = &book;
  {
    const Hold state(book.state_);
    book.onItsWay_ = std::move(e);
    if (book.blocked_) return;  // nothing is written over an unreadable file: ready() says so
  }
  // one write of the clerk's file at a time within the program (a watch round's among them); what
  // the book holds is copied once the thread has the file to itself: a round that told and forgot
  // an entry while this write waited is not written back
  writer_ = std::thread([this, b] {
    if (const std::function<void()>& step = beforeWrite()) step();
    const Hold files(b->files_);
    {
      const Hold state(b->state_);
      copy_ = b->copy();
    }
    wrote_ = writeCopy(copy_, &why_);
  });
}

void EntryBook::OnItsWay::join() {
  if (!writer_.joinable()) return;
  writer_.join();
  written_ = wrote_ == Wrote::Done;
  if (!written_) {
    qCInfo(lcDb) << "the clerk's file was not written beside the transaction:" << why_;
    return;
  }
  // what the copy forgot is out of the file now
  EntryBook& book = EntryBook::instance();
  const Hold state(book.state_);
  for (const QString& k : std::as_const(copy_.forgotten)) book.forgotten_.remove(k);
  book.keeps_ = true;
}

bool EntryBook::OnItsWay::ready(const PostingEntry& entry) {
  join();
  EntryBook& book = EntryBook::instance();
  if (book.file_.isEmpty()) return true;
  std::optional<PendingEntry> e = entry.asPending();
  if (!e || book.holds(e->key)) return true;  // kept: the keep wrote it
  if (e->key == key_ && written_) return true;
  {
    const Hold state(book.state_);
    if (!key_.isEmpty() && e->key != key_) book.forgotten_.insert(key_);  // given up for the new key
    key_ = e->key;
    book.onItsWay_ = std::move(e);
  }
  written_ = book.save();
  return written_;
}

EntryBook::OnItsWay::~OnItsWay() {
  join();
  if (key_.isEmpty()) return;
  EntryBook& book = EntryBook::instance();
  {
    const Hold state(book.state_);
    book.onItsWay_.reset();
    if (book.holds(key_)) {
      // kept as not known meanwhile (its answer lost): the keep wrote the file as it is to stay, and
      // only a write that failed since is made again
      if (book.keeps_) return;
    } else {
      book.forgotten_.insert(key_);  // its outcome known: out of the file
    }
  }
  // it stood: never looked up from now on, and out of the file by the writer, the press not waiting
  if (settled_ && !book.holds(key_))
    book.settleSoon();
  else
    book.save();
}

EntryBook::Copy EntryBook::copy() const {
  Copy c{file_, clerk_, server_, {}, mine_, forgotten_, onItsWay_};
  for (const PendingEntry& e : entries_)
    if (mine_.contains(e.key)) c.mine.append(e);
  return c;
}

// Writes what this program keeps over what the file holds now (another program of the clerk may
// have written it since), under the file's lock: the file's entries but those this program forgot,
// with this program's own. The write is checked before it replaces the file: a write that could
// not be made in full leaves the file as it was. False when the file could not be written.
bool EntryBook::save() {
  const Hold files(files_);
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
  // what the book holds now (taken as it is: changed meanwhile, it is written by the next write)
  Copy c;
  {
    const Hold state(state_);
    c = copy();
  }
  QString why;
  const Wrote wrote = writeMerged(c, all, &why);
  if (wrote == Wrote::NotWritten) said(kCannotWriteFile.arg(QDir::toNativeSeparators(file_), why));
  if (wrote != Wrote::Done) return failed(why);
  // what this program forgot is out of the file now (another program puts a key back only when it
  // kept that entry anew); what it forgot meanwhile goes with the next write
  const Hold state(state_);
  forgotten_.subtract(c.forgotten);
  keeps_ = true;
  return true;
}

EntryBook::Wrote EntryBook::writeMerged(const Copy& c, QList<PendingEntry> all, QString* why) {
  all.removeIf([&](const PendingEntry& e) { return c.forgotten.contains(e.key) || c.mineKeys.contains(e.key); });
  all.append(c.mine);
  if (c.onItsWay && std::none_of(all.cbegin(), all.cend(), [&](const PendingEntry& e) { return e.key == c.onItsWay->key; }))
    all.append(*c.onItsWay);
  if (all.isEmpty()) {
    if (!QFile::exists(c.file) || QFile::remove(c.file)) return Wrote::Done;
    *why = QStringLiteral("the file stays");
    return Wrote::NotRemoved;
  }
  QJsonArray list;
  for (const PendingEntry& e : all) list.append(toJson(e));
  // the file names whose it is; only this user of the computer reads what the clerk's entries are
  const QJsonObject doc{{QStringLiteral("clerk"), c.clerk}, {QStringLiteral("database"), c.server},
                        {QStringLiteral("entries"), list}};
  if (!writeFileChecked(c.file, QJsonDocument(doc).toJson(QJsonDocument::Compact), kOwnerOnly, why))
    return Wrote::NotWritten;
  return Wrote::Done;
}

EntryBook::Wrote EntryBook::writeCopy(const Copy& c, QString* why) {
  if (!makeFolder(c.file)) {
    *why = QStringLiteral("no folder");
    return Wrote::NotWritten;
  }
  const FileLock lock(c.file);
  if (lock.state() != FileLock::Held) {
    *why = QStringLiteral("the lock file is busy or cannot be made");
    return Wrote::NotWritten;
  }
  QList<PendingEntry> onFile;
  bool foreign = false;
  if (!parseEntries(c.file, &c.clerk, &c.server, &onFile, &foreign) || foreign) {
    *why = QStringLiteral("the file cannot be read or is not this clerk's");
    return Wrote::NotRead;
  }
  return writeMerged(c, onFile, why);
}

// Writes the told list under the book's lock, merged with what the file holds now (another program
// of the clerk learns and shows its own): a line shown by either is shown. Checked as save() is.
// The list is taken as the book holds it when the write begins; the book keeps what changed
// meanwhile (written by the write that change asks for) and takes in the file's lines.
bool EntryBook::saveTold() {
  const Hold files(files_);
  const QString file = toldFile();
  if (file.isEmpty()) return true;
  if (blocked_ || !makeFolder(file_)) return false;
  const FileLock lock(file_);
  if (lock.state() != FileLock::Held) return false;
  QList<ToldOutcome> onFile;
  if (!readTold(&onFile) && !toldUnreadable()) return false;
  QList<ToldOutcome> told;
  quint64 edits = 0;
  {
    const Hold state(state_);
    told = told_;
    edits = toldEdits_;
  }
  ToldList::merge(&told, onFile);
  QString why;
  const bool written = writeFileChecked(file, ToldList::bytes(told), kOwnerOnly, &why);
  if (!written) qCWarning(lcDb) << "the clerk's told list could not be written:" << why;
  const Hold state(state_);
  if (toldEdits_ == edits)
    told_ = told;
  else
    ToldList::merge(&told_, onFile);
  return written;
}

// A told list that cannot be read is set aside for the administrator, as the clerk's file is, and
// said; never written over. False when it could not be moved.
bool EntryBook::toldUnreadable() {
  const QString file = toldFile();
  const QString aside = setAside(file);
  if (aside.isEmpty()) {
    said(kStuck.arg(QDir::toNativeSeparators(file)));
    return false;
  }
  said(kSetAside.arg(QDir::toNativeSeparators(aside)));
  return true;
}

namespace {
// What tells a file written since it was last read (every write renames a new file over it): its
// inode, time of change to the nanosecond and size; empty when it is not there.
QString stampOf(const QString& file) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  return QStringLiteral("%1:%2.%3:%4")
      .arg(qulonglong(st.st_ino))
      .arg(qlonglong(st.st_mtim.tv_sec))
      .arg(qlonglong(st.st_mtim.tv_nsec))
      .arg(qlonglong(st.st_size));
}
}  // namespace

QList<EntryJob> EntryBook::jobs() {
  // the file as it is now: an entry another program of the clerk told and forgot is not told here
  // (read again only when it was written since: a book of thousands is not read every watch); no
  // write of this program's comes between the read and what the book takes of it
  const Hold files(files_);
  const QString stamp = file_.isEmpty() || blocked_ ? QString() : stampOf(file_);
  if (!file_.isEmpty() && !blocked_ && stamp != seen_) {
    QList<PendingEntry> onFile;
    bool read = false;
    {
      const FileLock lock(file_);
      if (lock.state() == FileLock::Held) read = readInto(file_, &onFile);
    }
    if (read) {
      seen_ = stamp;
      const Hold state(state_);
      onFile.removeIf([this](const PendingEntry& e) { return forgotten_.contains(e.key) || mine_.contains(e.key); });
      for (const PendingEntry& e : entries_)
        if (mine_.contains(e.key)) onFile.append(e);
      if (onItsWay_) onFile.removeIf([this](const PendingEntry& e) { return e.key == onItsWay_->key; });
      entries_ = onFile;
    }
  }
  const Hold state(state_);
  QList<EntryJob> out;
  for (const PendingEntry& e : entries_)
    if (!learned_.contains(e.key)) out.append({e.key, e.kind, e.parts, e.since});
  return out;
}

QString EntryBook::lineOf(const PendingEntry& e, const EntryFound& f) const {
  const QString what = e.label.isEmpty() ? e.kind : e.label;
  const QString since = e.since.isValid() ? e.since.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
  const QString head = since.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, since);
  const QString again = QStringLiteral(" Bila masih diperlukan, silakan ulangi.");
  switch (f.state) {
    case EntryFound::CannotConfirm:
      return QStringLiteral(
                 "%1: hasilnya tidak dapat dipastikan lagi oleh program. Periksa di %2 apakah sudah tersimpan "
                 "sebelum memasukkannya lagi.")
          .arg(head, whereOf(e));
    case EntryFound::Stands:
    case EntryFound::NotThere:
      if (!e.parts.isEmpty()) {
        // a run: what stood of its parts not known, and what did not (the rest was told at its end)
        QString line = QStringLiteral("%1: dari %2 data yang hasilnya belum diketahui, %3 sudah tersimpan")
                           .arg(head)
                           .arg(e.parts.size())
                           .arg(f.stood.size());
        if (!f.stood.isEmpty()) line += QStringLiteral(" (%1)").arg(f.stood.join(QStringLiteral(", ")));
        line += QStringLiteral(", %1 tidak tersimpan.").arg(f.notThere);
        return f.notThere > 0 ? line + again : line;
      }
      if (f.state == EntryFound::Stands) return QStringLiteral("%1: sudah tersimpan (%2).").arg(head, f.result);
      return QStringLiteral("%1: tidak tersimpan.").arg(head) + again;
    case EntryFound::NotKnown:
      break;
  }
  return {};
}

QStringList EntryBook::learn(const QList<EntryFound>& found) {
  quint64 opening = 0;
  {
    const Hold state(state_);
    opening = opening_;
  }
  return learnFor(found, opening);
}

// learn() for the book as it was opened when `opening` was read: nothing once it was closed since.
QStringList EntryBook::learnFor(const QList<EntryFound>& found, quint64 opening) {
  const QDateTime now = Clock::now();
  // the lines made from the entries as the book holds them now, off the book's lock (thousands of
  // lines take a while; a press meanwhile finds what it looks for)
  QList<PendingEntry> held;
  QString clerk;
  {
    const Hold state(state_);
    if (opening != opening_) return {};
    held = entries_;
    clerk = clerk_;
  }
  // each entry's place by its key: a round of thousands is learned in one pass
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < held.size(); ++i)
    if (!at.contains(held[i].key)) at.insert(held[i].key, i);
  QList<ToldOutcome> outcomes;
  for (const EntryFound& f : found) {
    if (f.state == EntryFound::NotKnown) continue;
    const qsizetype i = at.value(f.key, -1);
    if (i < 0) continue;
    const PendingEntry& e = held.at(i);
    ToldOutcome t;
    t.at = now;
    t.text = lineOf(e, f);
    t.key = e.key;
    t.clerk = clerk;
    t.since = e.since;
    if (f.state == EntryFound::Stands && e.parts.isEmpty()) {
      t.stood = true;
      t.kind = e.kind;
      t.digest = e.server.isEmpty() ? e.digest : QString();
      t.any = e.any;
      t.result = f.result;
      t.label = e.label;
    }
    outcomes << t;
  }
  QStringList lines, keys;
  std::unique_lock<std::recursive_mutex> state(state_);
  if (opening != opening_) return {};
  // an entry forgotten meanwhile was told by the press that found it (the book changed: what it
  // holds now is asked)
  QSet<QString> still;
  const bool same = entries_.isSharedWith(held);
  if (!same)
    for (const PendingEntry& e : entries_) still.insert(e.key);
  for (const ToldOutcome& t : outcomes) {
    if (learned_.contains(t.key) || (!same && !still.contains(t.key))) continue;
    told_.append(t);
    toShow_.insert(t.key);
    lines << t.text;
    keys << t.key;
  }
  if (keys.isEmpty()) return {};
  ++toldEdits_;
  state.unlock();
  // written where it survives first; only then forgotten (until then the entries are found as
  // they were)
  const bool written = saveTold();
  state.lock();
  if (opening != opening_) return lines;
  if (!written) {
    for (const QString& k : keys) learned_.insert(k);
    return lines;
  }
  for (const QString& k : keys) {
    mine_.remove(k);
    forgotten_.insert(k);
  }
  const QSet<QString> done(keys.cbegin(), keys.cend());
  entries_.removeIf([&](const PendingEntry& p) { return done.contains(p.key); });
  state.unlock();
  save();
  return lines;
}

QStringList EntryBook::resolve(const DbConnection::OpenArgs& args, QDeadlineTimer deadline) {
  quint64 opening = 0;
  {
    const Hold state(state_);
    opening = opening_;
  }
  const QList<EntryJob> todo = jobs();
  if (todo.isEmpty()) return {};
  return learnFor(lookEntries(args, todo, deadline), opening);
}

QList<ToldOutcome> EntryBook::told() const {
  const Hold state(state_);
  return told_;
}

QStringList EntryBook::unshown() const {
  const Hold state(state_);
  QStringList out;
  for (const ToldOutcome& t : told_)
    if (!t.shown && toShow_.contains(t.key)) out << t.text;
  return out;
}

void EntryBook::markShown() {
  {
    const Hold state(state_);
    bool changed = false;
    for (ToldOutcome& t : told_) {
      if (t.shown || !toShow_.contains(t.key)) continue;
      t.shown = true;
      changed = true;
    }
    toShow_.clear();
    if (!changed) return;
    ++toldEdits_;
  }
  onWriter(&EntryBook::toldDue_, [](EntryBook& book) { book.saveTold(); });
}

void EntryBook::noteTold(const ToldOutcome& t) {
  {
    const Hold state(state_);
    told_.removeIf([&](const ToldOutcome& m) { return m.key == t.key; });
    told_.append(t);
    if (told_.last().clerk.isEmpty()) told_.last().clerk = clerk_;
    ++toldEdits_;
  }
  saveTold();
}

std::optional<ToldOutcome> EntryBook::stoodToday(const QString& kind, const QStringList& figures) const {
  const QString any = anyDigest(kind, figures);
  {
    const Hold state(state_);
    if (std::optional<ToldOutcome> t = ToldList::stoodToday(told_, kind, digest(kind, figures), any)) return t;
    if (!awaiting_) return std::nullopt;
  }
  // the database not known yet: the clerk's told lists of every database (the same figures stood on
  // this database or another: either way they are asked before they post again)
  return ToldList::stoodTodayAnywhere(folder(), kind, any);
}

bool EntryBook::awaitedMatters() const {
  QString clerk;
  {
    const Hold state(state_);
    if (!awaiting_) return false;
    if (!entries_.isEmpty() || std::any_of(told_.cbegin(), told_.cend(), [](const ToldOutcome& t) { return t.stood; }))
      return true;
    clerk = clerk_;
  }
  for (QDirIterator it(folder(), {QStringLiteral("*.json")}, QDir::Files); it.hasNext();) {
    const QFileInfo f(it.next());
    // a book's own file only: "<32 hex>.json", not a told list nor a file set aside
    if (f.fileName().size() != 37) continue;
    QList<PendingEntry> kept;
    bool foreign = false;
    if (parseEntries(f.filePath(), &clerk, nullptr, &kept, &foreign) && !foreign && !kept.isEmpty()) return true;
  }
  return ToldList::clerkStoodToday(folder(), clerk);
}

QString EntryBook::toldText(const QStringList& lines) {
  return QStringLiteral("Hasil penyimpanan yang sebelumnya belum diketahui:\n") + lines.join(QLatin1Char('\n'));
}
