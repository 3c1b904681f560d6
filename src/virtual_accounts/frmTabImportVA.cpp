/*
 * Reads a bank payment workbook, matches its rows against the database, lists them, and posts or
 * cancels their payments. Ambil picks a file and hands it to readFile, which opens the workbook,
 * turns it into VaImport rows, checks the layout and matches the rows through the main connection.
 * Only a fully successful read replaces rows_ and switches the list to the result columns. Insert
 * and Batal run VaImport::post or VaImport::cancel over rows_ with the session's settings, drive
 * pb1 through a progress callback and share entry_ across runs. A WindowHold guards each long
 * step, so a window asked to close stops touching its widgets.
 */
#include "virtual_accounts/frmTabImportVA.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/Twips.h"
#include "core/ui/WindowHold.h"

namespace {
// Shown as the dialog's title and reused as the title of the exported spreadsheet.
const QString kJudul = QStringLiteral("TRANSAKSI IMPORT DARI VA BNI");
}

frmTabImportVA::frmTabImportVA(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabImportVA"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, kJudul);
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk transaksi import dari VA BNI"));
  cmdAmbil = DialogLook::button(this, "cmdAmbil", QStringLiteral("File"));
  txtFile = DialogLook::lockedBox(this, "txtFile");
  txtFile->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  lblTrans = DialogLook::label(this, "lblTrans", QStringLiteral("Tanggal Trans"));
  dtTrans = new QDateEdit(this);
  dtTrans->setObjectName(QStringLiteral("dtTrans"));
  dtTrans->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtTrans->setCalendarPopup(true);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);  // the list stays in the workbook's order
  lblRecord = DialogLook::label(this, "lblRecord", QStringLiteral("Jumlah Record"));
  lblAmount = DialogLook::label(this, "lblAmount", QStringLiteral("Jumlah Amount"));
  txtRecord = DialogLook::lockedBox(this, "txtRecord");
  txtAmount = DialogLook::lockedBox(this, "txtAmount");
  for (QLineEdit* t : {txtRecord, txtAmount}) {
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setFixedWidth(Twips::px(1800));
  }
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdInsert = DialogLook::button(this, "cmdInsert", QStringLiteral("Insert "));
  cmdBatal = DialogLook::button(this, "cmdBatal", QStringLiteral("Batal "));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* file = new QHBoxLayout;
  file->addWidget(cmdAmbil);
  file->addWidget(txtFile, 1);
  file->addWidget(lblTrans);
  file->addWidget(dtTrans);
  auto* totals = new QHBoxLayout;
  totals->addWidget(lblRecord);
  totals->addWidget(txtRecord);
  totals->addWidget(lblAmount);
  totals->addWidget(txtAmount);
  totals->addWidget(pb1, 1);
  totals->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(file);
  v->addWidget(ListView1, 1);
  v->addLayout(totals);
  v->addLayout(DialogLook::buttonRow({cmdInsert, cmdBatal, cmdExport, cmdKeluar}));
  DialogLook::fixSize(this, 15300, 8500);

  connect(cmdAmbil, &QPushButton::clicked, this, [this] { Ambil(); });
  connect(cmdInsert, &QPushButton::clicked, this, [this] { Insert(); });
  connect(cmdBatal, &QPushButton::clicked, this, [this] { Batal(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  // "Keluar" only rejects the dialog; the imported rows go with it.
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // The list opens in the workbook layout, and the bar stays hidden until a run or an export needs
  // it.
  dtTrans->setDate(Clock::today());
  TabelVA();
  pb1->hide();
}

// Eleven columns of the workbook's own fields; "V" has width 0. TabelHasil keeps the same eleven
// in the same order, so a row's first cells land under the same titles in both layouts.
void frmTabImportVA::TabelVA() {
  ListView1->setColumns({{QStringLiteral("V"), 0, Qt::AlignLeft},
                         {QStringLiteral("Account"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Prefix"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Client"), 1000, Qt::AlignLeft},
                         {QStringLiteral("VA-Number"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Customer"), 2500, Qt::AlignLeft},
                         {QStringLiteral("PaymentDate"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Journal"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Amount"), 1200, Qt::AlignRight},
                         {QStringLiteral("BillingID"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Currency"), 800, Qt::AlignLeft}});
}

// The result layout hides Account, Prefix, Client, Journal, BillingID and Currency (width 0). It
// adds seven columns for the matched account, of which CIF is also hidden.
void frmTabImportVA::TabelHasil() {
  ListView1->setColumns({{QStringLiteral("V"), 0, Qt::AlignLeft},
                         {QStringLiteral("Account"), 0, Qt::AlignLeft},
                         {QStringLiteral("Prefix"), 0, Qt::AlignLeft},
                         {QStringLiteral("Client"), 0, Qt::AlignLeft},
                         {QStringLiteral("VaNumber"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Customer"), 2500, Qt::AlignLeft},
                         {QStringLiteral("PaymentDate"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Journal"), 0, Qt::AlignLeft},
                         {QStringLiteral("Amount"), 1200, Qt::AlignRight},
                         {QStringLiteral("BillingID"), 0, Qt::AlignLeft},
                         {QStringLiteral("Currency"), 0, Qt::AlignLeft},
                         {QStringLiteral("Norek Adm"), 1400, Qt::AlignLeft},
                         {QStringLiteral("Reg. Santri"), 1100, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 600, Qt::AlignCenter},
                         {QStringLiteral("CIF"), 0, Qt::AlignLeft},
                         {QStringLiteral("RegID"), 1200, Qt::AlignLeft},
                         {QStringLiteral("Status"), 1000, Qt::AlignCenter},
                         {QStringLiteral("TransID"), 1800, Qt::AlignLeft}});
}

// The path is shown before the read. A refused file therefore still shows its name while the list
// keeps its earlier rows.
void frmTabImportVA::Ambil() {
  const QString path = FileChooser::openFile(this, QStringLiteral("Workbook (*.xls *.xlsx);;All Files (*)"));
  if (path.isEmpty()) return;  // nothing chosen: nothing read
  txtFile->setText(path);
  Messages::information(QStringLiteral("Tunggu beberapa saat, Sistem akan membaca file ini!"), this);
  readFile(path);
}

bool frmTabImportVA::readFile(const QString& path) {
  WindowHold hold(this);
  std::vector<VaImport::Row> rows;
  QString refused, dbError;
  {
    BusyCursor busy;
    Spreadsheet::WorkbookReader reader;
    // Workbook limits come from settings; when the open fails, the reader's own error text is the
    // message.
    if (!reader.open(path, Spreadsheet::WorkbookLimits::fromSettings())) {
      refused = reader.error();
    } else {
      rows = VaImport::rowsOf(reader);
      // Rows whose layout VaImport does not recognise are refused with its fixed message, and no
      // database work is done.
      if (!VaImport::layoutRecognised(rows)) {
        refused = VaImport::kTidakDikenali;
      } else {
        // A database failure is kept apart from a refusal, so it is reported through dbError and
        // not as a plain warning.
        const ServiceOutcome o = VaImport::match(KoneksiUtama(), rows);
        if (!o.ok()) dbError = o.message;
      }
    }
  }
  // A window asked to close during the read shows nothing and keeps its old rows.
  if (hold.closing()) return false;
  // A refused file or a failed match changes nothing of the list.
  if (!refused.isEmpty()) {
    Messages::warning(refused, this);
    return false;
  }
  if (!dbError.isEmpty()) {
    Messages::dbError(dbError, this);
    return false;
  }
  // rows_ changes only here, after every check has passed. TabelHasil must come before showRows so
  // the cells are laid into the result columns.
  rows_ = std::move(rows);
  TabelHasil();
  showRows();
  return true;
}

// Rebuilds the whole list from rows_ in order and recomputes the record count and amount total. It
// runs after each run as well, so states changed by post or cancel are shown.
void frmTabImportVA::showRows() {
  std::vector<QStringList> cells;
  cells.reserve(rows_.size());
  for (const VaImport::Row& r : rows_) cells.push_back(r.cells());
  ListView1->setRows(std::move(cells));
  const VaImport::Totals t = VaImport::totals(rows_);
  txtRecord->setText(QString::number(t.records));
  txtAmount->setText(Fmt::angka(t.amount));
}

// The session values and today's date from Clock are read at every call. The settings check in
// Insert and the run that follows each read them afresh.
VaImport::Settings frmTabImportVA::settings() const {
  const Session& s = session();
  return {s.xVaPenampungan, s.xVaBiayaAdmin, s.xUserAlias, Clock::today()};
}

// The 0..1 range is a placeholder until the first report gives the real total; "%v dari %m" reads
// as done of total.
VaImport::Progress frmTabImportVA::startProgress(const WindowHold& hold) {
  pb1->setFormat(QStringLiteral("%v dari %m"));
  pb1->setRange(0, 1);
  pb1->setValue(0);
  pb1->show();
  // The bar moves and the window is drawn while the run goes on; the clerk's input waits. A
  // window asked to go stops the run after the payment in hand.
  return [this, &hold](int done, int total) {
    // Returning false asks the run to stop. The hold is captured by reference, so the callback
    // must not outlive the WindowHold of the caller that owns it.
    if (hold.closing()) return false;
    // qMax keeps the maximum at least 1. A run reporting a total of 0 shows "0 dari 1" rather than
    // the 0..0 busy range.
    pb1->setMaximum(qMax(1, total));
    pb1->setValue(done);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Checked again after processEvents, because a close request can arrive while the queued
    // events are handled.
    return !hold.closing();
  };
}

// Puts back the percentage format, so the bar that Export shows reads as a percentage again.
void frmTabImportVA::endProgress() {
  pb1->hide();
  pb1->setFormat(QStringLiteral("%p%"));
}

// Nothing to post means no question: the warning lists what stands in the list and why. Settings
// the run would refuse are caught before the question, so the clerk is never asked about a run
// that cannot start.
void frmTabImportVA::Insert() {
  const int count = VaImport::postableCount(rows_);
  if (count == 0) {  // no question about 0 accounts: what stands of the list, with its reasons
    Messages::warning(VaImport::postMessage(VaImport::unposted(rows_)), this);
    return;
  }
  // settings the run would refuse: refused before the question
  if (!showOutcome(VaImport::checkSettings(KoneksiUtama(), settings(), nullptr), this)) return;
  if (!Messages::question(QStringLiteral("Terdapat ") + QString::number(count) +
                              QStringLiteral(" rekening yang akan di validasi,\r\n"
                                             "Yakin akan melanjutkan validasi VA ini ke rekening tabungan?"),
                          MsgButtons::YesNo, this, QStringLiteral("")))
    return;
  WindowHold hold(this);
  VaImport::RunResult r;
  {
    BusyCursor busy;
    r = VaImport::post(KoneksiUtama(), rows_, settings(), {}, startProgress(hold), &entry_);
  }
  // If the window is closing, the bar and list are left alone.
  if (hold.closing()) return;
  endProgress();
  showRows();
  // A failed run is reported as is; otherwise a complete run gets an information message and a
  // partial one a warning.
  if (!r.outcome.ok()) {
    Messages::warning(r.outcome.message, this);
    return;
  }
  if (r.complete())
    Messages::information(VaImport::postMessage(r), this);
  else
    Messages::warning(VaImport::postMessage(r), this);
}

// Cancelling goes over every listed row, with no settings check first. Any failed row, or any row
// whose state is not known, makes the result a warning.
void frmTabImportVA::Batal() {
  if (rows_.empty()) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  if (!Messages::question(QStringLiteral("Pembatalan VA akan mempengaruhi saldo yang sudah masuk, \r\n"
                                         "Yakin akan melanjutkan PEMBATALAN VA"),
                          MsgButtons::YesNo, this, QStringLiteral("")))
    return;
  WindowHold hold(this);
  VaImport::RunResult r;
  {
    BusyCursor busy;
    r = VaImport::cancel(KoneksiUtama(), rows_, settings(), startProgress(hold), &entry_);
  }
  if (hold.closing()) return;
  endProgress();
  showRows();
  if (r.failed == 0 && r.notKnown == 0)
    Messages::information(VaImport::cancelMessage(r), this);
  else
    Messages::warning(VaImport::cancelMessage(r), this);
}

// Checks the list's rows rather than rows_, so what is exported is exactly what the list shows.
void frmTabImportVA::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  WindowHold hold(this);
  pb1->show();
  ExportToXL(ListView1, pb1, lblJudul->text());
  // If the window is closing, the bar is left as it is.
  if (hold.closing()) return;
  pb1->hide();
}
