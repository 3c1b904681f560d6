#pragma once
// The query editors: the user picks a database definition, ticks servers that host it, types SQL
// and runs it on every ticked server, statement by statement ("Execute") or as one text
// ("Execute Procedure"). frmQuery logs in to every server with the shared remote login, frmQuery2
// with each server's own login (looked up by the server's id). Each row then reads "Connected" or
// "Disconnected" and "Sukses" only when every statement succeeded, else "Gagal" with the first
// error beside it. The servers take their turns on worker threads (RemoteSettings::workers), so
// the window stays responsive; its run, tick and close controls wait until the run has ended.

#include <QDialog>
#include <QString>
#include <memory>

#include "client_db_tools/ServerRun.h"

class ListView;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QLineEdit;
class ServerRunner;
class BusyCursor;

class QueryEditor : public QDialog {
  Q_OBJECT
public:
  enum class Login { Shared, PerServer };
  ~QueryEditor() override;

  QLabel *lblJudul, *lblSubJudul, *Label2, *lblTgl1, *lblBPR;
  QLabel* lblBPRCaption = nullptr;  // "BPR : " (frmQuery only)
  QComboBox* cboDatabase;
  QPlainTextEdit* txtQuery;
  QPushButton *cmdExecute, *cmdProcedur, *cmdCekAll, *isButton1, *cmdClear, *cmdKeluar;
  QLineEdit* txtJumlah;
  QProgressBar* pb1;
  ListView* ListView1;

  void TabelServer();
  void DataServer();
  void HitungCek();
  void BersihLv();
  void Eksekusi();
  void EksekusiProcedure();
  bool running() const;

  void reject() override;  // Esc and "Keluar": not while a run is going

protected:
  QueryEditor(Login login, QWidget* parent);
  void closeEvent(QCloseEvent* e) override;

private:
  void start(bool whole);
  bool checkStart();
  void setRunning(bool on);
  void finished();
  Login login_;
  ServerRunner* runner_;
  std::unique_ptr<BusyCursor> busy_;
  int ticked_ = 0, done_ = 0;
  ServerRun::Failures failed_;  // servers not reached or with a statement refused
};

class frmQuery : public QueryEditor {
  Q_OBJECT
public:
  explicit frmQuery(QWidget* parent = nullptr);
};

class frmQuery2 : public QueryEditor {
  Q_OBJECT
public:
  explicit frmQuery2(QWidget* parent = nullptr);
};

// The query log hook of the editors: it keeps nothing (a query text can hold secrets).
void CatatQuery(const QString& kind, const QString& query, const QString& servers);
