#pragma once
// The computer's name, its local IPv4 address and the MAC address behind an address.

#include <QString>

namespace NetInfo {
QString hostName();
QString localIp();  // first non-loopback IPv4 address, "" when there is none
// The MAC address behind an IPv4 address as upper-case pairs joined by "-" (17 characters).
// Returns false when it cannot be found ("0.0.0.0", an unknown address, an all-zero address).
bool AmbilMacAddress(const QString& ip, QString& mac);
}  // namespace NetInfo
