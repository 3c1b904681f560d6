#pragma once
// The computer's name, its local IPv4 address and the MAC address behind an address.

#include <QString>

namespace NetInfo {
QString hostName();
QString localIp();  // first non-loopback IPv4 address, "" when there is none
// The MAC address behind an IPv4 address as upper-case pairs joined by "-" (17 characters).
// Returns false when it cannot be found ("0.0.0.0", an unknown address, an all-zero address).
bool AmbilMacAddress(const QString& ip, QString& mac);
// A six-byte hardware address as the system writes it ("0a:1b:2c:3d:4e:5f", with ":" or "-")
// into "0A-1B-2C-3D-4E-5F". False (mac untouched) for any other length or when its first four
// bytes are zero.
bool formatMac(const QString& raw, QString& mac);
}  // namespace NetInfo
