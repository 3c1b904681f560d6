/*
 * Checks that only the first value of the connection file counts as the network code, that this
 * code picks the server and port from the settings, and that the shipped settings file loads its
 * values.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "core/AppSettings.h"
#include "core/db/Koneksi.h"

TEST(ConnFile, OnlyTheFirstValueCounts) {
  struct Case {
    QByteArray content;
    QString code;
  } cases[] = {
      {"1\n", "1"},        {"2", "2"}, {"\"3\"\r\n9", "3"}, {" 2 , 3\n", "2"},
      {"99,1\n1\n", "99"}, {"", ""},   {"\n1", ""},         {"  \"1,2\" ", "1,2"},
  };
  QTemporaryDir dir;
  // Each case truncates and rewrites the same file, so only that case's content is read. For
  // example, " 2 , 3\n" gives "2", and a quoted "1,2" keeps its comma. A first line left empty
  // gives "" even when "1" follows it.
  for (const auto& c : cases) {
    QFile f(dir.filePath("conn.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.content);
    f.close();
    EXPECT_EQ(Koneksi::readNetworkCode(f.fileName()), c.code) << c.content.toStdString();
  }
  bool found = true;
  // A missing file gives an empty code and sets found to false.
  EXPECT_EQ(Koneksi::readNetworkCode(dir.filePath("missing.dat"), &found), QString());
  EXPECT_FALSE(found);
}

TEST(ConnFile, NetworkCodesChooseServerAndPort) {
  AppSettings s;
  s.host[1] = "lan";
  s.port[1] = 3636;
  s.host[2] = "pub1";
  s.port[2] = 31104;
  s.host[3] = "pub2";
  s.port[3] = 31104;
  struct Case {
    QString code;
    QString host;
    int port;
  } cases[] = {
      {"1", "lan", 3636}, {"2", "pub1", 31104}, {"3", "pub2", 31104}, {"99", "", 0}, {"", "", 0}, {"4", "", 0},
  };
  // Only codes 1 to 3 pick host[n] and port[n]. Any other code, such as "99", "4" or "", gives an
  // empty host and port 0.
  for (const auto& c : cases) {
    auto srv = Koneksi::chooseServer(c.code, s);
    EXPECT_EQ(srv.host, c.host) << c.code.toStdString();
    EXPECT_EQ(srv.port, c.port) << c.code.toStdString();
  }
}

TEST(Settings, ShippedFileCarriesTheValuesAndSecretsParse) {
  AppSettings s = AppSettings::load(QStringLiteral(OLVENIX_SOURCE_DIR "/db/olvenix.ini.default"));
  ASSERT_TRUE(s.loaded);
  EXPECT_EQ(s.dbUser, "oru-dizurizo");
  // Only the password's length is checked.
  EXPECT_EQ(s.dbPassword.size(), 14);
  EXPECT_EQ(s.f1Password, "rofet#&#");
  EXPECT_EQ(s.port[1], 3636);
  EXPECT_EQ(s.port[2], 31104);
  EXPECT_EQ(s.overrideAlias, "welgar");
}
