/*
 * Loads the MariaDB client library at run time with dlopen and runs one statement on a fresh
 * connection of its own, with no Qt SQL object involved. lib() looks up every function in the list
 * once and keeps the pointers in a static table. run() connects with time bounds, prepares and
 * executes `sql` with whole numbers bound, and can run a second statement on the same connection.
 * It reads the first column of the first row into *value and sorts failures: client error codes
 * make Unreachable, server errors make Refused.
 */
#include "core/db/SideCall.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <dlfcn.h>
#include <mariadb/mysql.h>

#include <cstring>
#include <vector>

namespace {

// Each name here is expanded twice: once as a pointer field of Lib and once as its dlsym lookup.
// Adding a function here therefore adds both.
#define OLVENIX_SIDE_FUNCTIONS(X) \
  X(mysql_init)                   \
  X(mysql_options)                \
  X(mysql_ssl_set)                \
  X(mysql_real_connect)           \
  X(mysql_close)                  \
  X(mysql_error)                  \
  X(mysql_errno)                  \
  X(mysql_stmt_init)              \
  X(mysql_stmt_prepare)           \
  X(mysql_stmt_bind_param)        \
  X(mysql_stmt_execute)           \
  X(mysql_stmt_result_metadata)   \
  X(mysql_stmt_bind_result)       \
  X(mysql_stmt_fetch)             \
  X(mysql_stmt_close)             \
  X(mysql_stmt_error)             \
  X(mysql_stmt_errno)             \
  X(mysql_free_result)

// The client library the database driver uses, its functions looked up once.
struct Lib {
#define OLVENIX_SIDE_POINTER(name) decltype(&::name) name = nullptr;
  OLVENIX_SIDE_FUNCTIONS(OLVENIX_SIDE_POINTER)
#undef OLVENIX_SIDE_POINTER
  bool loaded = false;
};

// The lambda runs once, because a function-local static is initialised once even across threads.
// The handle is not closed here, so the pointers stay valid for the rest of the run.
const Lib& lib() {
  static const Lib l = [] {
    Lib x;
    void* handle = nullptr;
    // Tries the versioned name first, then the plain one.
    for (const char* name : {"libmariadb.so.3", "libmariadb.so"}) {
      handle = dlopen(name, RTLD_NOW);
      if (handle) break;
    }
    if (!handle) return x;
    bool all = true;
#define OLVENIX_SIDE_LOAD(name)                                         \
  x.name = reinterpret_cast<decltype(x.name)>(dlsym(handle, #name)); \
  all = all && x.name != nullptr;
    OLVENIX_SIDE_FUNCTIONS(OLVENIX_SIDE_LOAD)
#undef OLVENIX_SIDE_LOAD
    x.loaded = all;
    return x;
  }();
  return l;
}

// Client errors of a connection that could not be had or did not answer (CR_*: 2000-2999).
bool isClientError(unsigned n) { return n >= 2000 && n < 3000; }

}  // namespace

namespace SideCall {

Outcome run(const DbConnection::OpenArgs& login, const char* sql, const QList<qint64>& values, int withinMs,
            std::optional<qint64>* value, const char* answer) {
  const Lib& c = lib();
  if (!c.loaded) return Outcome::Unreachable;
  MYSQL* m = c.mysql_init(nullptr);
  if (!m) return Outcome::Unreachable;
  // Rounds up to whole seconds with a floor of one: 1500 ms gives (1500+999)/1000 = 2, and 0 gives
  // 0 and then 1. The same bound applies separately to connecting, reading and writing.
  const unsigned seconds = unsigned(qMax(1, (withinMs + 999) / 1000));
  c.mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
  c.mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &seconds);
  c.mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
  if (login.options.tls) c.mysql_ssl_set(m, nullptr, nullptr, nullptr, nullptr, "DEFAULT");
  const QByteArray host = login.host.toUtf8(), user = login.user.toUtf8(), pass = login.password.toUtf8(),
                   db = login.database.toUtf8(), socket = login.options.socket.toUtf8();
  // An empty host means a local connection: the host goes as null, and the socket path is passed
  // only in this case and only when one is set.
  const bool local = login.host.isEmpty();
  if (!c.mysql_real_connect(m, local ? nullptr : host.constData(), user.constData(), pass.constData(), db.constData(),
                            unsigned(qMax(0, login.port)),
                            local && !socket.isEmpty() ? socket.constData() : nullptr, 0)) {
    qCInfo(lcDb) << "a call beside a statement could not connect:" << c.mysql_errno(m) << c.mysql_error(m);
    c.mysql_close(m);
    return Outcome::Unreachable;
  }
  Outcome outcome = Outcome::Answered;
  MYSQL_STMT* st = c.mysql_stmt_init(m);
  // `st` may be null when mysql_stmt_init failed, so the error is then read from the connection.
  auto failed = [&] {
    const unsigned n = st ? c.mysql_stmt_errno(st) : c.mysql_errno(m);
    qCInfo(lcDb) << "a call beside a statement failed:" << n << (st ? c.mysql_stmt_error(st) : c.mysql_error(m));
    return isClientError(n) ? Outcome::Unreachable : Outcome::Refused;
  };
  // Each bind buffer points into `held`, which is not resized after this, so the pointers stay
  // valid through execute.
  std::vector<MYSQL_BIND> in(size_t(values.size()));
  std::vector<long long> held(values.begin(), values.end());
  for (size_t i = 0; i < in.size(); ++i) {
    std::memset(&in[i], 0, sizeof in[i]);
    in[i].buffer_type = MYSQL_TYPE_LONGLONG;
    in[i].buffer = &held[i];
  }
  // The steps short-circuit in order, and binding is skipped when there are no values.
  bool ran = st && c.mysql_stmt_prepare(st, sql, (unsigned long)std::strlen(sql)) == 0 &&
             (in.empty() || c.mysql_stmt_bind_param(st, in.data()) == 0) && c.mysql_stmt_execute(st) == 0;
  // Once the first statement is closed, any failure is reported from the answer's statement.
  if (ran && answer) {
    // the call's OUT value, read back on the same connection
    c.mysql_stmt_close(st);
    st = c.mysql_stmt_init(m);
    ran = st && c.mysql_stmt_prepare(st, answer, (unsigned long)std::strlen(answer)) == 0 &&
          c.mysql_stmt_execute(st) == 0;
  }
  if (!ran) {
    outcome = failed();
  } else if (value) {
    // Cleared first, so *value stays empty when there is no result set, no row, or a NULL.
    value->reset();
    if (MYSQL_RES* meta = c.mysql_stmt_result_metadata(st)) {
      c.mysql_free_result(meta);
      long long got = 0;
      my_bool isNull = 0;
      MYSQL_BIND out;
      std::memset(&out, 0, sizeof out);
      out.buffer_type = MYSQL_TYPE_LONGLONG;
      out.buffer = &got;
      out.is_null = &isNull;
      if (c.mysql_stmt_bind_result(st, &out) != 0) {
        outcome = failed();
      } else {
        // Only the first row is fetched. Code 1 is an error, and any other non-zero code (such as
        // MYSQL_NO_DATA) leaves *value empty with the outcome Answered.
        const int rc = c.mysql_stmt_fetch(st);
        if (rc == 0 && !isNull) *value = got;
        else if (rc == 1) outcome = failed();
      }
    }
  }
  // Reached on every path after a successful connect, so both handles are freed.
  if (st) c.mysql_stmt_close(st);
  c.mysql_close(m);
  return outcome;
}

}  // namespace SideCall
