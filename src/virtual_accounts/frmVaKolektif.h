#pragma once
// FORM VA KOLEKTIF: virtual accounts for many savings accounts at once. The active accounts
// without a number are listed with ticks; ">>" stages the ticked ones under numbers made from
// their student numbers (the clerk's own staging rows), "Create " turns the staged rows into
// create requests for the bank connector.

#include <QDialog>

#include "core/db/PostingEntry.h"

class ListView;
class QLabel;
class QLineEdit;
class QPushButton;

class frmVaKolektif : public QDialog {
  Q_OBJECT
public:
  explicit frmVaKolektif(QWidget* parent = nullptr);

  QLabel *lblJudul, *lblSubJudul;
  ListView *ListView1, *ListView2;
  QLineEdit *txtJumlah1, *txtChecked, *txtJumlah2, *txtExpired, *txtDeskripsi;
  QPushButton *cmdSelect, *cmdReset, *cmdPost, *cmdCreate, *cmdKeluar;

  void Form_Load();
  void TabelTabungan();
  void DataTabungan();
  void TabelVA();
  void DataVA();
  void SelectAll(bool on);
  void Post();
  void Create();

private:
  void countChecked();
  // The entries of ">>" and "Create ": each key stays while its outcome is not known, for the
  // same rows and boxes only (PostingEntry::enter, made by the service).
  PostingEntry postEntry_, createEntry_;
};
