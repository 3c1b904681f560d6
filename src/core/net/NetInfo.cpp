/*
 * Reads the machine's name and addresses through Qt's network classes. AmbilMacAddress looks first
 * among this machine's own interfaces, then in the kernel's ARP table, and both paths end in
 * formatMac.
 */
#include "core/net/NetInfo.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace NetInfo {

QString hostName() { return QHostInfo::localHostName(); }

QString localIp() {
  for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
    // Interfaces that are down or loopback are skipped, so the first IPv4 address of the first
    // remaining interface in allInterfaces() order wins.
    if (!(nif.flags() & QNetworkInterface::IsUp) || (nif.flags() & QNetworkInterface::IsLoopBack)) continue;
    for (const QNetworkAddressEntry& e : nif.addressEntries()) {
      if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback()) return e.ip().toString();
    }
  }
  return {};
}

bool formatMac(const QString& raw, QString& mac) {
  QString hex = raw;
  // For example, "0a:1b:2c:3d:4e:5f" becomes "0a1b2c3d4e5f" here, passes the twelve-digit check
  // and is rejoined as "0A-1B-2C-3D-4E-5F".
  hex.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
  static const QRegularExpression twelveHex(QStringLiteral("^[0-9A-Fa-f]{12}$"));
  if (!twelveHex.match(hex).hasMatch()) return false;
  if (hex.left(8) == QLatin1String("00000000")) return false;  // first four bytes zero: no address
  QStringList pairs;
  for (int i = 0; i < 12; i += 2) pairs << hex.mid(i, 2).toUpper();
  mac = pairs.join(QLatin1Char('-'));
  return true;
}

bool AmbilMacAddress(const QString& ip, QString& mac) {
  QHostAddress addr(ip);
  if (addr.isNull() || addr.protocol() != QAbstractSocket::IPv4Protocol || addr.toIPv4Address() == 0) return false;
  for (const QNetworkInterface& nif : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& e : nif.addressEntries()) {
      if (e.ip() == addr) return formatMac(nif.hardwareAddress(), mac);
    }
  }
  // Another machine on the LAN: the kernel's ARP table.
  QFile arp(QStringLiteral("/proc/net/arp"));
  if (arp.open(QIODevice::ReadOnly)) {
    const QList<QByteArray> lines = arp.readAll().split('\n');
    // Starts at 1 to skip the header line; after simplified() collapses spaces, field 0 is the IP
    // address and field 3 the hardware address.
    for (int i = 1; i < lines.size(); ++i) {
      const QList<QByteArray> f = lines[i].simplified().split(' ');
      if (f.size() >= 4 && QString::fromLatin1(f[0]) == ip) return formatMac(QString::fromLatin1(f[3]), mac);
    }
  }
  return false;
}

}  // namespace NetInfo
