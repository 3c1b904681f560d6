/*
 * Wraps one MySQL client connection. open() sets time-outs, the character set, optional verified
 * TLS and multi-statement flags, then connects. run() and firstValue() send text and read every
 * result to the end, keeping the connection in step. fail() copies the client's error into error_
 * and errno_. open() must succeed first; otherwise both calls report "not connected".
 */
#include "client_db_tools/RemoteServer.h"

#include <mysql.h>

#include <QByteArray>
#include <QFile>
#include <mutex>

namespace {
void initLibrary() {
  // call_once runs the library's one-time setup exactly once, even when several worker threads
  // build connections together.
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}
}  // namespace

RemoteServer::RemoteServer() { initLibrary(); }

RemoteServer::~RemoteServer() { close(); }

// Always returns false, so callers can write return fail(). With no handle, the earlier error text
// is kept.
bool RemoteServer::fail() {
  if (m_) {
    errno_ = int(mysql_errno(m_));
    error_ = QString::fromUtf8(mysql_error(m_));
  }
  return false;
}

bool RemoteServer::open(const RemoteTarget& t) {
  close();
  error_.clear();
  errno_ = 0;
  m_ = mysql_init(nullptr);
  if (!m_) {
    error_ = QStringLiteral("out of memory");
    return false;
  }
  // Zero or a negative value means the default of 10 seconds, never an unlimited wait.
  unsigned int connectTimeout = unsigned(t.connectTimeoutSec > 0 ? t.connectTimeoutSec : 10);
  mysql_options(m_, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  if (t.readTimeoutSec > 0) {
    unsigned int rw = unsigned(t.readTimeoutSec);
    mysql_options(m_, MYSQL_OPT_READ_TIMEOUT, &rw);
    mysql_options(m_, MYSQL_OPT_WRITE_TIMEOUT, &rw);
  }
  mysql_options(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  // Declared outside the if so its buffer lives through the connect call. An empty path is passed
  // as null.
  const QByteArray ca = QFile::encodeName(t.tlsCa);
  if (t.tls) {
    // The server must prove who it is: a certificate for its address, issued by the CA file of
    // the settings (or one the system trusts). A server without TLS, or with another
    // certificate, is refused.
    mysql_ssl_set(m_, nullptr, nullptr, ca.isEmpty() ? nullptr : ca.constData(), nullptr, nullptr);
    my_bool verify = 1;
    mysql_options(m_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verify);
  }
  // Multi-results are always asked for, since a CALL that returns rows needs them. Several
  // statements per text are allowed only when the target asks.
  unsigned long flags = CLIENT_MULTI_RESULTS;
  if (t.multiStatements) flags |= CLIENT_MULTI_STATEMENTS;
  const QByteArray host = t.host.toUtf8(), user = t.user.toUtf8(), pass = t.password.toUtf8(), db = t.database.toUtf8();
  if (!mysql_real_connect(m_, host.constData(), user.constData(), pass.constData(), db.constData(), unsigned(t.port),
                          nullptr, flags)) {
    // The error is read before the handle is closed, because the error lives in the handle.
    fail();
    mysql_close(m_);
    m_ = nullptr;
    return false;
  }
  open_ = true;
  return true;
}

void RemoteServer::close() {
  if (m_) mysql_close(m_);
  m_ = nullptr;
  open_ = false;
}

bool RemoteServer::drain() {
  for (;;) {
    // Unbuffered: rows are fetched and dropped one by one. An error during fetching shows in
    // mysql_errno afterwards.
    if (MYSQL_RES* res = mysql_use_result(m_)) {
      while (mysql_fetch_row(res)) {
      }
      const bool broken = mysql_errno(m_) != 0;
      mysql_free_result(res);
      if (broken) return fail();
    } else if (mysql_field_count(m_) != 0) {
      return fail();
    }
    // mysql_next_result gives 0 when another result follows, -1 when none is left, and above 0
    // when a later statement failed.
    const int more = mysql_next_result(m_);
    if (more > 0) return fail();
    if (more < 0) return true;
  }
}

bool RemoteServer::run(const QString& sql) {
  if (!open_) {
    error_ = QStringLiteral("not connected");
    return false;
  }
  const QByteArray text = sql.toUtf8();
  if (mysql_real_query(m_, text.constData(), static_cast<unsigned long>(text.size())) != 0) return fail();
  return drain();
}

bool RemoteServer::firstValue(const QString& sql, QString* value, bool* hadRow) {
  *value = QString();
  if (hadRow) *hadRow = false;
  if (!open_) {
    error_ = QStringLiteral("not connected");
    return false;
  }
  const QByteArray text = sql.toUtf8();
  if (mysql_real_query(m_, text.constData(), static_cast<unsigned long>(text.size())) != 0) return fail();
  MYSQL_RES* res = mysql_use_result(m_);
  if (!res) {
    if (mysql_field_count(m_) != 0) return fail();
    return drain();
  }
  // Every row must be fetched, since an unbuffered result has to be read out before the next
  // query, but only the first row's first column is kept.
  bool first = true;
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    if (first && mysql_num_fields(res) > 0 && row[0]) {
      const unsigned long* len = mysql_fetch_lengths(res);
      *value = QString::fromUtf8(row[0], qsizetype(len ? len[0] : qstrlen(row[0])));
    }
    if (first && hadRow) *hadRow = true;
    first = false;
  }
  const bool broken = mysql_errno(m_) != 0;
  mysql_free_result(res);
  if (broken) return fail();
  const int more = mysql_next_result(m_);
  if (more > 0) return fail();
  // More results, as from a multi-statement text, are drained so the connection is free for the
  // next call.
  if (more == 0) return drain();
  return true;
}
