#include "core/db/Koneksi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/db/EntryBook.h"

DbConnection& KoneksiLogin() {
  static DbConnection c;
  return c;
}
DbConnection& KoneksiUtama() {
  static DbConnection c;
  return c;
}
DbRecordSource& rsReport() {
  static DbRecordSource r;
  return r;
}

namespace Koneksi {

QString readNetworkCode(const QString& path, bool* fileFound) {
  QFile f(path);
  if (fileFound) *fileFound = false;
  if (!f.open(QIODevice::ReadOnly)) return {};
  if (fileFound) *fileFound = true;
  // Only the first field counts; a large file is not read whole.
  QString text = QString::fromLocal8Bit(f.read(4096));
  QString first;
  int i = 0;
  while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
  if (i < text.size() && text[i] == QLatin1Char('"')) {
    ++i;
    while (i < text.size() && text[i] != QLatin1Char('"')) first += text[i++];
    return first;
  }
  while (i < text.size() && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
    first += text[i++];
  return first.trimmed();
}

Server chooseServer(const QString& code, const AppSettings& s) {
  if (code == QLatin1String("1")) return {s.host[1], s.port[1]};
  if (code == QLatin1String("2")) return {s.host[2], s.port[2]};
  if (code == QLatin1String("3")) return {s.host[3], s.port[3]};
  return {QString(), 0};
}

QString settingsFailureText(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) return QStringLiteral("File pengaturan tidak ditemukan:\n%1").arg(QDir::toNativeSeparators(path));
  return QStringLiteral("File pengaturan tidak dapat dibaca:\n%1").arg(QDir::toNativeSeparators(path));
}

QString failureText(const QString& failureWarning, const DbConnection& conn, const Server& server) {
  QString text = failureWarning;
  if (!conn.lastError().isEmpty()) text += QStringLiteral("\n\n") + conn.lastError();
  // No server answers on the local socket: it is not running.
  if (server.host.isEmpty() && conn.lastErrorNumber() == DbErr::LocalConnect)
    text += QStringLiteral("\n\nServer database lokal belum berjalan. Jalankan dengan perintah: %1")
                .arg(QString::fromLatin1(kPerintahJalankan));
  return text;
}

bool open(DbConnection& conn, const QString& failureWarning, QString* failure) {
  Session& ses = session();
  ses.xNetwork = readNetworkCode(AppPaths::connDatPath());
  ses.xDatabase = QString::fromLatin1(kDatabaseName);
  const AppSettings& s = AppSettings::current();
  if (!s.loaded) {
    // Without the settings there is no login to try: say which file, not "is the server running?".
    conn.Close();
    if (failure) *failure = settingsFailureText(s.path.isEmpty() ? AppPaths::settingsPath() : s.path);
    return false;
  }
  Server srv = chooseServer(ses.xNetwork, s);
  DbOptions opt;
  opt.socket = s.socket;
  opt.tls = s.tls;
  opt.lockWait = s.lockWaitSeconds;
  conn.Open(srv.host, s.dbUser, s.dbPassword, ses.xDatabase, srv.port, opt);
  if (conn.State() == 1) {
    if (failure) *failure = failureText(failureWarning, conn, srv);
    return false;
  }
  return true;
}

}  // namespace Koneksi

bool BukaKoneksiLogin(QString* failure) {
  return Koneksi::open(KoneksiLogin(), QString::fromUtf8(kPesanServerUtama), failure);
}
bool BukaKoneksiUtama(QString* failure) {
  return Koneksi::open(KoneksiUtama(), QString::fromUtf8(kPesanServer), failure);
}

void closeConnectionsAtEnd() {
  // the clerk's file up to date first: an entry whose commit was answered leaves it now
  EntryBook::instance().settle();
  // One deadline for all of them: the program ends within seconds whatever the server does.
  const QDeadlineTimer deadline(DbConnection::kCloseWaitMs);
  rsReport().Close();
  KoneksiUtama().Close(deadline);
  KoneksiLogin().Close(deadline);
}

void releaseConnections() {
  rsReport().Close();
  KoneksiLogin().release();
  KoneksiUtama().release();
}
