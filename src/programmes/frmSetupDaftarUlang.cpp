/*
 * Editor for re-registration items, above a list of all items read through DaftarUlang::items.
 * Double-clicking a row loads the item afresh into the fields and keeps its digest in version_.
 * Simpan sends the fields, with that digest only when a code is loaded, and on success reloads the
 * list and clears the form; Tambah clears the form for a new item. version_ is the state shared by
 * editRow, Simpan and Bersih: Bersih empties it, so a save after clearing is an add. The account
 * box looks up its holder as it is typed, or is filled from the account picker.
 */
#include "programmes/frmSetupDaftarUlang.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "ledger/LedgerAccounts.h"
#include "programmes/DaftarUlangService.h"

using namespace Kit;

frmSetupDaftarUlang::frmSetupDaftarUlang(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSetupDaftarUlang"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("SETUP DAFTAR ULANG"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup daftar ulang"));
  // Locked: a new item's code is drawn by the server, and an edit's code comes only from editRow.
  txtKode = DialogLook::lockedBox(this, "txtKode");
  txtNama = box(this, "txtNama");
  txtNama->setMaxLength(100);
  txtNominal = amountBox(this, "txtNominal", Look::White, QStringLiteral("0"));
  txtRekening = box(this, "txtRekening");
  txtRekening->setMaxLength(20);
  Command1 = DialogLook::button(this, "Command1", QStringLiteral("..."));
  txtRekNama = greyBox(this, "txtRekNama");
  txtKdStatus = box(this, "txtKdStatus");
  txtKdStatus->setMaxLength(5);
  cboStatus = combo(this, "cboStatus");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);
  txtJumlah = greyBox(this, "txtJumlah");
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdTambah = DialogLook::button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(lbl("lblKode", QStringLiteral("Kode")), r, 0);
  g->addWidget(txtKode, r++, 1);
  g->addWidget(lbl("lblNama", QStringLiteral("Nama Pembayaran")), r, 0);
  g->addWidget(txtNama, r++, 1, 1, 3);
  g->addWidget(lbl("lblNominal", QStringLiteral("Nominal Rp")), r, 0);
  g->addWidget(txtNominal, r++, 1);
  g->addWidget(lbl("lblRekening", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(txtRekening, r, 1);
  g->addWidget(Command1, r, 2);
  g->addWidget(txtRekNama, r++, 3);
  g->addWidget(lbl("lblStatus", QStringLiteral("Status Produk")), r, 0);
  g->addWidget(txtKdStatus, r, 1);
  g->addWidget(cboStatus, r++, 2, 1, 2);
  g->addWidget(ListView1, r++, 0, 1, 4);
  g->addWidget(lbl("lblJumlah", QStringLiteral("Jumlah")), r, 0);
  g->addWidget(txtJumlah, r++, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdSimpan, cmdTambah, cmdKeluar}));

  PickerPair::bind(cboStatus, txtKdStatus);
  // Fires on every change, including those made by the picker and editRow; CekRekening itself
  // skips short texts.
  connect(txtRekening, &QLineEdit::textChanged, this, [this] { CekRekening(); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("DaftarUlang"))) {
      // Setting the account fires CekRekening, which writes its own look-up into txtRekNama; the
      // picked name written next replaces it.
      txtRekening->setText(row->value(PickedAccount::Rekening));
      txtRekNama->setText(row->value(PickedAccount::Nama));
    }
  });
  connect(ListView1, &ListView::rowDoubleClicked, this, [this] { editRow(); });
  connect(cmdSimpan, &QPushButton::clicked, this, [this] { Simpan(); });
  // A new payment: the form clears and the clerk types its name (the code is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtNama->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  {
    // The combo's signals are blocked while the two statuses go in and the selection is cleared;
    // with no status chosen, a save is refused until one is picked.
    QSignalBlocker b(cboStatus);
    cboStatus->addItems({QStringLiteral("0 : Tidak"), QStringLiteral("1 : Aktif")});
    cboStatus->setCurrentIndex(-1);
  }
  ListView1->setColumns({{QString(), 0},
                         {QStringLiteral("Kode"), 600, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 3000},
                         {QStringLiteral("Nominal"), 1300, Qt::AlignRight},
                         {QStringLiteral("Rekening"), 1400, Qt::AlignCenter},
                         {QStringLiteral("A/n"), 2500},
                         {QStringLiteral("Status"), 700, Qt::AlignCenter},
                         {QStringLiteral("Reg.Date"), 1800},
                         {QStringLiteral("Reg.Alias"), 1200},
                         {QStringLiteral("Upd.Date"), 1800},
                         {QStringLiteral("Upd.Alias"), 1200}});
  // The list loads last, after its columns are set.
  DataProduk();
}

void frmSetupDaftarUlang::DataProduk() {
  BusyCursor busy(Qt::WaitCursor);
  const auto items = DaftarUlang::items(KoneksiUtama());
  std::vector<QStringList> rows;
  if (items)
    for (const DaftarUlang::Item& i : *items) rows.push_back(DaftarUlang::itemCells(i));
  ListView1->setRows(std::move(rows));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  // The count is taken after setRows, so it reads 0 on failure.
  if (!items) Messages::dbError(items.error(), this);  // the list stands empty and says why
}

void frmSetupDaftarUlang::CekRekening() {
  // an account number has 12 characters: shorter texts look nothing up
  if (txtRekening->text().size() <= 10) return;
  const Result<std::optional<Ledger::Holder>> h = Ledger::holder(KoneksiUtama(), txtRekening->text());
  // No holder and a failed query both blank the name; only the failure shows a message.
  txtRekNama->setText(h && *h ? (*h)->nama : QString());
  if (!h) Messages::dbError(h.error(), this);
}

void frmSetupDaftarUlang::editRow() {
  // A negative row means there is nothing to edit.
  const int row = listRowToEdit(ListView1, this);
  if (row < 0) return;
  // The item as it is now, not the list's copy of it.
  const auto read = DaftarUlang::item(KoneksiUtama(), ListView1->cell(row, 1));
  // Null means there is nothing to load; DataProduk is handed over to reload the list.
  const auto* rec = freshRecord(read, this, [this] { DataProduk(); });
  if (!rec) return;
  const QStringList cells = DaftarUlang::itemCells(*rec);
  // Positions follow itemCells: 1 code, 2 name, 3 formatted amount, 4 account, 6 status code. Cell
  // 5, the holder, is skipped because setting the account refreshes it through CekRekening for
  // texts longer than 10 characters.
  for (auto [box, cell] : {std::pair{txtKode, 1}, {txtNama, 2}, {txtNominal, 3}, {txtRekening, 4}, {txtKdStatus, 6}})
    box->setText(cells.value(cell));
  PickerPair::of(cboStatus)->markStored();  // a stored status stays chosen
  // The digest of the freshly read item, which Simpan sends back so that a save over another
  // clerk's change is refused.
  version_ = DaftarUlang::version(*rec);
}

void frmSetupDaftarUlang::Simpan() {
  DaftarUlang::ItemInput in;
  in.kode = txtKode->text();
  in.nama = txtNama->text();
  in.rekening = txtRekening->text();
  in.nominal = txtNominal->text();
  in.status = PickerPair::of(cboStatus)->chosenCode();
  // A new item carries a null version, so save compares nothing.
  if (!in.kode.isEmpty()) in.version = version_;
  QString kode;
  // On refusal or failure the form keeps what was typed and version_ stays, so the clerk can
  // correct it and press again.
  if (!showOutcome(DaftarUlang::save(KoneksiUtama(), in, session().xUserAlias, &kode), this)) return;
  txtKode->setText(kode);
  PesanSimpan(this);
  DataProduk();
  // Clearing comes last and resets version_, so the next save without a double-click adds a new
  // item.
  Bersih();
}

void frmSetupDaftarUlang::Bersih() {
  for (QLineEdit* b : {txtKode, txtNama, txtKdStatus, txtRekening, txtRekNama}) b->clear();
  // The amount goes back to "0" rather than empty, the value the box was built with.
  txtNominal->setText(QStringLiteral("0"));
  version_ = QString();
}
