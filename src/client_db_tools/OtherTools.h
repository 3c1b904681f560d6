#pragma once
// Two tools no menu reaches: the query runner over the hand-kept server list (frmUpdateQuery) and
// the editor of each client server's own login (frmSetupPassword).

#include <QDialog>
#include <QString>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RemoteServer;

// Sends one typed text to the server it is connected to: a double-click on a server's row
// connects (its "IP" cell is the host), "DISCONNECT" lets go. The text is kept in "query.sql" in
// the user's data folder (readable by its owner only), written before it is sent. The connection
// lives as long as the program.
class frmUpdateQuery : public QDialog {
  Q_OBJECT
public:
  explicit frmUpdateQuery(QWidget* parent = nullptr);
  QLabel *lblJudul, *lblSubJudul, *Label1, *Label2, *Label3;
  ListView* ListView1;
  QComboBox* cboDb;
  QPlainTextEdit* rtbQuery;
  QPushButton *cmdCekAll, *cmdExecute, *cmdDisconnect, *cmdKeluar;

  void TabelServer();
  void DataServer();
  void KodeDb();
  void SimpanText();
  void Koneksi();
  void Disconnect();
  void BoldList();

  static QString queryFilePath();
  // The runner's connection, kept for the program's life.
  static RemoteServer& KoneksiQuery();
};

// The login of each active client server: a double-click loads one server (its password read by
// its id, shown masked), "Simpan" stores the two values.
class frmSetupPassword : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupPassword(QWidget* parent = nullptr);
  QLabel *lblJudul, *lblSubJudul, *lblTgl1, *Label6, *Label3, *Label4;
  QLineEdit *txtUrut, *txtBpr, *txtUser, *txtPassword;
  QPushButton *cmdSimpan, *cmdKeluar;
  ListView* ListView1;

  void TabelBpr();
  void DataBpr();
  void Bersih();
  void LoadSelected();
  void Simpan();
};
