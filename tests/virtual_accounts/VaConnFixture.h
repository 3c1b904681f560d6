#pragma once
// Fixture of the virtual-account tests: the bank row, three students with savings accounts (two
// without a virtual account), helpers that read the tables, and the bank connector's stand-in
// started as a child process.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "support/TestDb.h"

namespace VaConn {
// 01.101.00001 Ahmad (stambuk 01100001), 01.101.00002 Budi (01100002), 01.101.00003 Citra
// (01100003, carries 9881000000000003 already).
inline const QString kA = QStringLiteral("01.101.00001");
inline const QString kB = QStringLiteral("01.101.00002");
inline const QString kC = QStringLiteral("01.101.00003");
void seed();
QString link(const QString& rekening);    // tab_va_bni
qint64 stored(const QString& rekening);   // tab_saldo_efektif, whole rupiah
qint64 legsSum(const QString& rekening);  // counted legs
// Polls until `done` holds (or about 30 seconds pass); returns whether it held.
bool waitFor(const std::function<bool()>& done);
}  // namespace VaConn

// The bank connector's stand-in, logged in with its own account; stopped by its process id.
class ConnectorStandIn {
public:
  explicit ConnectorStandIn(const QString& script);
  ~ConnectorStandIn();
  bool running() const { return proc_.state() == QProcess::Running; }
  qint64 pid() const { return proc_.processId(); }
  void stop();

private:
  QTemporaryDir dir_;
  QProcess proc_;
};

class VaConnTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    VaConn::seed();
  }
};
