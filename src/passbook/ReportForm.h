#pragma once
// What the savings report screens share: title and subtitle, the list, the progress bar of the
// export, the buttons, and the rows of the last load kept for the list and the printout.

#include <QDialog>
#include <QString>

#include "core/db/DbRecordSource.h"

class ListView;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class ReportForm : public QDialog {
  Q_OBJECT
public:
  QLabel* lblJudul = nullptr;
  QLabel* lblSubJudul = nullptr;
  QPushButton* cmdPreview = nullptr;
  QPushButton* cmdCetak = nullptr;  // none on a report without printout
  QPushButton* cmdExport = nullptr;
  QPushButton* cmdKeluar = nullptr;
  QProgressBar* pb1 = nullptr;
  ListView* ListView1 = nullptr;

  // The rows the list shows (kept for the list's lazily made rows and the printout).
  const DbRecordSource& rows() const { return rs_; }

  ~ReportForm() override;

protected:
  ReportForm(const QString& formName, const QString& title, const QString& subtitle, bool withPrint, QWidget* parent);
  // Puts the filter grid, the buttons, the figures beside them and the list together.
  void arrange(QGridLayout* filters, QGridLayout* figures, int widthTwips, int heightTwips);
  // "Tidak ada data!" on an empty list, else the list into a workbook titled with lblJudul.
  void exportList();

  QDateEdit* datePicker(const char* name);
  QLineEdit* textBox(const char* name, bool readOnly = false);
  QComboBox* comboBox(const char* name);

  // The sum over the rows of rs_ of a column's amounts, each rounded to whole rupiah as the list
  // shows it; only rows whose `onlyColumn` text equals `onlyText` when onlyColumn is given.
  qint64 sumShown(const QString& column, const QString& onlyColumn = {}, const QString& onlyText = {}) const;

  // Opens a statement into rs_; on failure shows the database error and leaves rs_ empty.
  bool open(const QString& sql, const QVariantList& params);

  DbRecordSource rs_;
};

namespace ReportFormText {
// The whole-number value of a shown amount ("1.234.567" -> 1234567; not a number -> 0).
qint64 amount(const QString& shown);
}  // namespace ReportFormText
