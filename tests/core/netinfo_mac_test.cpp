// The MAC address text and the failures of the lookup.

#include <gtest/gtest.h>
#include <QNetworkInterface>
#include <QRegularExpression>

#include "core/net/NetInfo.h"

namespace {

TEST(NetInfoMac, HardwareAddressText) {
  struct Case {
    QString raw;
    bool ok;
    QString mac;
  };
  const Case cases[] = {
      {"00:1a:2b:3c:4d:5e", true, "00-1A-2B-3C-4D-5E"},
      {"0A:0B:00:01:FF:10", true, "0A-0B-00-01-FF-10"},  // bytes below 16 keep their leading zero
      {"0a-0b-0c-0d-0e-0f", true, "0A-0B-0C-0D-0E-0F"},
      {"00:00:00:01:00:00", true, "00-00-00-01-00-00"},  // only the first four bytes must not all be zero
      {"00:00:00:00:4d:5e", false, ""},                  // an unanswered request
      {"00:00:00:00:00:00", false, ""},
      {"", false, ""},
      {"00:1a:2b:3c:4d", false, ""},           // five bytes
      {"00:1a:2b:3c:4d:5e:6f:70", false, ""},  // eight bytes
      {"zz:1a:2b:3c:4d:5e", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw.toStdString());
    QString mac = "tetap";
    EXPECT_EQ(NetInfo::formatMac(c.raw, mac), c.ok);
    EXPECT_EQ(mac, c.ok ? c.mac : QString("tetap"));  // untouched on failure
  }
}

TEST(NetInfoMac, AddressesWithoutAHardwareAddressGiveFalse) {
  const char* addresses[] = {"0.0.0.0",   "", "bukan alamat", "300.1.1.1", "::1", "fe80::1",
                             "127.0.0.1",    // the loopback has an all-zero address
                             "192.0.2.77"};  // reserved for documentation: never on a LAN
  for (const char* ip : addresses) {
    SCOPED_TRACE(ip);
    QString mac = "(lama)";
    EXPECT_FALSE(NetInfo::AmbilMacAddress(QString::fromLatin1(ip), mac));
    EXPECT_EQ(mac, "(lama)");
  }
}

TEST(NetInfoMac, LocalAddressGivesItsInterfacesAddress) {
  static const QRegularExpression shape("^([0-9A-F]{2}-){5}[0-9A-F]{2}$");
  for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
    QString expected;
    const bool has = NetInfo::formatMac(nif.hardwareAddress(), expected);
    for (const QNetworkAddressEntry& e : nif.addressEntries()) {
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      SCOPED_TRACE(e.ip().toString().toStdString());
      QString mac;
      EXPECT_EQ(NetInfo::AmbilMacAddress(e.ip().toString(), mac), has);
      if (!has) continue;
      EXPECT_EQ(mac, expected);
      EXPECT_EQ(mac.size(), 17);
      EXPECT_TRUE(shape.match(mac).hasMatch());
      EXPECT_EQ(mac, nif.hardwareAddress().toUpper().replace(':', '-'));
    }
  }
  // the address the login record uses
  const QString ip = NetInfo::localIp();
  if (!ip.isEmpty()) {
    QString mac;
    if (NetInfo::AmbilMacAddress(ip, mac)) {
      EXPECT_TRUE(shape.match(mac).hasMatch());
    }
  }
}

}  // namespace
