#pragma once
// FORM MASTER NASABAH: the editor of one customer (add, edit, and the read-only view with the
// customer's savings accounts), with the photograph and the supporting documents.

#include <QDialog>
#include <QString>
#include <QStringList>

#include "core/db/PostingEntry.h"
#include "core/main/ScreenArgs.h"
#include "customers/CustomerService.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class PhotoBox;

class frmNasabahMaster : public QDialog {
  Q_OBJECT
public:
  explicit frmNasabahMaster(QWidget* parent = nullptr);

  // The mode, set by the opener before the editor is shown: "tambah", "edit", "TabunganMaster",
  // "KreMaster".
  QString view;
  // The customer to show, when the opener names it (the read-only modes always do); otherwise
  // edit mode takes cell 1 of the opener's selected row.
  QString nasabahId;
  using Arg = CustomerArg;
  void setArg(const CustomerArg& a) { nasabahId = a.nasabahId; }
  // The cells of the row the opener had selected (cell 0 empty, then 1..n), as the screen
  // registry hands them over; empty when the opener has no row.
  QStringList openerRow;

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtKdKantor;
  QComboBox* cboKantor;
  QLineEdit* txtAlt1;
  QLineEdit* txtAlt2;
  QLineEdit* txtNamaLengkap;
  QLineEdit* txtAlias;
  QLineEdit* txtKotaLahir;
  QDateEdit* dtLahir;
  QLineEdit* txtKTP;
  QLineEdit* txtKdSex;
  QComboBox* cboSex;
  QLineEdit* txtKdMarital;
  QComboBox* cboMarital;
  QLineEdit* txtIbuKandung;
  QLineEdit* txtPasangan;
  QLineEdit* txtAlamatLengkap;
  QLineEdit* txtJalan;
  QLineEdit* txtDesa;
  QLineEdit* txtKecamatan;
  QLineEdit* txtKdKota;
  QComboBox* cboKota;
  QLineEdit* txtKodepos;
  QLineEdit* txtTelpon;
  QLineEdit* txtEmail;
  QLineEdit* txtKdPendidikan;
  QComboBox* cboPendidikan;
  QLineEdit* txtKetPendidikan;
  QLineEdit* txtKdPekerjaan;
  QComboBox* cboPekerjaan;
  QLineEdit* txtKetPekerjaan;
  QLineEdit* txtKdJenis;
  QComboBox* cboJenis;
  QComboBox* cboKelas;
  QCheckBox* chkAnggota;
  QCheckBox* chkPns;
  QLineEdit* txtKdStatus;
  QComboBox* cboStatus;
  QLineEdit* txtRegDate;
  QLineEdit* txtRegAlias;
  QLineEdit* txtUpdDate;
  QLineEdit* txtUpdAlias;
  QLineEdit* txtProfil;
  PhotoBox* picFoto;
  QPushButton* cmdFoto;
  QPushButton* cmdFile;
  QPushButton* cmdPelengkap;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  // Runs once, when the editor is first shown (after the opener has set `view`).
  void Form_Load();
  void LoadData();
  void showRecord(const CustomerRecord& r);
  void ProfilTabungan();
  void BlokKantor();
  void Simpan();
  void TrimText();

  // The boxes as a record, and a record written back into the boxes.
  CustomerInput input() const;
  void showInput(const CustomerInput& in);

private:
  void limitBoxes();
  void Foto();
  void FilePendukung();
  void Pelengkap();
  // The customer's birth date is unknown (NULL) and the clerk has not chosen one: the picker
  // shows a date it cannot leave empty, and a save keeps the date unknown.
  bool lahirUnknown_ = false;
  // the new customer on screen: its key stays while the save's outcome is not known, for the same
  // figures only (PostingEntry::enter, made by the save): a lost answer never adds the customer
  // twice, and a correction is saved as its own
  PostingEntry entry_{CustomerService::kEntryKind, CustomerService::entryWhere()};
};
