/*
 * Keeps the register of bills: DataTagihan fills the list and its count and total, and a
 * double-click reloads that bill from the server into the boxes. It also keeps version_ as the
 * bill was read, and simpan sends that version only for a bill that already has an ID. An empty
 * txtID means no bill is loaded, so the account picker works and delete, payment and history
 * refuse. bayar hands the loaded figures to the payment window and then reads paid_, which the
 * DataEvents handler sets when an announcement names the loaded bill. Bersih empties the boxes,
 * resets the figures to "0" and clears version_.
 */
#include "bills/frmTagihan.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/BillService.h"
#include "bills/frmTagihanBayar.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowKeys.h"

namespace {

// A bill's cells as the register's list shows them.
QStringList billCells(const RegisterBill& b) {
  // The cells follow the column order set in TabelTagihan, 14 of each, and loadRow reads them back
  // by position (1 for the ID, 6 for the amount, 10 to 13 for the figures and status). Adding or
  // moving a cell must keep all three in step.
  return {QString(),
          QString::number(b.id),
          b.tanggal,
          b.rekening,
          b.nama,
          b.kelas,
          Fmt::angka(b.nominal),
          b.keterangan,
          b.regDate,
          b.regAlias,
          Fmt::angka(b.dibayar),
          Fmt::angka(b.sisa),
          Fmt::angka(b.saldoTab),
          b.status};
}

}  // namespace

// Builds the boxes and buttons, lays them out, wires the buttons and the data announcement, then
// sets the columns before the first rows are read.
frmTagihan::frmTagihan(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTagihan"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM DATA TAGIHAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk input data tagihan"));
  // Right-aligns a box and returns it, so it wraps the call that creates the box.
  auto right = [](QLineEdit* b) {
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
  };
  // Builds an editable box, unlike the lockedBox ones; only the amount and the description are
  // typed by the clerk.
  auto typed = [this](const char* name) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  txtID = DialogLook::lockedBox(this, "txtID");
  txtNorek = DialogLook::lockedBox(this, "txtNorek");
  txtNama = DialogLook::lockedBox(this, "txtNama");
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  txtTagihan = right(typed("txtTagihan"));
  AmountBox::attach(txtTagihan);
  txtKeterangan = typed("txtKeterangan");
  txtDibayar = right(DialogLook::lockedBox(this, "txtDibayar"));
  txtSisaTagihan = right(DialogLook::lockedBox(this, "txtSisaTagihan"));
  txtSaldoTab = right(DialogLook::lockedBox(this, "txtSaldoTab"));
  txtStatus = DialogLook::lockedBox(this, "txtStatus");
  txtJumlahData = DialogLook::lockedBox(this, "txtJumlahData");
  txtJumlahTagihan = right(DialogLook::lockedBox(this, "txtJumlahTagihan"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);  // the register keeps the order it was read in
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdAmbil = DialogLook::button(this, "cmdAmbil", QStringLiteral("Ambil Rekening"));
  cmdBaru = DialogLook::button(this, "cmdBaru", QStringLiteral("Baru "));
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdHapus = DialogLook::button(this, "cmdHapus", QStringLiteral("Hapus "));
  cmdBayar = DialogLook::button(this, "cmdBayar", QStringLiteral("Bayar "));
  cmdHistory = DialogLook::button(this, "cmdHistory", QStringLiteral("History"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(DialogLook::label(this, "Label1", QStringLiteral("ID Tagihan")), r, 0);
  g->addWidget(txtID, r, 1);
  g->addWidget(DialogLook::label(this, "Label6", QStringLiteral("Jumlah di Bayar Rp.")), r, 3);
  g->addWidget(txtDibayar, r, 4);
  g->addWidget(DialogLook::label(this, "Label2", QStringLiteral("No. Rek/Nama")), ++r, 0);
  g->addWidget(txtNorek, r, 1);
  g->addWidget(txtNama, r, 2);
  g->addWidget(DialogLook::label(this, "Label7", QStringLiteral("Sisa Tagihan Rp.")), r, 3);
  g->addWidget(txtSisaTagihan, r, 4);
  g->addWidget(txtKelas, ++r, 1);
  g->addWidget(cmdAmbil, r, 2);
  g->addWidget(DialogLook::label(this, "Label8", QStringLiteral("Saldo Tab. Sekarang")), r, 3);
  g->addWidget(txtSaldoTab, r, 4);
  g->addWidget(DialogLook::label(this, "Label3", QStringLiteral("Tagihan Rp.")), ++r, 0);
  g->addWidget(txtTagihan, r, 1);
  g->addWidget(DialogLook::label(this, "Label9", QStringLiteral("Status Tagihan")), r, 3);
  g->addWidget(txtStatus, r, 4);
  g->addWidget(DialogLook::label(this, "Label4", QStringLiteral("Keterangan")), ++r, 0);
  g->addWidget(txtKeterangan, r, 1, 1, 2);
  auto* totals = new QHBoxLayout;
  totals->addWidget(DialogLook::label(this, "Label10", QStringLiteral("Jumlah Data")));
  totals->addWidget(txtJumlahData);
  totals->addWidget(DialogLook::label(this, "Label11", QStringLiteral("Jumlah Tagihan")));
  totals->addWidget(txtJumlahTagihan);
  totals->addStretch(1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdBaru, cmdSimpan, cmdHapus, cmdBayar, cmdHistory, cmdExport, cmdKeluar}));
  v->addWidget(ListView1, 1);
  v->addLayout(totals);
  v->addWidget(pb1);
  ListView1->setMinimumHeight(240);
  // Tab: the boxes as they read (the account's picker in its row), the list, then the buttons; the
  // window starts on the amount, where the clerk types
  WindowKeys::readingTabOrder(this, {cmdBaru, cmdSimpan, cmdHapus, cmdBayar, cmdHistory, cmdExport, cmdKeluar});
  txtTagihan->setFocus();

  // The figures start at "0", the same as Bersih leaves them, so the money parsing in hapus and
  // bayar always reads a number.
  txtTagihan->setText(QStringLiteral("0"));
  for (QLineEdit* b : {txtDibayar, txtSisaTagihan, txtSaldoTab}) b->setText(QStringLiteral("0"));
  txtJumlahData->setAlignment(Qt::AlignCenter);

  // Keluar closes the window as rejected.
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // A new bill: the form clears and the clerk types its amount, where the window starts.
  connect(cmdBaru, &QPushButton::clicked, this, [this] {
    // Bersih also clears version_ and the ID, so the next Simpan saves a new bill.
    Bersih();
    txtTagihan->setFocus(Qt::OtherFocusReason);
    txtTagihan->selectAll();
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTagihan::simpan);
  connect(cmdHapus, &QPushButton::clicked, this, &frmTagihan::hapus);
  connect(cmdBayar, &QPushButton::clicked, this, &frmTagihan::bayar);
  connect(cmdHistory, &QPushButton::clicked, this, &frmTagihan::history);
  connect(cmdExport, &QPushButton::clicked, this, &frmTagihan::exportList);
  connect(cmdAmbil, &QPushButton::clicked, this, [this] {
    // A loaded bill keeps its account: the picker only fills the account of a bill not yet saved.
    if (!txtID->text().isEmpty()) {
      Messages::warning(QStringLiteral("No. Rekening sudah terinput"), this);
      return;
    }
    const std::optional<QStringList> row =
        ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("Tagihan"));
    // A cancelled pick leaves the boxes as they were.
    if (!row) return;
    // The picked row is read by PickedAccount positions; only the account, name and class are
    // taken.
    txtNorek->setText(row->value(PickedAccount::Rekening));
    txtNama->setText(row->value(PickedAccount::Nama));
    txtKelas->setText(row->value(PickedAccount::Kelas));
  });
  connect(ListView1, &ListView::rowDoubleClicked, this, &frmTagihan::loadRow);

  // a payment or a cancellation made elsewhere shows in the list
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString& key) {
    // Announcements of other kinds are ignored, but every bill announcement reloads the list,
    // whichever bill it names.
    if (kind != Bills::kDataTagihan) return;
    // Only an announcement whose key equals the loaded ID marks it paid; bayar reads this flag
    // once the payment window returns.
    if (!txtID->text().isEmpty() && key == txtID->text()) paid_ = true;
    DataTagihan();
  });

  // The progress bar shows only while exportList runs.
  pb1->hide();
  TabelTagihan();
  DataTagihan();
  // the window gives its list the room its columns need (the date and time as the server gives it)
  ListView1->setMinimumWidth(ListView1->roomForColumns());
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tagihan"), {{txtKeterangan, "tagihan_keterangan"}});
}

void frmTagihan::TabelTagihan() {
  // 14 columns in the order billCells produces; the first column, Reg.Date and Reg.Alias have
  // width 0 and carry data without taking room.
  ListView1->setColumns({{QStringLiteral("0"), 0, Qt::AlignLeft},
                         {QStringLiteral("ID"), 600, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1100, Qt::AlignCenter},
                         {QStringLiteral("Rekening"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2300, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 700, Qt::AlignCenter},
                         {QStringLiteral("Tagihan"), 1100, Qt::AlignRight},
                         {QStringLiteral("Keterangan"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Reg.Date"), 0, Qt::AlignLeft},
                         {QStringLiteral("Reg.Alias"), 0, Qt::AlignLeft},
                         {QStringLiteral("Dibayar"), 1100, Qt::AlignRight},
                         {QStringLiteral("SisaTagihan"), 1100, Qt::AlignRight},
                         {QStringLiteral("SaldoTab"), 1100, Qt::AlignRight},
                         {QStringLiteral("Status"), 800, Qt::AlignLeft}});
}

void frmTagihan::DataTagihan() {
  // The busy cursor covers only the read and is restored before any rows or error message are
  // shown.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  QString error;
  const auto bills = Bills::registerBills(KoneksiUtama(), &error);
  QApplication::restoreOverrideCursor();
  std::vector<QStringList> cells;
  // The total adds each bill's amount rounded to whole rupiah; two bills of 10,000 and 25,000 give
  // 35,000 and a count of 2.
  Money total;
  if (bills) {
    for (const RegisterBill& b : *bills) {
      cells.push_back(billCells(b));
      total += Money::fromRupiah(b.nominal.roundedRupiah());
    }
  }
  // On a failed read the rows are replaced by an empty set, so the count shows 0 and the total 0
  // before the error message.
  ListView1->setRows(std::move(cells));
  // The count is taken from the list itself, so it matches what is shown.
  txtJumlahData->setText(QString::number(ListView1->rowCount()));
  txtJumlahTagihan->setText(Fmt::angka(total));
  // The error is shown after the list, count and total are already updated.
  if (!bills) Messages::dbError(error, this);
}

void frmTagihan::Bersih() {
  for (QLineEdit* b : {txtID, txtNorek, txtNama, txtKelas, txtKeterangan, txtStatus}) b->clear();
  txtTagihan->setText(QStringLiteral("0"));
  // the figures of a bill that is no longer loaded
  for (QLineEdit* b : {txtDibayar, txtSisaTagihan, txtSaldoTab}) b->setText(QStringLiteral("0"));
  // A null version_ marks that no bill is loaded.
  version_ = QString();
}

void frmTagihan::loadRow(int row) {
  // Below zero means there is no row to load.
  row = listRowToEdit(ListView1, this, row, QStringLiteral("Tidak ada data"));
  if (row < 0) return;
  // The bill as it is now (its amount, what is paid of it, the balance), not the list's copy.
  const auto read = Bills::registerBill(KoneksiUtama(), ListView1->cell(row, 1).toInt());
  // DataTagihan is handed over as the reload of the list; a null record stops the load with the
  // boxes unchanged.
  const auto* rec = freshRecord(read, this, [this] { DataTagihan(); });
  if (!rec) return;
  const QStringList cells = billCells(*rec);
  // The version is taken from the same fresh record the boxes are filled from, so a save compares
  // against what the clerk saw.
  version_ = Bills::registerBillVersion(*rec);
  // Cells 2, 8 and 9 (date, Reg.Date, Reg.Alias) have no box; each box takes the formatted text of
  // its cell, for example Fmt::angka of the amount at 6.
  for (auto [box, cell] : std::initializer_list<std::pair<QLineEdit*, int>>{{txtID, 1},
                                                                            {txtNorek, 3},
                                                                            {txtNama, 4},
                                                                            {txtKelas, 5},
                                                                            {txtTagihan, 6},
                                                                            {txtKeterangan, 7},
                                                                            {txtDibayar, 10},
                                                                            {txtSisaTagihan, 11},
                                                                            {txtSaldoTab, 12},
                                                                            {txtStatus, 13}})
    box->setText(cells.value(cell));
  // taken by keyboard or mouse alike, the bill's amount is next
  txtTagihan->setFocus();
  txtTagihan->selectAll();
}

void frmTagihan::focusOn(const QString& name) {
  // The name comes from a service outcome's focus; a name that matches no child changes nothing.
  if (auto* w = findChild<QWidget*>(name)) w->setFocus();
}

void frmTagihan::simpan() {
  Bills::RegisterBillInput in;
  // An empty ID converts to 0, which makes this a new bill.
  in.id = txtID->text().toInt();
  in.rekening = txtNorek->text();
  in.tagihan = txtTagihan->text();
  in.keterangan = txtKeterangan->text();
  in.alias = session().xUserAlias;
  // The version read by loadRow is sent only when saving an existing bill.
  if (in.id != 0) in.version = version_;
  const ServiceOutcome o = Bills::saveRegisterBill(KoneksiUtama(), in);
  // Refused: the form stays as typed and the focus moves to the box the service named.
  if (o.kind == ServiceOutcome::Refused) {
    Messages::warning(o.message, this);
    focusOn(o.focus);
    return;
  }
  // NotFound: the form stays, and the list is reloaded so it no longer shows what the server
  // lacks.
  if (o.kind == ServiceOutcome::NotFound) {
    Messages::warning(o.message, this);
    DataTagihan();
    return;
  }
  if (!o.ok()) {
    Messages::dbError(o.message, this);
    return;
  }
  // After a save the editor is emptied before the list is read again.
  PesanSimpan(this);
  Bersih();
  DataTagihan();
}

void frmTagihan::hapus() {
  if (txtID->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  // A bill with any payment cannot be deleted; Dibayar "0" parses to zero, which is not greater
  // than Money(), so the delete goes on.
  if (NilaiAngkaUang(txtDibayar->text()) > Money()) {
    Messages::warning(QStringLiteral("Data ini tidak dapat dihapus"), this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this,
                          windowTitle()))
    return;
  // The ID sent is the loaded one; a refusal reloads the list but keeps the editor, while success
  // reloads and then empties the form.
  const ServiceOutcome o = Bills::deleteRegisterBill(KoneksiUtama(), txtID->text().toInt());
  if (o.kind == ServiceOutcome::Refused) {
    Messages::warning(o.message, this);
    DataTagihan();
    return;
  }
  if (!o.ok()) {
    Messages::dbError(o.message, this);
    return;
  }
  PesanSimpan(this);
  DataTagihan();
  Bersih();
}

void frmTagihan::bayar() {
  if (txtID->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  // A remaining amount of "0" cannot be paid.
  if (NilaiAngkaUang(txtSisaTagihan->text()).isZero()) {
    Messages::warning(QStringLiteral("Tagihan ini tidak dapat dibayar"), this);
    return;
  }
  // Positional fields taken from the boxes as shown, in Fmt::angka text; the order must match
  // BillToPay's members.
  const BillToPay bill{txtID->text(),      txtNorek->text(),       txtNama->text(),     txtKelas->text(),
                       txtDibayar->text(), txtSisaTagihan->text(), txtSaldoTab->text(), txtKeterangan->text()};
  // The window may be gone by the time openOrTell returns; the pointer is checked before any box
  // is touched.
  QPointer<frmTagihan> self(this);
  // Reset before opening, so only an announcement made while the payment window is open counts.
  paid_ = false;
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTagihanBayar"), this, ScreenArgs::with(bill));
  // the payment was posted: the editor is emptied (the list reloaded on the announcement)
  if (self && paid_) {
    Bersih();
    DataTagihan();
  }
}

void frmTagihan::history() {
  if (txtID->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  ScreenArgs a;
  // Same layout as a list row: an empty first cell and the ID at position 1.
  a.row = {QString(), txtID->text()};
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTagihanHistory"), this, a);
}

void frmTagihan::exportList() {
  // An empty list is not exported.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  pb1->show();
  // The list's rows go out with the window title as the heading, while the progress bar is
  // visible.
  ExportToXL(ListView1, pb1, lblJudul->text());
  pb1->hide();
}
