// [db] lock_wait of olvenix.ini: the seconds a clerk's statement waits for what another session
// holds. A value outside 1 to 60 is taken at its nearest bound and a value that is no number as
// the default 20; either is said in the log, naming the setting and the value used. The connection
// is opened with the value taken.
#include <gtest/gtest.h>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/AppSettings.h"

namespace {
QStringList g_logged;
void keepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("olvenix.settings")) g_logged << text;
}
}  // namespace

TEST(LockWaitSetting, OutOfRangeOrNotANumberIsTakenAtABoundOrTheDefaultAndSaidInTheLog) {
  struct Case {
    const char* line;  // the [db] line; nullptr: none
    int taken;
    bool said;
  } cases[] = {
      {nullptr, 20, false},       {"lock_wait=5", 5, false},     {"lock_wait=1", 1, false},
      {"lock_wait=60", 60, false}, {"lock_wait= 7 ", 7, false},  {"lock_wait=0", 1, true},
      {"lock_wait=-4", 1, true},   {"lock_wait=90", 60, true},   {"lock_wait=100000000000", 60, true},
      {"lock_wait=abc", 20, true}, {"lock_wait=2.5", 20, true},  {"lock_wait=", 20, true},
  };
  QTemporaryDir dir;
  const QtMessageHandler before = qInstallMessageHandler(keepWarnings);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "(none)");
    // a file of its own for each case: QSettings keeps what it read of a path and, for a file
    // written again within the same second, may read it no more
    const QString path = dir.filePath(QStringLiteral("olvenix-%1.ini").arg(++n));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[db]\nuser=u\n");
    if (c.line) f.write(QByteArray(c.line) + '\n');
    f.close();
    g_logged.clear();
    const AppSettings s = AppSettings::load(path);
    EXPECT_TRUE(s.loaded);
    EXPECT_EQ(s.lockWaitSeconds, c.taken);
    if (c.said) {
      ASSERT_EQ(g_logged.size(), 1);
      EXPECT_TRUE(g_logged[0].contains(QStringLiteral("lock_wait"))) << g_logged[0].toStdString();
      EXPECT_TRUE(g_logged[0].contains(QStringLiteral("using %1").arg(c.taken))) << g_logged[0].toStdString();
    } else {
      EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join('\n').toStdString();
    }
  }
  qInstallMessageHandler(before);
}
