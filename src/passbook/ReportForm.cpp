/*
 * Builds the shared frame of the savings report dialogs. The constructor creates the title labels,
 * buttons, hidden progress bar and list, and a subclass then calls arrange to lay them out around
 * its own filter grid. Rows come in through open, which fills rs_ from the main connection. The
 * list draws from rs_, and exportList and sumShown read back what was loaded. The destructor
 * removes the list before rs_ is destroyed.
 */
#include "passbook/ReportForm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Twips.h"
#include "core/ui/WindowKeys.h"

ReportForm::ReportForm(const QString& formName, const QString& title, const QString& subtitle, bool withPrint,
                       QWidget* parent)
    : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(formName);
  fixedDialog(this);
  lblJudul = titleLabel(this, title);
  lblSubJudul = subtitleLabel(this, subtitle);
  cmdPreview = button(this, "cmdPreview", QStringLiteral("Preview"));
  // cmdCetak stays null when withPrint is false, and arrange checks for that before putting it in
  // the button row.
  if (withPrint) cmdCetak = button(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setVisible(false);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  connect(cmdExport, &QPushButton::clicked, this, &ReportForm::exportList);
  // Keluar closes the dialog as Rejected. Preview and Cetak get no handler here; the subclass
  // connects them.
  connect(cmdKeluar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// The list makes its rows from rs_: it goes before rs_ does.
ReportForm::~ReportForm() {
  // Members are destroyed before the QDialog base, so without this explicit delete Qt would delete
  // the child list only after rs_ was gone.
  delete ListView1;
  ListView1 = nullptr;
}

void ReportForm::arrange(QGridLayout* filters, QGridLayout* figures, int widthTwips, int heightTwips) {
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addLayout(filters);
  QList<QWidget*> buttons{cmdPreview};
  if (cmdCetak) buttons << cmdCetak;
  buttons << cmdExport << cmdKeluar;
  auto* row = new QHBoxLayout;
  for (QWidget* b : buttons) row->addWidget(b);
  row->addStretch(1);
  left->addLayout(row);
  // Stretch 1 gives the filter column all spare width, and the figures grid keeps its natural
  // width at the right.
  top->addLayout(left, 1);
  if (figures) top->addLayout(figures);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addWidget(pb1);
  // The list takes all spare height, below the progress bar, which stays hidden except during an
  // export.
  v->addWidget(ListView1, 1);
  // Sizes are given in twips and converted to pixels here.
  resize(Twips::px(widthTwips), Twips::px(heightTwips));
  // Tab: the filters as they read, the buttons above the list, then the list
  WindowKeys::readingTabOrder(this, buttons);
}

void ReportForm::exportList() {
  // An empty list only warns, so the progress bar is never shown for it.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  pb1->setVisible(true);
  ExportToXL(ListView1, pb1, lblJudul->text());
  pb1->setVisible(false);
}

QDateEdit* ReportForm::datePicker(const char* name) {
  auto* d = new QDateEdit(this);
  d->setObjectName(QString::fromLatin1(name));
  d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  d->setCalendarPopup(true);
  return d;
}

QLineEdit* ReportForm::textBox(const char* name, bool readOnly) {
  auto* t = new QLineEdit(this);
  t->setObjectName(QString::fromLatin1(name));
  if (readOnly) {
    t->setReadOnly(true);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
  }
  return t;
}

QComboBox* ReportForm::comboBox(const char* name) {
  auto* c = new QComboBox(this);
  c->setObjectName(QString::fromLatin1(name));
  c->setEditable(false);
  return c;
}

bool ReportForm::open(const QString& sql, const QVariantList& params) {
  BusyCursor busy(Qt::WaitCursor);
  const bool ok = rs_.Open(sql, KoneksiUtama(), params);
  // The wait cursor ends before any error box, so the message is not shown under a busy cursor.
  busy.end();
  if (!ok) Messages::dbError(rs_.lastError(), this);
  return ok;
}

qint64 ReportForm::sumShown(const QString& column, const QString& onlyColumn, const QString& onlyText) const {
  int c = -1, f = -1;
  // Column names match case-insensitively, and only the first column of each name is kept.
  for (int i = 0; i < rs_.columnCount(); ++i) {
    if (c < 0 && rs_.columnName(i).compare(column, Qt::CaseInsensitive) == 0) c = i;
    if (f < 0 && !onlyColumn.isEmpty() && rs_.columnName(i).compare(onlyColumn, Qt::CaseInsensitive) == 0) f = i;
  }
  // An unknown column sums to 0 rather than failing.
  if (c < 0) return 0;
  qint64 sum = 0;
  for (int r = 0; r < rs_.Count(); ++r) {
    if (!onlyColumn.isEmpty() && rs_.valueAt(r, f).toString() != onlyText) continue;
    // Each amount is rounded before adding, so the total matches the shown figures. For example,
    // two legs of 10.4 give 10 + 10 = 20, where rounding the raw 20.8 would give 21.
    sum += Money::fromVariant(rs_.valueAt(r, c)).roundedRupiah();
  }
  return sum;
}

namespace ReportFormText {
qint64 amount(const QString& shown) {
  QString t = shown;
  // Dots are thousands separators. "1.234.567" becomes 1234567, while text with any other
  // non-digit, such as a comma, fails to parse and yields 0.
  t.remove(QLatin1Char('.'));
  bool ok = false;
  const qint64 v = t.trimmed().toLongLong(&ok);
  return ok ? v : 0;
}
}  // namespace ReportFormText
