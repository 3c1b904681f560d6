#include "core/db/Koneksi.h"

#include <QFile>

#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/ui/Messages.h"

DbConnection& KoneksiLogin() { static DbConnection c; return c; }
DbConnection& KoneksiUtama() { static DbConnection c; return c; }
DbRecordSource& rsUtama() { static DbRecordSource r; return r; }
DbRecordSource& rsReport() { static DbRecordSource r; return r; }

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
  while (i < text.size() && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n') &&
         text[i] != QLatin1Char('\r'))
    first += text[i++];
  return first.trimmed();
}

Server chooseServer(const QString& code, const AppSettings& s) {
  if (code == QLatin1String("1")) return {s.host[1], s.port[1]};
  if (code == QLatin1String("2")) return {s.host[2], s.port[2]};
  if (code == QLatin1String("3")) return {s.host[3], s.port[3]};
  return {QString(), 0};
}

bool open(DbConnection& conn, const QString& failureWarning) {
  Session& ses = session();
  ses.xNetwork = readNetworkCode(AppPaths::connDatPath());
  ses.xDatabase = QString::fromLatin1(kDatabaseName);
  const AppSettings& s = AppSettings::current();
  if (!s.loaded) {
    Messages::exclamation(QStringLiteral("File pengaturan olvenix.ini tidak ditemukan atau tidak dapat dibaca!"));
    conn.Close();
    Messages::exclamation(failureWarning);
    return false;
  }
  Server srv = chooseServer(ses.xNetwork, s);
  DbOptions opt;
  opt.socket = s.socket;
  opt.tls = s.tls;
  conn.Open(srv.host, s.dbUser, s.dbPassword, ses.xDatabase, srv.port, opt);
  conn.SetOption(3);
  if (conn.State() == 1) {
    Messages::exclamation(failureWarning);
    return false;
  }
  return true;
}

}  // namespace Koneksi

bool BukaKoneksiLogin() { return Koneksi::open(KoneksiLogin(), QString::fromUtf8(kPesanServerUtama)); }
bool BukaKoneksiUtama() { return Koneksi::open(KoneksiUtama(), QString::fromUtf8(kPesanServer)); }

void releaseConnections() {
  rsUtama().Close();
  rsReport().Close();
  KoneksiLogin().release();
  KoneksiUtama().release();
}
