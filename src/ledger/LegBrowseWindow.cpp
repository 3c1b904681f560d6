/*
 * Browses transaction legs over a date range, shows the journal of the chosen leg, and lets the
 * clerk validate, cancel, print a validation slip or export the list. Preview checks the range and
 * calls DataTrans, which marks the window loaded and refills the leg list through fillLegs. A
 * double click loads the journal lines that journal returns for the row's id (column 1). Validasi
 * and Batal each go through their own TransStatus entry, which remembers a press whose outcome is
 * not known. They set reloading_ so the ledger's change event does not reload the list a second
 * time, then reload through afterChange.
 */
#include "ledger/LegBrowseWindow.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/Twips.h"
#include "core/ui/WindowHold.h"
#include "core/ui/WindowKeys.h"
#include "ledger/TransStatus.h"
#include "ledger/ValidationSlip.h"

namespace {
// Dates show as day-month-year with a calendar popup; the size is given in twips and converted to
// pixels.
QDateEdit* datePicker(QWidget* parent, const char* name) {
  auto* d = new QDateEdit(parent);
  d->setObjectName(QLatin1String(name));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  d->setFixedSize(Twips::px(1575), Twips::px(300));
  return d;
}

// Tab: the dates, the leg list, the journal, then the buttons of `row` from left to right (they
// are made from the right).
void buttonsLast(QWidget* window, const QHBoxLayout* row) {
  // Only the row's push buttons are collected, in layout order. The totals grid, progress bar and
  // stretch are skipped, so with no extra buttons the order is Cetak, Export, Batal, Validasi,
  // Keluar.
  QList<QWidget*> buttons;
  for (int i = 0; i < row->count(); ++i)
    if (auto* b = qobject_cast<QPushButton*>(row->itemAt(i)->widget())) buttons << b;
  WindowKeys::readingTabOrder(window, buttons);
}

// Where the clerk sees whether a change stood: this browser, by its title in words ("BROWSE
// TRANSAKSI SIMPANAN": "Browse Transaksi Simpanan"; short words such as "VA" as they are).
QString entryWhere(const QString& title) {
  // Words of more than two letters are capitalised, e.g. "BROWSE  TRANSAKSI SIMPANAN" becomes
  // "Browse Transaksi Simpanan", while "VA" stays "VA".
  QStringList words = title.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (QString& w : words)
    if (w.size() > 2) w = w.left(1).toUpper() + w.mid(1).toLower();
  return words.join(QLatin1Char(' '));
}
}  // namespace

// Both entries are keyed by their kind and by this window's title in words, so a press left open
// in this browser is recognised again.
LegBrowseWindow::LegBrowseWindow(QWidget* parent, const QString& objectName, const QString& title,
                                 const QString& subtitle, const QString& journalHeading, const QString& notCancellable)
    : QWidget(parent),
      journalHeading_(journalHeading),
      notCancellable_(notCancellable),
      validasiEntry_(TransStatus::kValidasiEntryKind, entryWhere(title)),
      batalEntry_(TransStatus::kBatalEntryKind, entryWhere(title)) {
  setObjectName(objectName);
  setWindowTitle(QString());
  DialogLook::setBackground(this, 0x0000C000);
  lblJudul1 = DialogLook::label(this, "lblJudul1", title, true);
  lblJudul1->setFont(QFont(QStringLiteral("Arial Narrow"), 14, QFont::Bold));
  lblJudul2 = DialogLook::label(this, "lblJudul2", subtitle);
  lblTanggal = DialogLook::label(this, "lblTanggal", QStringLiteral("Tanggal"));
  lblSd = DialogLook::label(this, "lblSd", QStringLiteral("s/d"));
  for (QLabel* l : {lblJudul1, lblJudul2, lblTanggal, lblSd}) DialogLook::setTextColor(l, 0x0000FFFF);
  lblJudul1->setAlignment(Qt::AlignCenter);
  lblJudul2->setAlignment(Qt::AlignCenter);
  dtAwal = datePicker(this, "dtAwal");
  dtAkhir = datePicker(this, "dtAkhir");
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("..."));
  lblJumlahData = DialogLook::label(this, "lblJumlahData", QStringLiteral("JumlahData"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView2->header()->setSectionsClickable(false);  // the journal list does not sort
  lblJumlahMasuk = DialogLook::label(this, "lblJumlahMasuk", QStringLiteral("Jumlah Masuk"));
  lblJumlahKeluar = DialogLook::label(this, "lblJumlahKeluar", QStringLiteral("Jumlah Keluar"));
  txtJumlahMasuk = DialogLook::lockedBox(this, "txtJumlahMasuk");
  txtJumlahKeluar = DialogLook::lockedBox(this, "txtJumlahKeluar");
  for (QLineEdit* t : {txtJumlahMasuk, txtJumlahKeluar}) {
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setFixedSize(Twips::px(1455), Twips::px(285));
    // The totals start at "0" until the leg list is filled.
    t->setText(QStringLiteral("0"));
  }
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setFixedSize(Twips::px(2295), Twips::px(150));
  cmdKeluar = themedButton("cmdKeluar", QStringLiteral("Keluar"));
  cmdValidasi = themedButton("cmdValidasi", QStringLiteral("Validasi"));
  cmdBatal = themedButton("cmdBatal", QStringLiteral("Batal "));
  cmdExport = themedButton("cmdExport", QStringLiteral("Export"));
  cmdCetak = themedButton("cmdCetak", QStringLiteral("Cetak "));

  auto* dates = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{lblTanggal, dtAwal, lblSd, dtAkhir, cmdPreview, lblJumlahData})
    dates->addWidget(w);
  dates->addStretch();
  auto* totals = new QGridLayout;
  totals->addWidget(lblJumlahMasuk, 0, 0);
  totals->addWidget(txtJumlahMasuk, 0, 1);
  totals->addWidget(lblJumlahKeluar, 1, 0);
  totals->addWidget(txtJumlahKeluar, 1, 1);
  // Kept as a member so addButtons can insert extra buttons before cmdCetak.
  buttons_ = new QHBoxLayout;
  buttons_->addLayout(totals);
  buttons_->addWidget(pb1);
  buttons_->addStretch();
  for (QWidget* w : std::initializer_list<QWidget*>{cmdCetak, cmdExport, cmdBatal, cmdValidasi, cmdKeluar})
    buttons_->addWidget(w);
  // The leg list takes half the window's height, the journal the rest.
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul1);
  v->addWidget(lblJudul2);
  v->addLayout(dates);
  v->addWidget(ListView1, 1);
  v->addLayout(buttons_);
  v->addWidget(ListView2, 1);

  connect(cmdPreview, &QPushButton::clicked, this, [this] { Preview(); });
  // The row index is ignored; DataJurnal reads the current row.
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) {
    if (!emptyList()) DataJurnal();
  });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QWidget::close);
  // a change whose outcome is not known is said before the browser goes
  EntryCloseGuard::watch(this, {&validasiEntry_, &batalEntry_});
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  connect(cmdBatal, &QPushButton::clicked, this, [this] { Batal(); });
  connect(cmdCetak, &QPushButton::clicked, this, [this] { Cetak(); });
  // Other changes to transactions reload the list only after the first Preview, and not during
  // this window's own validation or cancellation, which reloads by itself.
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == DataKind::Transactions && loaded_ && !reloading_) DataTrans();
  });

  // Both dates start at today. The list stays empty and change events are ignored until Preview is
  // pressed.
  dtAwal->setDate(Clock::today());
  dtAkhir->setDate(Clock::today());
  pb1->hide();
  TabelJurnal();
  // Runs after every widget exists, so the tab order covers all the buttons.
  buttonsLast(this, buttons_);
}

QPushButton* LegBrowseWindow::themedButton(const char* name, const QString& caption) {
  QPushButton* b = DialogLook::button(this, name, caption);
  b->setFixedSize(Twips::px(1215), Twips::px(615));
  b->setFont(QFont(QStringLiteral("Verdana"), 8));
  return b;
}

// The given buttons go to the left of Cetak in the given order, e.g. {A, B} gives A, B, Cetak,
// Export, …; then the tab order is set again.
void LegBrowseWindow::addButtons(std::initializer_list<QPushButton*> buttons) {
  int at = buttons_->indexOf(cmdCetak);
  for (QPushButton* b : buttons) buttons_->insertWidget(at++, b);
  buttonsLast(this, buttons_);
}

// Escape leaves through the same close as Keluar, so the close guard still sees it.
void LegBrowseWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void LegBrowseWindow::TabelJurnal() {
  // The heading column is given a width of 1, so it is nearly hidden.
  ListView2->setColumns({{journalHeading_, 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Perkiraan"), 4500, Qt::AlignLeft},
                         {QStringLiteral("Debet"), 1200, Qt::AlignRight},
                         {QStringLiteral("Kredit"), 1200, Qt::AlignRight},
                         {QStringLiteral("T/O"), 600, Qt::AlignCenter},
                         {QStringLiteral("Uraian"), 8500, Qt::AlignLeft}});
}

void LegBrowseWindow::Preview() {
  // A reversed range warns and puts focus on the end date without reading anything.
  if (dtAkhir->date() < dtAwal->date()) {
    Messages::warning(QStringLiteral("Tanggal akhir tidak boleh lebih kecil dari tanggal awal!"), this);
    dtAkhir->setFocus();
    return;
  }
  BusyCursor busy;
  DataTrans();
}

void LegBrowseWindow::DataTrans() {
  loaded_ = true;
  fillLegs();
}

// A negative current row, when nothing is chosen, counts as the first row.
int LegBrowseWindow::chosenRow() const { return std::max(0, ListView1->currentRow()); }

void LegBrowseWindow::DataJurnal() {
  Result<Rows> lines = journal(ListView1->cell(chosenRow(), 1));
  // The journal is cleared so lines of a previously chosen leg do not stay beside a failed read.
  if (!lines) {
    ListView2->clear();
    Messages::dbError(lines.error(), this);
    return;
  }
  ListView2->setLazyRows(lines->count, std::move(lines->row));
}

// Warns and answers true when the leg list has no rows, so callers just return.
bool LegBrowseWindow::emptyList() {
  if (ListView1->rowCount() > 0) return false;
  Messages::warning(QStringLiteral("Tidak ada data!"), this);
  return true;
}

void LegBrowseWindow::afterChange() {
  // the list is read again in any case: a row another clerk moved on shows its true status
  DataTrans();
  // The journal is cleared because the leg it showed may have changed status.
  ListView2->clear();
}

void LegBrowseWindow::Validasi() {
  if (emptyList()) return;
  const int row = chosenRow();
  const QString id = ListView1->cell(row, 1);
  // The validation of this row as an entry: when one whose outcome is not known was pressed before
  // (in this browser or another, before a restart), the press goes to the server whatever the
  // list shows, and the clerk is told whether the first stood.
  if (!TransStatus::enter(validasiEntry_, id)) return;
  // The status check (column 9) applies only when no earlier press is pending; only a row in the
  // kSimpan status can be validated.
  if (!validasiEntry_.pending() && ListView1->cell(row, 9) != TransStatus::kSimpan) {
    Messages::warning(TransStatus::kTidakDapat, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan memvalidasi data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  reloading_ = true;  // the ledger announces the change; this list reloads below
  const ServiceOutcome o = TransStatus::validate(KoneksiUtama(), id, &validasiEntry_);
  reloading_ = false;
  if (o.ok() && o.earlier)
    Messages::information(standsEarlierText(o.message), this);  // the first press stood: nothing changed now
  else if (showOutcome(o, this))
    PesanValidasi(this);
  else if (o.kind == ServiceOutcome::ServerError || o.kind == ServiceOutcome::NotKnown)
    return;  // the list stays as it was
  afterChange();
}

void LegBrowseWindow::Batal() {
  if (emptyList()) return;
  const int row = chosenRow();
  const QString id = ListView1->cell(row, 1);
  if (!TransStatus::enter(batalEntry_, id)) return;
  // Only a validated row can be cancelled; the refusal text comes from the constructor's
  // notCancellable argument.
  if (!batalEntry_.pending() && ListView1->cell(row, 9) != TransStatus::kValidasi) {
    Messages::warning(notCancellable_, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan membatalkan data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  reloading_ = true;  // the ledger announces the change; this list reloads below
  const ServiceOutcome o = TransStatus::cancel(KoneksiUtama(), id, &batalEntry_);
  reloading_ = false;
  if (o.ok() && o.earlier)
    Messages::information(standsEarlierText(o.message), this);
  else if (showOutcome(o, this))
    PesanHapus(this);
  else if (o.kind == ServiceOutcome::ServerError || o.kind == ServiceOutcome::NotKnown)
    return;
  afterChange();
}

void LegBrowseWindow::Cetak() {
  if (emptyList()) return;
  const int row = chosenRow();
  // Only validated rows print a slip; printing changes nothing, so no entry is kept for it.
  if (ListView1->cell(row, 9) != TransStatus::kValidasi) {
    Messages::warning(QStringLiteral("Data ini tidak dapat di cetak validasi!"), this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah akan mencetak validasi?"), MsgButtons::YesNo, this)) return;
  CetakValidasi(ListView1->cell(row, 1), this);
}

void LegBrowseWindow::Export() {
  if (emptyList()) return;
  WindowHold hold(this);  // the window may be closed while the export runs
  pb1->show();
  ExportToXL(ListView1, pb1, QStringLiteral("Browse Transaksi Simpanan"));
  // When the window was closed during the export, pb1 is not touched.
  if (hold.closing()) return;
  pb1->hide();
}
