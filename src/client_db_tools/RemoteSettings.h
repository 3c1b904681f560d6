#pragma once
// How the tools reach the client servers: the remote login they all share, its port, the
// connect and read time-outs, TLS, and how many servers a run works on at once. Read from the
// [remote] section of olvenix.ini; the login is a secret (never shown or logged).

#include <QString>

struct RemoteSettings {
  QString user;
  QString password;
  int port = 3306;
  int connectTimeoutSec = 10;  // an unreachable host costs this, not the system's two minutes
  int readTimeoutSec = 0;      // query editors: 0 = no limit (a long statement is allowed)
  int monitorReadTimeoutSec = 30;
  bool tls = false;  // TLS to every client server, the server's certificate verified
  QString tlsCa;     // the CA file that verifies it (tls_ca); empty: the system's trusted CAs
  int workers = 1;   // servers at once (1 keeps the list's order), at most 8

  // From the settings file the program runs with; `path` empty = the current settings file.
  static RemoteSettings load(const QString& path = {});
  static const RemoteSettings& current();
  static void setCurrent(const RemoteSettings& s);  // tests
};
