#pragma once
// The monitors: for every ticked server registered for the reporting database (definition 1)
// frmQorReport reads the application version; for the ratio database (definition 3) frmRasio
// reads the newest date of the institution's ratio figures and the version, and can export the
// list. A server that cannot be reached is marked ("NO" here, "Disconnected" in the ratio
// monitor) and the run goes on with the next one; a reached server's row reads "Sukses" only when
// its reads succeeded ("Gagal" otherwise). A failed server's first error stands in its row's
// "Keterangan", and a run in which any server failed ends with a warning giving the counts.
// Servers take their turns on worker threads; the window's controls wait until the run has ended.

#include <QDialog>
#include <memory>

#include "client_db_tools/ServerRun.h"

class BusyCursor;
class ListView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ServerRunner;

class MonitorDialog : public QDialog {
  Q_OBJECT
public:
  enum class Kind { Version, Ratio };
  ~MonitorDialog() override;

  QLabel *lblJudul, *lblSubJudul, *lblTgl1, *lblBPR;
  QLineEdit* txtJumlah;
  QProgressBar* pb1;
  QPushButton *cmdCekAll, *cmdExecute, *cmdKeluar;
  QPushButton* cmdExport = nullptr;  // the ratio monitor only
  ListView* ListView1;

  void TabelServer();
  void DataServer();
  void Eksekusi();
  bool running() const;
  void reject() override;

protected:
  MonitorDialog(Kind kind, QWidget* parent);
  void closeEvent(QCloseEvent* e) override;

private:
  void setRunning(bool on);
  void finished();
  Kind kind_;
  ServerRunner* runner_;
  std::unique_ptr<BusyCursor> busy_;
  int ticked_ = 0, done_ = 0;   // servers of the run, servers that have had their turn
  ServerRun::Failures failed_;  // servers not reached or whose reads failed
};

class frmQorReport : public MonitorDialog {
  Q_OBJECT
public:
  explicit frmQorReport(QWidget* parent = nullptr);
};

class frmRasio : public MonitorDialog {
  Q_OBJECT
public:
  explicit frmRasio(QWidget* parent = nullptr);
};
