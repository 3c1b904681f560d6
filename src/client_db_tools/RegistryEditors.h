#pragma once
// The registry's editors, opened by the master-data browser from its views "06", "08" and "09"
// in mode "tambah" or "edit" with the row they were opened on. A save that the server accepted
// says "Data telah disimpan" and closes; the browser reloads itself on the registry's change.

#include <QDialog>
#include <QString>
#include <QStringList>

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One client server (view "06": {"", id, ip, nama, kota, status text, status}).
class frmSetupBpr : public QDialog {
  Q_OBJECT
public:
  frmSetupBpr(const QString& view, const QStringList& row, QWidget* parent = nullptr);
  QString view;
  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtUrut, *txtIp, *txtNama, *txtKota, *txtKdStatus;
  QComboBox* cboStatus;
  QPushButton *cmdSimpan, *cmdKeluar;
  void Simpan();
};

// One application (view "08": {"", id, nama, keterangan, status text, status}).
class frmSetupAplikasi : public QDialog {
  Q_OBJECT
public:
  frmSetupAplikasi(const QString& view, const QStringList& row, QWidget* parent = nullptr);
  QString view;
  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtUrut, *txtNama, *txtKeterangan, *txtKdStatus;
  QComboBox* cboStatus;
  QPushButton *cmdSimpan, *cmdKeluar;
  void Simpan();
};

// One database definition and its hosting servers (view "09": {"", id, nama, keterangan,
// status text, status, user, ""}); the login is read by the definition's id.
class frmDatabase : public QDialog {
  Q_OBJECT
public:
  frmDatabase(const QString& view, const QStringList& row, QWidget* parent = nullptr);
  QString view;
  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtUrut, *txtNama, *txtUser, *txtPassword, *txtKeterangan, *txtKdStatus, *txtJumlah;
  QComboBox* cboStatus;
  ListView* ListView1;
  QPushButton *cmdSimpan, *cmdKeluar;
  void TabelBpr();
  void DataBpr();
  void CekBPR();
  void HitungCek();
  void Simpan();

private:
  void Form_Load(const QStringList& row);
};
