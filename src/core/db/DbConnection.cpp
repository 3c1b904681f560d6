#include "core/db/DbConnection.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDb, "olvenix.db", QtWarningMsg)

namespace {
QAtomicInt g_counter;

int errorNumber(const QSqlError& e) {
  bool ok = false;
  int n = e.nativeErrorCode().toInt(&ok);
  return ok ? n : -1;
}
}  // namespace

QVariant dbBindValue(const QVariant& v) {
  if (v.typeId() == QMetaType::QString && v.toString().isNull()) return QVariant(QString(QLatin1String("")));
  return v;
}

DbConnection::DbConnection() : name_(QStringLiteral("olvenix-%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

DbConnection::~DbConnection() { release(); }

void DbConnection::release() {
  // Connections that outlive the application object (globals) are released before it ends;
  // after that the driver is gone and nothing may be touched.
  if (!QCoreApplication::instance()) return;
  Close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase DbConnection::database() const {
  return QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false) : QSqlDatabase();
}

bool DbConnection::isOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void DbConnection::Open(const QString& host, const QString& user, const QString& password,
                        const QString& database, int port, const DbOptions& options) {
  Close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
  db.setHostName(host);
  db.setUserName(user);
  db.setPassword(password);
  db.setDatabaseName(database);
  if (port > 0) db.setPort(port);
  QStringList opts;
  // An empty host means the local server: reach it through its unix socket.
  if (host.isEmpty() && !options.socket.isEmpty()) opts << QStringLiteral("UNIX_SOCKET=%1").arg(options.socket);
  opts << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10");
  if (options.tls) opts << QStringLiteral("SSL_CIPHER=DEFAULT");
  db.setConnectOptions(opts.join(QLatin1Char(';')));
  if (!db.open()) {
    lastError_ = db.lastError().text();
    lastErrorNumber_ = errorNumber(db.lastError());
    qCWarning(lcDb) << "connection failed:" << lastError_;
    return;
  }
  lastError_.clear();
  lastErrorNumber_ = 0;
  QSqlQuery q(db);
  q.exec(QStringLiteral("SET NAMES utf8mb4"));
  // A Galera node answers ON here; a single server OFF (or no such variable).
  clusterNode_ = q.exec(QStringLiteral("SELECT @@GLOBAL.wsrep_on")) && q.next() && q.value(0).toInt() == 1;
}

bool DbConnection::run(QSqlQuery& q, const QString& sql, const QVariantList& params) {
  bool ok;
  if (params.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const QVariant& v : params) q.addBindValue(dbBindValue(v));
      ok = q.exec();
    }
  }
  if (!ok) {
    lastError_ = q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText();
    lastErrorNumber_ = errorNumber(q.lastError());
    qCWarning(lcDb) << "statement failed:" << sql << "-" << lastError_;
    return false;
  }
  lastError_.clear();
  lastErrorNumber_ = 0;
  return true;
}

bool DbConnection::Execute(const QString& sql, const QVariantList& params) {
  affected_ = 0;
  lastInsertId_.clear();
  if (!isOpen()) {
    setLastError(QStringLiteral("Koneksi database tidak terbuka"), -1);
    return false;
  }
  QSqlQuery q(database());
  if (!run(q, sql, params)) return false;
  affected_ = q.numRowsAffected();
  lastInsertId_ = q.lastInsertId();
  return true;
}

void DbConnection::Close() {
  if (!QSqlDatabase::contains(name_)) return;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (db.isOpen()) db.close();
  inTransaction_ = false;
}

bool DbConnection::catchUp() {
  if (!clusterNode_) return true;
  return Execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
}

bool DbConnection::beginTransaction() {
  if (!Execute(QStringLiteral("START TRANSACTION"))) return false;
  inTransaction_ = true;
  return true;
}

bool DbConnection::commit() {
  bool ok = Execute(QStringLiteral("COMMIT"));
  inTransaction_ = false;
  return ok;
}

bool DbConnection::rollback() {
  if (!isOpen()) { inTransaction_ = false; return false; }
  QString keep = lastError_;
  int keepNo = lastErrorNumber_;
  bool ok = Execute(QStringLiteral("ROLLBACK"));
  inTransaction_ = false;
  if (!keep.isEmpty()) { lastError_ = keep; lastErrorNumber_ = keepNo; }  // keep the cause
  return ok;
}

DbTransaction::DbTransaction(DbConnection& conn) : conn_(conn) { started_ = conn_.beginTransaction(); }

DbTransaction::~DbTransaction() {
  if (started_ && !done_) conn_.rollback();
}

bool DbTransaction::commit() {
  if (!started_ || done_) return false;
  done_ = true;
  if (conn_.commit()) return true;
  conn_.rollback();
  return false;
}

void DbTransaction::rollback() {
  if (started_ && !done_) { done_ = true; conn_.rollback(); }
}
