/*
 * Reads the [remote] group of an INI file into RemoteSettings, clamping numbers into usable
 * ranges. It keeps one process-wide copy: current() loads it on first use and setCurrent()
 * replaces it.
 */
#include "client_db_tools/RemoteSettings.h"

#include <QSettings>
#include <algorithm>
#include <optional>

#include "core/AppSettings.h"

namespace {
std::optional<RemoteSettings>& cached() {
  static std::optional<RemoteSettings> s;
  return s;
}
}  // namespace

RemoteSettings RemoteSettings::load(const QString& path) {
  RemoteSettings r;
  const QString file = path.isEmpty() ? AppSettings::current().path : path;
  // With no settings file known, every field keeps its default and the login stays empty.
  if (file.isEmpty()) return r;
  QSettings ini(file, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("remote"));
  r.user = ini.value(QStringLiteral("user")).toString();
  r.password = ini.value(QStringLiteral("password")).toString();
  r.port = ini.value(QStringLiteral("port"), r.port).toInt();
  // Clamping examples: connect_timeout=0 becomes 1, workers=20 becomes 8 and workers=0 becomes 1.
  // A read_timeout below 0 becomes 0, which means no limit.
  r.connectTimeoutSec = std::max(1, ini.value(QStringLiteral("connect_timeout"), r.connectTimeoutSec).toInt());
  r.readTimeoutSec = std::max(0, ini.value(QStringLiteral("read_timeout"), r.readTimeoutSec).toInt());
  r.monitorReadTimeoutSec =
      std::max(1, ini.value(QStringLiteral("monitor_read_timeout"), r.monitorReadTimeoutSec).toInt());
  r.tls = ini.value(QStringLiteral("tls"), false).toBool();
  r.tlsCa = ini.value(QStringLiteral("tls_ca")).toString();
  r.workers = std::clamp(ini.value(QStringLiteral("workers"), r.workers).toInt(), 1, 8);
  ini.endGroup();
  return r;
}

const RemoteSettings& RemoteSettings::current() {
  // Loaded once; later calls return the same copy until setCurrent replaces it.
  if (!cached()) cached() = load();
  return *cached();
}

void RemoteSettings::setCurrent(const RemoteSettings& s) { cached() = s; }
