#pragma once
// TAMBAH DAFTAR BEASISWA: adds a recipient to the period chosen in the scholarship window, or
// edits the row it was opened on.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// What the scholarship window hands its editor.
struct BeasiswaEditArg {
  QString periode;              // the period chosen in the window
  QStringList row;              // the list row edited (cell 0 the tick column); empty when adding
  std::function<void()> saved;  // reloads the window's list after a save
};

class frmTabTransBeasiswaEdit : public QDialog {
  Q_OBJECT
public:
  using Arg = BeasiswaEditArg;
  explicit frmTabTransBeasiswaEdit(QWidget* parent = nullptr);

  QString view;  // "tambah" or "edit"
  Arg arg;

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtKode, *txtNoRekening, *txtNamaLengkap, *txtKelas, *txtSumber, *txtSekolah, *txtMakan, *txtCashout;
  QPushButton *cmdCari, *cmdSimpan, *cmdKeluar;

  void Form_Load();
  void Simpan();

private:
  QString version_;  // the edited row as read (Beasiswa::version): the save refuses when it changed since
};
