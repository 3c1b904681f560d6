/*
 * Builds the date filter dialog: a title, one or two date pickers and the PREVIEW and KELUAR
 * buttons. Load() must run after `view` is set, because it decides whether the end date and its
 * "s/d" label show, and it puts today's date in both pickers. PREVIEW writes the start date into
 * the program-wide xTglFilter() and then accepts.
 */
#include "browser/frmFilterTanggal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/ui/DialogLook.h"

// A function-local static holds one string that every dialog and caller share for the program's
// life. It is created on the first call and keeps the last PREVIEW until the next one overwrites
// it.
QString& xTglFilter() {
  static QString value;
  return value;
}

frmFilterTanggal::frmFilterTanggal(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmFilterTanggal"));
  setWindowTitle(QString());
  auto* title = new QLabel(QStringLiteral("FILTER TANGGAL"), this);
  QFont tf = title->font();
  tf.setBold(true);
  tf.setPointSizeF(12);
  title->setFont(tf);
  auto* subtitle = new QLabel(QStringLiteral("Form ini untuk memfilter tanggal data"), this);

  dtAwal = new QDateEdit(this);
  dtAwal->setObjectName(QStringLiteral("dtAwal"));
  dtAwal->setCalendarPopup(true);
  dtAwal->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtAkhir = new QDateEdit(this);
  dtAkhir->setObjectName(QStringLiteral("dtAkhir"));
  dtAkhir->setCalendarPopup(true);
  dtAkhir->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  lblSd = new QLabel(QStringLiteral("s/d"), this);
  lblSd->setObjectName(QStringLiteral("lblSd"));

  Command1 = new QPushButton(QStringLiteral("PREVIEW"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("KELUAR"), this);
  Command2->setObjectName(QStringLiteral("Command2"));

  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("Tanggal"), this));
  dates->addWidget(dtAwal);
  dates->addWidget(lblSd);
  dates->addWidget(dtAkhir);
  dates->addStretch();
  auto* buttons = DialogLook::buttonRow({Command1, Command2});
  auto* root = new QVBoxLayout(this);
  root->addWidget(title);
  root->addWidget(subtitle);
  root->addLayout(dates);
  root->addLayout(buttons);
  // The size is fixed to what the layout asks for with both pickers visible. When Load() later
  // hides the end picker, the dialog does not shrink.
  setFixedSize(sizeHint());

  connect(Command1, &QPushButton::clicked, this, [this] {
    // The value is written before accept(), so code that runs after exec() returns Accepted
    // already sees the new date.
    xTglFilter() = Fmt::tanggalSql(dtAwal->date());
    accept();
  });
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects as well
}

void frmFilterTanggal::Load() {
  // Only these two codes hide the end date; any other code, including none, shows the range.
  const bool oneDate = view == QLatin1String("01") || view == QLatin1String("02");
  dtAkhir->setVisible(!oneDate);
  lblSd->setVisible(!oneDate);
  dtAwal->setDate(Clock::today());
  dtAkhir->setDate(Clock::today());
}
