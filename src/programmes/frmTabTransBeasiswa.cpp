/*
 * Shows one period's scholarship recipients in a tickable list, with the four session accounts and
 * their holders' names above it. Add and edit open the frmTabTransBeasiswaEdit screen through
 * ScreenRegistry, passing the period, the row's cells and a callback that reloads this list after
 * a save. Changing the period runs readList, which fetches the rows on a long-running job and then
 * fills the list, the row count and the cash-out total. Edit and delete stop on rows whose Status
 * cell is "1". Validasi posts the ticked IDs through the entry_ PostingEntry, then reads the list
 * again before it reports.
 */
#include "programmes/frmTabTransBeasiswa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowHold.h"
#include "ledger/LedgerAccounts.h"
#include "programmes/BeasiswaService.h"
#include "programmes/frmTabTransBeasiswaEdit.h"

using namespace Kit;

namespace {
// This is an index into the columns set in TabelBeasiswa: counting "V" as 0, "Status" is the 18th
// entry. It must move if columns are added or reordered there, as must the literal 1 used
// elsewhere for the ID column.
constexpr int kStatus = 17;  // the list's "Status" column
}

frmTabTransBeasiswa::frmTabTransBeasiswa(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTransBeasiswa"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("TRANSAKSI BEASISWA"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat transaksi beasiswa"));
  lblDaftar = DialogLook::label(this, "lblDaftar", QStringLiteral("Daftar penerima Beasiswa"), true);
  cboPeriode = combo(this, "cboPeriode");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);
  txtJumlah = greyBox(this, "txtJumlah");
  txtTotal = amountBox(this, "txtTotal", Look::Grey, QStringLiteral("0"));
  txtRekSumber = greyBox(this, "txtRekSumber");
  txtRekSekolah = greyBox(this, "txtRekSekolah");
  txtRekMakan = greyBox(this, "txtRekMakan");
  txtRekCashout = greyBox(this, "txtRekCashout");
  txtRekSumberNama = greyBox(this, "txtRekSumberNama");
  txtRekSekolahNama = greyBox(this, "txtRekSekolahNama");
  txtRekMakanNama = greyBox(this, "txtRekMakanNama");
  txtRekCashoutNama = greyBox(this, "txtRekCashoutNama");
  cmdTambah = DialogLook::button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = DialogLook::button(this, "cmdHapus", QStringLiteral("Hapus "));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(lbl("lblPeriode", QStringLiteral("Periode")), r, 0);
  g->addWidget(cboPeriode, r++, 1);
  // Each account box sits at the same index as its name box in names[]. The Load section below
  // reuses both arrays to look up each account's holder, so the two orders must match.
  const std::pair<const char*, QLineEdit*> rek[] = {{"Rek. Sumber", txtRekSumber},
                                                    {"Rek. Sekolah", txtRekSekolah},
                                                    {"Rek. Makan", txtRekMakan},
                                                    {"Rek. Cashout", txtRekCashout}};
  QLineEdit* names[] = {txtRekSumberNama, txtRekSekolahNama, txtRekMakanNama, txtRekCashoutNama};
  for (int i = 0; i < 4; ++i) {
    g->addWidget(new QLabel(QLatin1String(rek[i].first), this), r, 0);
    g->addWidget(rek[i].second, r, 1);
    g->addWidget(names[i], r++, 2, 1, 2);
  }
  g->setColumnStretch(2, 1);
  g->setColumnStretch(3, 1);
  g->addWidget(lblDaftar, r++, 0, 1, 2);
  g->addWidget(ListView1, r++, 0, 1, 4);
  g->addWidget(lbl("lblJumlah", QStringLiteral("Jumlah Data")), r, 0);
  g->addWidget(txtJumlah, r, 1);
  g->addWidget(lbl("lblTotal", QStringLiteral("Total")), r, 2);
  g->addWidget(txtTotal, r++, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdTambah, cmdHapus, cmdValidasi, cmdExport, cmdKeluar}));

  // every change and every click of the period reloads
  connect(cboPeriode, &QComboBox::currentIndexChanged, this, [this] { DataBeasiswa(); });
  connect(cboPeriode, &QComboBox::activated, this, [this] { DataBeasiswa(); });
  connect(ListView1, &ListView::rowDoubleClicked, this, [this] { Edit(); });
  connect(cmdTambah, &QPushButton::clicked, this, [this] { Tambah(); });
  connect(cmdHapus, &QPushButton::clicked, this, [this] { Hapus(); });
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  // The close of this window is watched together with entry_, the posting entry that Validasi
  // fills.
  EntryCloseGuard::watch(this, {&entry_});
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  if (!IsiComboPeriode(cboPeriode)) Messages::dbError(KoneksiUtama().lastError(), this);
  // The rows that readList builds with Beasiswa::rowCells are laid out in this column order.
  // kStatus and the ID cell at 1 depend on it too.
  TabelBeasiswa();
  // The progress bar shows only while Export runs.
  pb1->hide();
  const Session& s = session();
  // The account numbers come from the session. The holder names for the boxes beside them are
  // looked up below.
  txtRekSumber->setText(s.xRekSumber);
  txtRekCashout->setText(s.xRekCashout);
  txtRekSekolah->setText(s.xRekSekolah);
  txtRekMakan->setText(s.xRekMakan);
  QString failure;
  for (int i = 0; i < 4; ++i) {
    // Each account is looked up on its own. A failed read records its message and moves to the
    // next account. An account with no holder leaves its name box empty. When several fail, only
    // the last message is kept.
    const Result<std::optional<Ledger::Holder>> h = Ledger::holder(KoneksiUtama(), rek[i].second->text());
    if (!h) {
      failure = h.error();
      continue;
    }
    if (*h) names[i]->setText((*h)->nama);
  }
  if (!failure.isEmpty()) Messages::dbError(failure, this);  // once, not once per account
}

void frmTabTransBeasiswa::TabelBeasiswa() {
  // The tick column "V" is what Validasi reads. Columns of width 0 still hold their cells, so Edit
  // hands the editor every cell, and Hapus and Validasi read the ID from cell 1.
  ListView1->setCheckboxes(true);
  const auto c = Qt::AlignCenter;
  const auto rt = Qt::AlignRight;
  ListView1->setColumns({{QStringLiteral("V"), 300},
                         {QStringLiteral("ID"), 0},
                         {QStringLiteral("Rek"), 1200, c},
                         {QStringLiteral("Nama"), 2500},
                         {QStringLiteral("Kelas"), 600, c},
                         {QStringLiteral("Rek. Sumber"), 0, c},
                         {QStringLiteral("Rek. Sekolah"), 0, c},
                         {QStringLiteral("Rek. Makan"), 0, c},
                         {QStringLiteral("Rek. Out"), 0, c},
                         {QStringLiteral("@Sumber"), 1000, rt},
                         {QStringLiteral("@Sekolah"), 1000, rt},
                         {QStringLiteral("@Makan"), 1000, rt},
                         {QStringLiteral("@Out"), 1000, rt},
                         {QStringLiteral("ID Sumber"), 0},
                         {QStringLiteral("ID Sekolah"), 0},
                         {QStringLiteral("ID Makan"), 0},
                         {QStringLiteral("ID CashOut"), 0},
                         {QStringLiteral("Status"), 1000, c},
                         {QStringLiteral("Reg. time"), 0},
                         {QStringLiteral("Reg. user"), 0},
                         {QStringLiteral("Upd. time"), 0},
                         {QStringLiteral("Upd. user"), 0}});
  ListView1->setMinimumWidth(ListView1->roomForColumns());  // the window as wide as its list needs
}

// The success flag is dropped. showOutcome tells the user about any failure, and readList has
// already emptied the list in that case.
void frmTabTransBeasiswa::DataBeasiswa() { showOutcome(readList(), this); }  // the list stands empty and says why

// The rows live in a shared vector, so the job running on its own connection writes into storage
// the lambda co-owns. If the read fails, the vector stays empty, the list is cleared and both
// boxes show 0.
ServiceOutcome frmTabTransBeasiswa::readList() {
  // The list is read on a connection of its own while the window shows that it runs (Batal, Keluar).
  QPointer<frmTabTransBeasiswa> self(this);
  // The period is read once, before the run, so the job never touches the combo box.
  const QString periode = cboPeriode->currentText();
  auto read = std::make_shared<std::vector<Beasiswa::Row>>();
  const ServiceOutcome o =
      LongWorkRun::run(this, KoneksiUtama(), QStringLiteral("Daftar beasiswa"), [read, periode](DbConnection& c) {
        Result<std::vector<Beasiswa::Row>> rows = Beasiswa::list(c, periode);
        if (!rows) return ServiceOutcome::serverError(rows.error());
        *read = std::move(*rows);
        return ServiceOutcome();
      });
  // LongWorkRun lets the window close while it runs. If the window is gone, its widgets are not
  // touched.
  if (!self) return o;
  std::vector<QStringList> cells;
  Money total;
  // Only the cash-out amounts are summed. For example, two rows with cash-out 50,000 and 25,000
  // give Jumlah Data 2 and Total 75,000.
  for (const Beasiswa::Row& x : *read) {
    cells.push_back(Beasiswa::rowCells(x));
    total += x.cashout;
  }
  ListView1->setRows(std::move(cells));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtTotal->setText(Fmt::angka(total));
  return o;
}

void frmTabTransBeasiswa::Tambah() {
  // With no period there is nothing to add to, so focus goes back to the period box.
  if (cboPeriode->currentText().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih periode!"), this);
    cboPeriode->setFocus();
    return;
  }
  // Adding passes an empty row list. Because of that, the editor's code box stays empty and its
  // save goes in as a new row.
  ScreenRegistry::instance().openOrTell(
      QStringLiteral("frmTabTransBeasiswaEdit"), this,
      ScreenArgs::with(BeasiswaEditArg{cboPeriode->currentText(), {}, [this] { DataBeasiswa(); }},
                       QStringLiteral("tambah")));
}

void frmTabTransBeasiswa::Edit() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data"), this);
    return;
  }
  const int row = ListView1->currentRow();
  // If no row is selected, currentRow is negative and nothing happens, with no message.
  if (row < 0) return;
  // A posted row keeps what was posted (the save refuses it too); said before anything is typed.
  if (ListView1->cell(row, kStatus) == QLatin1String("1")) {
    Messages::warning(Beasiswa::kTidakDapatDiubah, this);
    return;
  }
  QStringList cells;
  // All cells are copied, hidden ones included. The editor takes cell 1 as the row's code and
  // rereads the row from the database.
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  ScreenRegistry::instance().openOrTell(
      QStringLiteral("frmTabTransBeasiswaEdit"), this,
      ScreenArgs::with(BeasiswaEditArg{cboPeriode->currentText(), cells, [this] { DataBeasiswa(); }},
                       QStringLiteral("edit")));
}

void frmTabTransBeasiswa::Hapus() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data"), this);
    return;
  }
  const int row = ListView1->currentRow();
  if (row < 0) return;
  // The same posted-row check as Edit. Here it is made before the confirmation is asked.
  if (ListView1->cell(row, kStatus) == QLatin1String("1")) {
    Messages::warning(Beasiswa::kTidakDapatDihapus, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this)) return;
  // The row is deleted by its ID in cell 1. If that fails, the list is still reread so it shows
  // what is stored now.
  if (!showOutcome(Beasiswa::remove(KoneksiUtama(), ListView1->cell(row, 1)), this)) {
    DataBeasiswa();
    return;
  }
  PesanHapus(this);
  DataBeasiswa();
}

void frmTabTransBeasiswa::Validasi() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data"), this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan validasi data ini? \r\n"
                                         "Hanya data yang terceklis saja yang akan divalidasi"),
                          MsgButtons::YesNo, this))
    return;
  // Only ticked rows are collected. Selection plays no part here, unlike Edit and Hapus.
  QStringList ids;
  for (int row = 0; row < ListView1->rowCount(); ++row)
    if (ListView1->isChecked(row)) ids << ListView1->cell(row, 1);
  // The run is what the window holds (the period, the rows ticked): the same run while a row's
  // outcome is not known takes the same entry, here, in a new window or after a restart.
  const Beasiswa::Accounts accounts = Beasiswa::accountsOfSession();
  // A false return from enter stops the run before anything is posted.
  if (!entry_.enter(Beasiswa::entryFigures(cboPeriode->currentText(), ids, accounts, session().xUserAlias),
                    Beasiswa::entryLabel(cboPeriode->currentText(), ids)))
    return;
  Beasiswa::RunResult r;
  {
    // The busy cursor is scoped, so it is restored before any message box appears.
    BusyCursor busy;
    r = Beasiswa::post(KoneksiUtama(), ids, accounts, session().xUserAlias, {}, &entry_);
  }
  // A refusal of the whole run is shown and ends here. The list is not reread.
  if (!showOutcome(r.refused, this)) return;
  bool warning = false;
  // runMessage sets warning when the run's result calls for it. The text is then shown as a
  // refusal instead of a done message.
  const QString text = Beasiswa::runMessage(r, &warning);
  // the list read again before the end is told: one box
  QPointer<frmTabTransBeasiswa> self(this);
  // readList can let the window close while it runs, so the guard is checked before the final box
  // is shown.
  const ServiceOutcome again = readList();
  if (self)
    showRunEnd(warning ? ServiceOutcome::refuse(text) : ServiceOutcome{ServiceOutcome::Done, text, {}}, again, this);
}

void frmTabTransBeasiswa::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // Closing the window during the export is held off until ExportToXL returns. closing() then says
  // whether the window is on its way out, in which case the progress bar is left alone.
  WindowHold hold(this);
  pb1->show();
  ExportToXL(ListView1, pb1, lblJudul->text());
  if (hold.closing()) return;
  pb1->hide();
}
