#pragma once
// One connection to a client server, opened for one server's turn of a run and closed after it.
// Works in any thread (one connection per thread). Results are read as they come and dropped,
// so a SELECT of a million rows costs no memory; every result of a text is walked, so the next
// statement never finds the connection out of step. The password is never kept in an error.

#include <QString>

struct RemoteTarget {
  QString host;
  int port = 3306;
  QString user;
  QString password;
  QString database;
  int connectTimeoutSec = 10;
  int readTimeoutSec = 0;  // 0: none
  bool tls = false;     // TLS, the server's certificate verified (its name and its issuer)
  QString tlsCa;        // the CA file the certificate must come from; empty: the system's trusted CAs
  bool multiStatements = false;  // a text may hold several statements (the procedure run)
};

struct st_mysql;

class RemoteServer {
public:
  RemoteServer();
  ~RemoteServer();
  RemoteServer(const RemoteServer&) = delete;
  RemoteServer& operator=(const RemoteServer&) = delete;

  bool open(const RemoteTarget& target);  // false: error() says why
  bool isOpen() const { return open_; }
  void close();

  // Runs one statement (or, on a multi-statement connection, a text of several) and reads every
  // result it gives to the end. Stops at the first statement the server refuses.
  bool run(const QString& sql);
  // The first column of the first row of a query (a NULL or no row reads as an empty text;
  // hadRow tells which).
  bool firstValue(const QString& sql, QString* value, bool* hadRow = nullptr);

  QString error() const { return error_; }
  int errorNumber() const { return errno_; }

private:
  bool fail();
  bool drain();
  st_mysql* m_ = nullptr;
  bool open_ = false;
  QString error_;
  int errno_ = 0;
};
