#include "core/db/SessionStop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/AppPaths.h"
#include "core/BackgroundThreads.h"
#include "core/db/SideCall.h"

namespace SessionStop {

namespace {

// The stop, and its answer read back (1: no session of that number and mark works on there).
const char* const kStop = "CALL olvenix_batal_putus(?, ?, @olvenix_berhenti)";
const char* const kStopAnswer = "SELECT @olvenix_berhenti";

struct Held {
  DbConnection::OpenArgs login;  // its password only in memory
  qint64 session = 0;
  qint64 mark = 0;
  int works = 0;         // long works under way on it
  bool givenUp = false;  // to be stopped on the server
  bool inFile() const { return works > 0 || givenUp; }
};

// A route and the login on it: where a session lives.
QString routeOf(const DbConnection::OpenArgs& a) {
  return QStringList{a.user, a.host, QString::number(a.port), a.options.socket, a.database}.join(QChar(0x1f));
}

// A session: its route, its number and its mark. A number given again (a server started again,
// another node) under another mark is another session, held apart.
QString keyOf(const DbConnection::OpenArgs& a, qint64 session, qint64 mark) {
  return routeOf(a) + QChar(0x1f) + QString::number(session) + QChar(0x1f) + QString::number(mark);
}

struct Book {
  std::mutex m;
  std::map<QString, Held> held;
  std::set<QString> stopped;  // works the clerk stopped (keyOf)
  int fd = -1;  // this program's file, locked while it holds a session
  QString path;
  bool writeFailed = false;
};

// Never destroyed: the stopping threads may outlive the program's end.
Book& book() {
  static Book* b = new Book;
  return *b;
}

QString folder() { return AppPaths::logDir(); }
const QString kPrefix = QStringLiteral("sesi-kerja-");

// One line a session: its route (each part percent-encoded), its number and mark.
QByteArray lineOf(const Held& h) {
  const DbConnection::OpenArgs& a = h.login;
  QList<QByteArray> parts;
  for (const QString& s : {a.user, a.host, a.options.socket, a.database}) parts << QUrl::toPercentEncoding(s);
  parts << QByteArray::number(a.port) << QByteArray(a.options.tls ? "1" : "0") << QByteArray::number(h.session)
        << QByteArray::number(h.mark);
  return parts.join('\t') + '\n';
}

bool readLine(const QByteArray& line, Held& h) {
  const QList<QByteArray> p = line.split('\t');
  if (p.size() != 8) return false;
  bool okPort = false, okSession = false, okMark = false;
  h.login.user = QUrl::fromPercentEncoding(p[0]);
  h.login.host = QUrl::fromPercentEncoding(p[1]);
  h.login.options.socket = QUrl::fromPercentEncoding(p[2]);
  h.login.database = QUrl::fromPercentEncoding(p[3]);
  h.login.port = p[4].toInt(&okPort);
  h.login.options.tls = p[5] == "1";
  h.session = p[6].toLongLong(&okSession);
  h.mark = p[7].toLongLong(&okMark);
  return okPort && okSession && okMark && h.session > 0;
}

QByteArray readAll(int fd) {
  QByteArray all;
  char buf[4096];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    all.append(buf, qsizetype(n));
    at += n;
  }
  return all;
}

bool writeAll(int fd, const QByteArray& text) {
  if (::ftruncate(fd, 0) != 0) return false;
  qsizetype done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.constData() + done, size_t(text.size() - done), off_t(done));
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

// This program's file, made and locked. A next program's sign-in that opens it in the moment
// between its making and its lock takes it for a killed program's, finds it empty and removes it:
// a new one is made then.
void makeFile(Book& b) {
  for (int attempt = 0; attempt < 3 && b.fd < 0; ++attempt) {
    b.path = QDir(folder()).filePath(kPrefix + QStringLiteral("%1-%2.txt")
                                                   .arg(::getpid())
                                                   .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0')));
    const QByteArray p = QFile::encodeName(b.path);
    b.fd = ::open(p.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (b.fd < 0) return;
    if (::flock(b.fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(b.fd);
      b.fd = -1;
    }
  }
}

// Writes what is under way or given up to this program's file. The file is there exactly while it
// holds a session: made on the first, removed with the last, so that a program that ends (Keluar,
// the close box, a takeover, a newer version) leaves none behind unless a session of it is still
// to be stopped, which the next sign-in of its login then takes over. Called with the book locked.
void save(Book& b) {
  QByteArray text;
  for (const auto& [key, h] : b.held)
    if (h.inFile()) text += lineOf(h);
  if (text.isEmpty()) {
    if (b.fd >= 0) {
      // removed while still locked: a sign-in that opened it meanwhile waits for no lock and skips it
      ::unlink(QFile::encodeName(b.path).constData());
      ::close(b.fd);
      b.fd = -1;
    }
    b.writeFailed = false;
    return;
  }
  if (b.fd < 0) makeFile(b);
  if (b.fd < 0 || !writeAll(b.fd, text)) {
    if (!b.writeFailed)
      qCWarning(lcDb) << "the sessions under way could not be written to" << b.path
                      << ": a long work of a program killed part way is not stopped at the next start";
    b.writeFailed = true;
    return;
  }
  b.writeFailed = false;
}

// Stopped on the server, or ended on purpose: nothing more to do for it.
void done(const QString& key) {
  Book& b = book();
  std::lock_guard lock(b.m);
  auto it = b.held.find(key);
  if (it == b.held.end()) return;
  const bool wasInFile = it->second.inFile();
  b.held.erase(it);
  if (wasInFile) save(b);
}

std::atomic<bool> g_retriesHeld{false};

bool stillGivenUp(const QString& key) {
  Book& b = book();
  std::lock_guard lock(b.m);
  auto it = b.held.find(key);
  return it != b.held.end() && it->second.givenUp;
}

// What the server answered the stop: 1 when no session of that number and mark works on there any
// more (ended now, or gone already); anything else (refused, another login's) leaves it given up.
bool stoppedBy(const std::optional<qint64>& answer) { return answer && *answer == 1; }

// Tries the stop from a thread of its own until it lands or `forSeconds` have passed.
void stopFromThread(const Held& h, int forSeconds) {
  const QString key = keyOf(h.login, h.session, h.mark);
  // the program's end waits for it, within its bound
  std::thread([h, key, forSeconds, running = std::make_unique<BackgroundThreads::Running>()]() mutable {
    const auto held = std::move(running);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(forSeconds);
    while (stillGivenUp(key)) {
      if (g_retriesHeld) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      std::optional<qint64> answer;
      const SideCall::Outcome o = SideCall::run(h.login, kStop, {h.session, h.mark}, 5000, &answer, kStopAnswer);
      if (o == SideCall::Outcome::Answered && stoppedBy(answer)) {
        qCInfo(lcDb) << "session" << h.session << "given up: stopped on the server";
        done(key);
        return;
      }
      if (o != SideCall::Outcome::Unreachable) {
        // trying again from here changes nothing: the next connection to the route tries again
        qCWarning(lcDb) << "session" << h.session << "given up: the server did not stop it"
                        << (answer ? *answer : -1) << "; the next connection tries again";
        return;
      }
      if (std::chrono::steady_clock::now() >= until) {
        qCWarning(lcDb) << "session" << h.session
                        << "given up: the server could not be reached to stop it; the next connection will";
        return;
      }
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
  }).detach();
}

// The sessions that programs of `login` no longer running left in their files (a file no running
// program holds locked), given up here; the rest of such a file is left to its own login.
std::vector<Held> takeOverLeft(Book& b, const DbConnection::OpenArgs& login) {
  std::vector<Held> taken;
  const QDir dir(folder());
  for (const QString& name : dir.entryList({kPrefix + QStringLiteral("*.txt")}, QDir::Files)) {
    const QString path = dir.filePath(name);
    if (path == b.path) continue;
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // its program runs
      ::close(fd);
      continue;
    }
    QByteArray rest;
    for (const QByteArray& line : readAll(fd).split('\n')) {
      Held h;
      if (!readLine(line, h)) continue;
      if (h.login.user != login.user) {
        rest += line + '\n';
        continue;
      }
      // the route of the file, the login's own secret and settings
      DbConnection::OpenArgs a = login;
      a.host = h.login.host;
      a.port = h.login.port;
      a.options.socket = h.login.options.socket;
      a.options.tls = h.login.options.tls;
      a.database = h.login.database;
      h.login = a;
      h.givenUp = true;
      taken.push_back(h);
    }
    if (rest.isEmpty()) ::unlink(p.constData());
    else writeAll(fd, rest);
    ::close(fd);
  }
  return taken;
}

}  // namespace

void known(const DbConnection::OpenArgs& login, qint64 session, qint64 mark) {
  if (session <= 0) return;
  Book& b = book();
  std::lock_guard lock(b.m);
  Held& h = b.held[keyOf(login, session, mark)];
  h.login = login;
  h.session = session;
  h.mark = mark;
}

void forget(const DbConnection::OpenArgs& login, qint64 session, qint64 mark) {
  Book& b = book();
  std::lock_guard lock(b.m);
  auto it = b.held.find(keyOf(login, session, mark));
  if (it != b.held.end() && !it->second.inFile()) b.held.erase(it);
}

void workBegins(const DbConnection::OpenArgs& login, qint64 session, qint64 mark) {
  Book& b = book();
  std::lock_guard lock(b.m);
  auto it = b.held.find(keyOf(login, session, mark));
  if (it == b.held.end()) return;
  if (it->second.works++ == 0 && !it->second.givenUp) save(b);
}

void workEnds(const DbConnection::OpenArgs& login, qint64 session, qint64 mark) {
  Book& b = book();
  std::lock_guard lock(b.m);
  auto it = b.held.find(keyOf(login, session, mark));
  if (it == b.held.end() || it->second.works == 0) return;
  if (--it->second.works == 0 && !it->second.givenUp) save(b);
}

void giveUp(const DbConnection::OpenArgs& login, qint64 session, qint64 mark, int forSeconds) {
  Held h;
  {
    Book& b = book();
    std::lock_guard lock(b.m);
    auto it = b.held.find(keyOf(login, session, mark));
    if (it == b.held.end()) {
      if (session > 0) qCInfo(lcDb) << "session" << session << "given up: not known (never made known, or stopped)";
      return;
    }
    if (it->second.givenUp) return;  // on its way already
    it->second.givenUp = true;
    save(b);
    h = it->second;
  }
  stopFromThread(h, forSeconds);
}

void stopWork(const DbConnection::OpenArgs& login, qint64 session, int forSeconds) {
  // the session of that number a work runs on: never another of that number (a connection that
  // a server started again gave the number to)
  std::vector<qint64> marks;
  {
    Book& b = book();
    std::lock_guard lock(b.m);
    const QString route = routeOf(login);
    for (const auto& [key, h] : b.held)
      if (h.session == session && h.works > 0 && routeOf(h.login) == route) {
        b.stopped.insert(key);
        marks.push_back(h.mark);
      }
  }
  if (marks.empty() && session > 0) qCInfo(lcDb) << "session" << session << "stopped: no work of it under way";
  for (qint64 mark : marks) giveUp(login, session, mark, forSeconds);
}

bool workStopped(const DbConnection::OpenArgs& login, qint64 session, qint64 mark) {
  Book& b = book();
  std::lock_guard lock(b.m);
  return b.stopped.count(keyOf(login, session, mark)) > 0;
}

void holdRetries(bool held) { g_retriesHeld = held; }

void opened(const DbConnection::OpenArgs& fresh, bool takeOver,
            const std::function<std::optional<qint64>(const char* sql, const char* answer, qint64 session,
                                                      qint64 mark)>& call) {
  std::vector<Held> due;
  std::vector<Held> taken;
  {
    Book& b = book();
    std::lock_guard lock(b.m);
    if (takeOver) {
      for (const Held& h : takeOverLeft(b, fresh)) {
        auto [it, added] = b.held.try_emplace(keyOf(h.login, h.session, h.mark), h);
        if (!added) {
          if (it->second.givenUp) continue;
          it->second.givenUp = true;
        }
        taken.push_back(it->second);
      }
      if (!taken.empty()) save(b);
    }
    const QString route = routeOf(fresh);
    for (const auto& [key, h] : b.held)
      if (h.givenUp && routeOf(h.login) == route) due.push_back(h);
  }
  for (const Held& h : due) {
    if (stoppedBy(call(kStop, kStopAnswer, h.session, h.mark))) {
      qCInfo(lcDb) << "session" << h.session << "given up: stopped on the server at the next connection";
      done(keyOf(h.login, h.session, h.mark));
    }
  }
  // what another route holds is stopped there
  for (const Held& h : taken)
    if (routeOf(h.login) != routeOf(fresh) && stillGivenUp(keyOf(h.login, h.session, h.mark))) stopFromThread(h, 900);
}

}  // namespace SessionStop
