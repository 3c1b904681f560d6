#pragma once
// Database access: one connection to the MariaDB server over Qt Sql (QMYSQL).
// Every value reaches SQL as a bound parameter; statements are fixed text.

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

struct DbOptions {
  QString socket;      // unix socket for the local server (empty = the client library's default)
  bool tls = false;    // ask for an encrypted connection
};

class DbConnection {
public:
  DbConnection();
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Opens the connection; a failure raises nothing and leaves State() at 1.
  void Open(const QString& host, const QString& user, const QString& password,
            const QString& database, int port, const DbOptions& options = {});
  void SetOption(int) {}  // kept for callers written against the old access component
  int State() const { return isOpen() ? 0 : 1; }  // 0 open, 1 not open
  bool isOpen() const;

  // Runs one statement that returns no rows. Values are bound to the "?" placeholders.
  // Returns false on failure; lastError() then holds the server's message.
  bool Execute(const QString& sql, const QVariantList& params = {});
  qint64 affectedRows() const { return affected_; }
  // Runs a statement on a query of this connection, values bound to its "?" placeholders; on a
  // failure lastError() holds the server's message. Used by Execute and by record sources.
  bool run(QSqlQuery& q, const QString& sql, const QVariantList& params);
  QVariant lastInsertId() const { return lastInsertId_; }

  void Close();
  void release();  // closes and forgets the driver connection

  bool beginTransaction();
  bool commit();
  bool rollback();
  bool inTransaction() const { return inTransaction_; }

  // Makes a cluster node catch up with the other nodes before the next read, for reads that must
  // see the latest writes (sign-in, the session watch, a key draw). Nothing to do on a single
  // server. False when the statement failed.
  bool catchUp();
  bool isClusterNode() const { return clusterNode_; }

  QString lastError() const { return lastError_; }
  int lastErrorNumber() const { return lastErrorNumber_; }
  void setLastError(const QString& text, int number = 0) { lastError_ = text; lastErrorNumber_ = number; }
  QSqlDatabase database() const;
  QString connectionName() const { return name_; }

private:
  QString name_;
  QString lastError_;
  int lastErrorNumber_ = 0;
  qint64 affected_ = 0;
  QVariant lastInsertId_;
  bool inTransaction_ = false;
  bool clusterNode_ = false;
};

// A value as it is bound: a null QString is sent as '' (most text columns are NOT NULL); pass an
// invalid QVariant() to send SQL NULL.
QVariant dbBindValue(const QVariant& v);

// Rolls back on scope exit unless commit() succeeded.
class DbTransaction {
public:
  explicit DbTransaction(DbConnection& conn);
  ~DbTransaction();
  DbTransaction(const DbTransaction&) = delete;
  DbTransaction& operator=(const DbTransaction&) = delete;
  bool ok() const { return started_; }
  bool commit();
  void rollback();

private:
  DbConnection& conn_;
  bool started_ = false;
  bool done_ = false;
};

// MariaDB error numbers worth reacting to.
namespace DbErr {
constexpr int DuplicateKey = 1062;
constexpr int Deadlock = 1213;
constexpr int LockWaitTimeout = 1205;
}
