#pragma once
// FORM MUTASI SIMPANAN: the validated legs of one account over a date range, from the balance at
// the end of the day before, with the running balance, the totals and the closing balance.
// Opened with the account: RekeningNo and RekeningNama are set before it is shown (through the
// screen registry: the row {"", account number, holder's name}, or the two properties).

#include <QDialog>
#include <QString>

class ListView;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmTabMutasi : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString RekeningNo MEMBER RekeningNo)
  Q_PROPERTY(QString RekeningNama MEMBER RekeningNama)
public:
  explicit frmTabMutasi(QWidget* parent = nullptr);

  QString RekeningNo;
  QString RekeningNama;

  QLabel *lblJudul, *lblSubJudul;
  QLineEdit *txtNoRekening, *txtNamaLengkap, *txtSaldoAwal, *txtSaldoAkhir, *txtJumlahMasuk, *txtJumlahKeluar,
      *txtJumlah;
  QDateEdit *dtAwal, *dtAkhir;
  ListView* ListView1;
  QProgressBar* pb1;
  QPushButton *cmdPreview, *cmdCetak, *cmdExport, *cmdKeluar;

  // Copies the members into the account boxes (once, when first shown).
  void Form_Load();
  void TabelTrans();
  void DataTrans();

protected:
  void showEvent(QShowEvent* e) override;

private:
  bool loaded_ = false;
};
