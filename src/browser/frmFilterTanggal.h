#pragma once
// The date filter dialog: one date (views "01" and "02") or a date range; "PREVIEW" keeps the
// start date in xTglFilter() as "yyyy-mm-dd".

#include <QDialog>
#include <QString>

class QDateEdit;
class QLabel;
class QPushButton;

// The date chosen last in the date filter dialog ("yyyy-mm-dd"; empty until one is chosen).
QString& xTglFilter();

class frmFilterTanggal : public QDialog {
  Q_OBJECT
public:
  explicit frmFilterTanggal(QWidget* parent = nullptr);
  QString view;  // "01" or "02": one date; anything else: a range

  QDateEdit* dtAwal = nullptr;
  QDateEdit* dtAkhir = nullptr;
  QLabel* lblSd = nullptr;
  QPushButton* Command1 = nullptr;  // "PREVIEW"
  QPushButton* Command2 = nullptr;  // "KELUAR"

  void Load();  // applies `view` and shows today's date in both pickers
};
