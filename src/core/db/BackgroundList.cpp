#include "core/db/BackgroundList.h"

#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sys/socket.h>

#include "core/db/DbConnection.h"
#include "core/db/SocketCut.h"
#include "core/db/DbRecordSource.h"

namespace {
constexpr int kQueryInterrupted = 1317;  // ER_QUERY_INTERRUPTED: the statement was cancelled
}

struct BackgroundList::Shared {
  struct Request {
    quint64 ticket = 0;
    std::vector<Step> steps;
    Cells cells;
    Pack pack;
  };
  std::mutex m;
  std::condition_variable cv;
  bool stop = false;
  std::optional<Request> pending;
  DbConnection::OpenArgs login;
  std::atomic<quint64> latest{0};
  std::atomic<quint64> running{0};  // the ticket whose statement is on the server now
  std::atomic<qint64> connectionId{0};
  // The socket of the reader's connection while a request runs on it (-1 between requests), so that
  // a list that goes away while its read waits for a server that does not answer can cut it: set
  // and cleared under `m`, and the connection is never closed or opened again while it is set.
  int socket = -1;
};

class BackgroundList::Worker : public QThread {
public:
  Worker(std::shared_ptr<Shared> s, BackgroundList* owner) : s_(std::move(s)), owner_(owner) {}

protected:
  void run() override {
    DbConnection conn;
    // A read waits for its server as long as the window's statements do (the lock wait and its
    // margin a stretch of rows): a server gone silent never keeps a reader for good.
    const int wait = qBound(1, s_->login.options.lockWait, 3600);
    StatementBound bound((wait + DbConnection::kAnswerMarginSeconds) * 1000);
    for (;;) {
      Shared::Request req;
      {
        std::unique_lock<std::mutex> lock(s_->m);
        s_->cv.wait(lock, [this] { return s_->stop || s_->pending.has_value(); });
        if (s_->stop) break;
        req = std::move(*s_->pending);
        s_->pending.reset();
      }
      if (!conn.isOpen()) conn.Open(s_->login);
      // The connection the cancellations go to, asked anew for each request: one the server
      // dropped while it stood idle is opened again before it reads, with another id. (A
      // cancellation meant for the older request may cut the question off: it is asked again.)
      qint64 id = conn.isOpen() ? conn.serverConnectionId() : 0;
      if (id == 0 && conn.isOpen()) id = conn.serverConnectionId();
      // a new session (the first, or one opened again) makes itself known for cancelling
      if (id > 0 && id != known_ && allowCancel(conn)) known_ = id;
      s_->connectionId = id;
      {
        std::lock_guard<std::mutex> lock(s_->m);
        s_->socket = conn.isOpen() ? SocketCut::socketOf(conn.database()) : -1;
      }
      runRequest(conn, req);
      {
        std::lock_guard<std::mutex> lock(s_->m);
        s_->socket = -1;
      }
    }
    conn.release();
  }

private:
  bool current(quint64 ticket) const { return s_->latest.load() == ticket; }

  void runRequest(DbConnection& conn, const Shared::Request& req) {
    bool found = false;  // an earlier step of the request found rows
    for (size_t i = 0; i < req.steps.size(); ++i) {
      if (!current(req.ticket)) return;
      if (found && req.steps[i].unlessFound) continue;
      Result r;
      r.ticket = req.ticket;
      r.step = int(i);
      r.last = i + 1 == req.steps.size();
      std::shared_ptr<PackedRows> rows;
      for (;;) {
        rows = std::make_shared<PackedRows>();
        DbRecordSource rs;
        int n = 0;
        s_->running = req.ticket;
        r.ok = rs.OpenStream(req.steps[i].sql, conn, req.steps[i].params, [&](const DbRecordSource& row) {
          if (req.pack)
            req.pack(row, *rows);
          else
            rows->append(req.cells(row));
          return (++n & 255) != 0 || current(req.ticket);
        });
        s_->running = 0;
        // A cancellation meant for an older request may reach this statement: run it again.
        if (!r.ok && conn.lastErrorNumber() == kQueryInterrupted && current(req.ticket)) continue;
        if (!r.ok) r.error = rs.lastError();
        break;
      }
      if (!current(req.ticket)) return;
      found = found || rows->size() > 0;
      r.rows = std::move(rows);
      if (!r.ok) r.last = true;
      QMetaObject::invokeMethod(
          owner_, [owner = owner_, r] { owner->deliver(r); }, Qt::QueuedConnection);
      if (!r.ok) return;
    }
  }

  std::shared_ptr<Shared> s_;
  BackgroundList* owner_;
  qint64 known_ = 0;  // the session that allowCancel made known
};

BackgroundList::BackgroundList(DbConnection& main, QObject* parent)
    : QObject(parent), main_(main), shared_(std::make_shared<Shared>()) {}

BackgroundList::~BackgroundList() {
  if (!worker_) return;
  {
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->stop = true;
    shared_->latest = shared_->latest + 1;
  }
  {
    // the cancellation waits no longer than the reader is waited for
    StatementBound bound(kLetGoMs);
    killRunning();
  }
  shared_->cv.notify_all();
  // A read that does not end at once waits for a server that does not answer: its socket is cut,
  // so that the list (and its window) goes within a moment whatever the server does.
  if (!worker_->wait(QDeadlineTimer(kLetGoMs))) {
    {
      std::lock_guard<std::mutex> lock(shared_->m);
      if (shared_->socket >= 0) ::shutdown(shared_->socket, SHUT_RDWR);
    }
    worker_->wait();
  }
  delete worker_;
}

quint64 BackgroundList::start(std::vector<Step> steps, Cells cells, Pack pack) {
  quint64 ticket = 0;
  {
    std::lock_guard<std::mutex> lock(shared_->m);
    ticket = shared_->latest + 1;
    shared_->latest = ticket;
    shared_->login = main_.openArgs();
    shared_->pending = Shared::Request{ticket, std::move(steps), std::move(cells), std::move(pack)};
  }
  killRunning();
  busy_ = true;
  if (!worker_) {
    worker_ = new Worker(shared_, this);
    worker_->start();
  }
  shared_->cv.notify_all();
  return ticket;
}

void BackgroundList::cancel() {
  {
    std::lock_guard<std::mutex> lock(shared_->m);
    shared_->latest = shared_->latest + 1;
    shared_->pending.reset();
  }
  killRunning();
  busy_ = false;
}

bool BackgroundList::busy() const { return busy_; }

quint64 BackgroundList::ticket() const { return shared_->latest.load(); }

void BackgroundList::killRunning() {
  const quint64 running = shared_->running.load();
  const qint64 id = shared_->connectionId.load();
  if (running == 0 || running == shared_->latest.load() || id <= 0 || !main_.isOpen()) return;
  cancelStatement(main_, id);
}

bool allowCancel(DbConnection& conn) { return conn.Execute(QStringLiteral("CALL olvenix_batal_daftar()")); }

bool cancelStatement(DbConnection& from, qint64 connectionId) {
  return from.Execute(QStringLiteral("CALL olvenix_batal(?)"), {connectionId});
}

void BackgroundList::deliver(const Result& r) {
  if (r.ticket != shared_->latest.load()) return;  // a newer request was started since
  if (r.last) busy_ = false;
  emit stepDone(r);
}
