#pragma once
// TRANSAKSI BEASISWA: the scholarship recipients of one period, with add, edit, delete, export
// and the posting of the ticked rows.

#include <QDialog>

#include "core/db/PostingEntry.h"
#include "programmes/BeasiswaService.h"

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabTransBeasiswa : public QDialog {
  Q_OBJECT
public:
  explicit frmTabTransBeasiswa(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul, *lblDaftar;
  QComboBox* cboPeriode;
  ListView* ListView1;
  QLineEdit *txtJumlah, *txtTotal, *txtRekSumber, *txtRekSekolah, *txtRekMakan, *txtRekCashout, *txtRekSumberNama,
      *txtRekSekolahNama, *txtRekMakanNama, *txtRekCashoutNama;
  QPushButton *cmdTambah, *cmdHapus, *cmdValidasi, *cmdExport, *cmdKeluar;
  QProgressBar* pb1;

  void TabelBeasiswa();
  void DataBeasiswa();
  void Tambah();
  void Edit();
  void Hapus();
  void Validasi();
  void Export();

private:
  // Reads the period's list (shown while it runs, Batal and Keluar answered) into the list and its
  // totals; an empty list when it could not.
  ServiceOutcome readList();
  // the run on screen: its key follows the run's figures (PostingEntry::enter) and its rows' keys
  // stay while one's outcome is not known (a lost answer never posts twice)
  PostingEntry entry_{Beasiswa::kEntryKind, Beasiswa::kEntryWhere};
};
