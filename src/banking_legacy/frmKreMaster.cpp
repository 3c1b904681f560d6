/*
 * Opens a loan account or edits one, pairing each code box with its picker and copying a product's
 * terms into the term boxes. The opener sets view (and, for editing, openerRow) and then calls
 * Form_Load. Form_Load fills the pickers and either sets defaults or loads the stored record. The
 * change handlers are wired in the constructor, so writes done while loading also re-list the
 * office's collectors, copy the product's terms and show the photograph. Simpan checks the boxes
 * through input(), saves through KreditService and closes the form only on success.
 */
#include "banking_legacy/frmKreMaster.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "banking_legacy/KreditService.h"
#include "core/Clock.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenArgs.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
#include "core/ui/CustomerPick.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerPair.h"
#include "core/ui/Twips.h"

namespace {

// Writes a box only when the text changes, so its change handling runs only then; a null text
// (a NULL column) leaves the box as it is.
void put(QLineEdit* e, const QString& s) {
  // Skipping writes that do not change the text matters because textChanged drives the collector
  // list, the product terms and the photograph.
  if (!s.isNull() && e->text() != s) e->setText(s);
}

// A read-only amount box that starts at "0".
QLineEdit* amountBox(QWidget* parent, const char* name) {
  return Kit::amountBox(parent, name, Kit::Look::Grey, QStringLiteral("0"));
}

QLineEdit* centred(QLineEdit* e) {
  e->setAlignment(Qt::AlignCenter);
  return e;
}

}  // namespace

frmKreMaster::frmKreMaster(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmKreMaster"));
  fixedDialog(this);
  setWindowTitle(QString());  // no caption: only "Keluar" or Esc close it
  lblJudul = titleLabel(this, QStringLiteral("FORM MASTER PINJAMAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup master pinjaman"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));

  txtKdKantor = Kit::box(this, "txtKdKantor");
  cboKantor = Kit::combo(this, "cboKantor");
  txtKode = Kit::greyBox(this, "txtKode");
  cmdCari = button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtAlt1 = Kit::greyBox(this, "txtAlt1");
  txtNamaLengkap = Kit::yellowBox(this, "txtNamaLengkap");
  QFont bold = txtNamaLengkap->font();
  bold.setBold(true);
  txtNamaLengkap->setFont(bold);
  txtAnggota = centred(Kit::greyBox(this, "txtAnggota"));
  txtPns = centred(Kit::greyBox(this, "txtPns"));
  txtAlamat = Kit::greyBox(this, "txtAlamat");
  picFoto = new PhotoBox(this, QSize(Twips::px(2775), Twips::px(3615)));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  dtReg = new QDateEdit(this);
  dtReg->setObjectName(QStringLiteral("dtReg"));
  dtReg->setCalendarPopup(true);
  dtReg->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  txtNoRekening = centred(Kit::yellowBox(this, "txtNoRekening"));
  txtRekAlternatif = Kit::box(this, "txtRekAlternatif");
  txtKdProduk = Kit::box(this, "txtKdProduk");
  cboProduk = Kit::combo(this, "cboProduk");
  txtKdPemilik = Kit::box(this, "txtKdPemilik");
  cboPemilik = Kit::combo(this, "cboPemilik");
  txtKdKolektor = Kit::box(this, "txtKdKolektor");
  cboKolektor = Kit::combo(this, "cboKolektor");
  txtSetoranMinimal = amountBox(this, "txtSetoranMinimal");
  txtAdminBulanan = amountBox(this, "txtAdminBulanan");
  txtSaldoMinBunga = amountBox(this, "txtSaldoMinBunga");
  txtSaldoMinimal = amountBox(this, "txtSaldoMinimal");
  txtBunga = Kit::greyBox(this, "txtBunga");  // a rate: not regrouped
  txtBunga->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtBunga->setText(QStringLiteral("0"));
  txtSaldoAwal = amountBox(this, "txtSaldoAwal");
  txtKdBunga = Kit::greyBox(this, "txtKdBunga");
  cboBunga = Kit::combo(this, "cboBunga");
  cboBunga->setEnabled(false);  // the method follows the product
  cboBunga->setStyleSheet(QStringLiteral("background-color: rgb(224,224,224);"));
  txtSaldoEfektif = amountBox(this, "txtSaldoEfektif");
  txtKdStatus = Kit::box(this, "txtKdStatus");
  cboStatus = Kit::combo(this, "cboStatus");
  cmdProfil = button(this, "cmdProfil", QStringLiteral("Profil "));
  cmdMutasi = button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdCetak = button(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  // Each code box is bound to its picker so the two stay in step; input() later reads each code
  // from the picker's pair, not from the box.
  for (auto [code, list] : {std::pair{txtKdKantor, cboKantor},
                            {txtKdProduk, cboProduk},
                            {txtKdPemilik, cboPemilik},
                            {txtKdKolektor, cboKolektor},
                            {txtKdBunga, cboBunga},
                            {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(Twips::px(495));
    list->setMinimumWidth(170);
    PickerPair::bind(list, code);
  }

  // ---- layout ----
  auto line = [](std::initializer_list<QWidget*> ws, int stretchAt = 1) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (QWidget* w : ws) h->addWidget(w, i++ == stretchAt ? 1 : 0);
    return h;
  };
  auto* grid = new QGridLayout;
  int r = 0;
  // Puts the caption in column 0 and the row's layout in column 1, then moves r on to the next
  // grid row.
  auto row = [&](const char* name, const QString& caption, QLayout* l, int span = 1) {
    grid->addWidget(label(this, name, caption), r, 0);
    grid->addLayout(l, r++, 1, 1, span);
  };
  auto caption = [this](const char* name, const QString& text) { return label(this, name, text); };
  row("lblKantor", QStringLiteral("Kode Kantor"), line({txtKdKantor, cboKantor}));
  row("lblKode", QStringLiteral("ID-Sistem"), line({txtKode, cmdCari, txtAlt1}, 0));
  row("lblNamaLengkap", QStringLiteral("Nama Lengkap"), line({txtNamaLengkap, txtAnggota, txtPns}, 0));
  row("lblAlamat", QStringLiteral("Alamat"), line({txtAlamat}, 0));
  row("lblReg", QStringLiteral("Tanggal Reg."), line({dtReg}, 1));
  row("lblNoRekening", QStringLiteral("No. Rekening"),
      line({txtNoRekening, caption("lblRekAlternatif", QStringLiteral("No. Alternatif")), txtRekAlternatif}, 2));
  row("lblProduk", QStringLiteral("Jenis Produk"), line({txtKdProduk, cboProduk}));
  row("lblPemilik", QStringLiteral("Jenis Pemilik"), line({txtKdPemilik, cboPemilik}));
  row("lblKolektor", QStringLiteral("Kolektor"), line({txtKdKolektor, cboKolektor}));
  auto* terms = new QGridLayout;
  terms->addWidget(caption("lblSetoranMinimal", QStringLiteral("Setoran Minimal")), 0, 0);
  terms->addWidget(txtSetoranMinimal, 0, 1);
  terms->addWidget(caption("lblAdminBulanan", QStringLiteral("Admin Bulanan")), 0, 2);
  terms->addWidget(txtAdminBulanan, 0, 3);
  terms->addWidget(caption("lblSaldoMinBunga", QStringLiteral("Saldo Min. Bunga")), 0, 4);
  terms->addWidget(txtSaldoMinBunga, 0, 5);
  terms->addWidget(caption("lblSaldoMinimal", QStringLiteral("Saldo Minimal")), 1, 0);
  terms->addWidget(txtSaldoMinimal, 1, 1);
  terms->addWidget(caption("lblBunga", QStringLiteral("Bunga Per tahun")), 1, 2);
  terms->addLayout(line({txtBunga, caption("lblPersen", QStringLiteral("%"))}, 0), 1, 3);
  terms->addWidget(caption("lblSaldoAwal", QStringLiteral("Saldo Awal")), 1, 4);
  terms->addWidget(txtSaldoAwal, 1, 5);
  terms->addWidget(caption("lblKdBunga", QStringLiteral("Metode Bunga")), 2, 0);
  terms->addLayout(line({txtKdBunga, cboBunga}), 2, 1, 1, 3);
  terms->addWidget(caption("lblSaldoEfektif", QStringLiteral("Saldo Efektir")), 2, 4);
  terms->addWidget(txtSaldoEfektif, 2, 5);
  terms->addWidget(caption("lblStatus", QStringLiteral("Status Rekening")), 3, 0);
  terms->addLayout(line({txtKdStatus, cboStatus}), 3, 1, 1, 3);
  auto* upper = new QHBoxLayout;
  upper->addLayout(grid, 1);
  upper->addWidget(picFoto, 0, Qt::AlignTop);
  auto* left = new QVBoxLayout;
  left->addLayout(upper);
  left->addLayout(terms);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdProfil, cmdMutasi, cmdCetak, cmdSimpan, cmdKeluar}) buttons->addWidget(b);
  buttons->addStretch();
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(buttons);
  auto* head = new QHBoxLayout;
  head->addWidget(Image1);
  auto* titles = new QVBoxLayout;
  titles->addWidget(lblJudul);
  titles->addWidget(lblSubJudul);
  head->addLayout(titles, 1);
  auto* v = new QVBoxLayout(this);
  v->addLayout(head);
  v->addLayout(body);
  fixSize(this, 10785, 6765);

  // ---- change handling ----
  connect(txtKdKantor, &QLineEdit::textChanged, this, [this] {
    txtKdKolektor->clear();
    IsiComboKolektor(cboKolektor, txtKdKantor->text());
  });
  // Every change of the product code rewrites the term boxes from that product, whether the change
  // comes from typing, the picker or a load.
  connect(txtKdProduk, &QLineEdit::textChanged, this, &frmKreMaster::ProdukDetail);
  connect(txtKode, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Codes of four characters or fewer neither load nor clear the photograph.
    if (t.size() > 4) TampilFoto();
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmKreMaster::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdCari, &QPushButton::clicked, this, &frmKreMaster::CariNasabah);
  connect(cmdProfil, &QPushButton::clicked, this, &frmKreMaster::Profil);
  // "Mutasi" and "Cetak " carry no action.
}

void frmKreMaster::Form_Load() {
  // Each box takes at most what its column holds, in characters.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"),
                          {{txtKdKantor, "tab_kantor"},
                           {txtKdProduk, "tab_produk"},
                           {txtKdPemilik, "tab_pemilik"},
                           {txtKdKolektor, "tab_kolektor"},
                           {txtRekAlternatif, "tab_alternatif"}});
  IsiComboKantor(cboKantor);
  IsiComboProduk(cboProduk);
  IsiComboPemilik(cboPemilik);
  IsiComboHitungBunga(cboBunga);
  IsiComboStatusRekening(cboStatus);
  BlokKantor();
  // Today is only the starting date; in edit mode a valid stored opening date replaces it.
  dtReg->setDate(Clock::today());
  if (view == QLatin1String("tambah")) {
    // Both are written through put, so their pickers' change handling runs just as it does when
    // the user types.
    put(txtKdStatus, QStringLiteral("0"));
    put(txtKdPemilik, QStringLiteral("874"));
  } else if (view == QLatin1String("edit")) {
    // QStringList::value gives an empty string for a missing cell, so a short row loads an empty
    // account number instead of going out of range.
    txtNoRekening->setText(openerRow.value(1));  // the browser row's account number
    LoadData();
    // BlokData has to come after LoadData, because it decides from the status code that the load
    // has just written.
    BlokData();
  } else {
    // An opener that names no known mode gets a form that saves nothing.
    cmdSimpan->setEnabled(false);
    Messages::warning(KreditService::unknownModeText(), this);
  }
}

void frmKreMaster::BlokKantor() { DialogLook::BlokKantor(txtKdKantor, cboKantor); }

void frmKreMaster::LoadData() {
  KreditService svc(KoneksiUtama(), session());
  // An empty read leaves the boxes as they are; the next two steps run regardless. A failed read
  // shows the server's text and the form saves nothing: its boxes do not hold the stored record.
  const Result<std::optional<KreditRecord>> r = svc.load(txtNoRekening->text());
  if (!r) {
    cmdSimpan->setEnabled(false);
    Messages::dbError(r.error(), this);
    return;
  }
  // showRecord writes the product before the stored terms, so the stored terms replace the
  // product's. The ProdukDetail call below runs last, though, so a product whose terms are found
  // rewrites those boxes again, except where a term column is NULL.
  if (*r) showRecord(**r);
  DataNasabah();
  ProdukDetail();
}

void frmKreMaster::showRecord(const KreditRecord& r) {
  const KreditInput& k = r.input;
  put(txtKdKantor, k.kantor);  // before the collector: the office empties it and lists its collectors
  put(txtKode, k.nasabah);
  put(txtKdProduk, k.produk);
  put(txtKdPemilik, k.pemilik);
  put(txtKdKolektor, k.kolektor);
  put(txtKdStatus, k.status);
  put(txtRekAlternatif, k.alternatif);
  // An invalid stored date leaves whatever date the box already held.
  if (k.tglBuka.isValid()) dtReg->setDate(k.tglBuka);
  put(txtAnggota, r.anggota);
  put(txtPns, r.pns);
  put(txtSetoranMinimal, k.setoranMinimal);
  put(txtSaldoMinimal, k.saldoMinimal);
  put(txtAdminBulanan, k.adminBulanan);
  put(txtBunga, k.bungaPersen);
  put(txtKdBunga, k.bungaMetode);
  put(txtSaldoMinBunga, k.saldoMinBunga);
  put(txtSaldoAwal, r.saldoAwal);
  put(txtSaldoEfektif, r.saldoEfektif);
  // The stored codes stay chosen while the boxes hold them, listed or not.
  for (QComboBox* c : {cboKantor, cboProduk, cboPemilik, cboKolektor, cboBunga, cboStatus})
    if (PickerPair* pair = PickerPair::of(c)) pair->markStored();
}

void frmKreMaster::DataNasabah() {
  KreditService svc(KoneksiUtama(), session());
  const Result<std::optional<KreditHolder>> h = svc.holder(txtKode->text());
  if (!h) Messages::dbError(h.error(), this);
  // A failed read has already shown its message; it and an unknown customer both leave the
  // customer boxes as they are.
  if (!h || !*h) return;
  put(txtNamaLengkap, (*h)->nama);
  put(txtAlamat, (*h)->alamat);
  put(txtAlt1, (*h)->alt1);
}

void frmKreMaster::ProdukDetail() {
  KreditService svc(KoneksiUtama(), session());
  const Result<std::optional<KreditTerms>> t = svc.terms(txtKdProduk->text());
  if (!t) Messages::dbError(t.error(), this);
  if (!t || !*t) return;  // no product: the terms stay
  const KreditTerms& k = **t;
  put(txtSetoranMinimal, k.setoranAwal);
  put(txtSaldoMinimal, k.saldoMinimal);
  put(txtAdminBulanan, k.adminBulanan);
  put(txtBunga, k.bungaPersen);
  put(txtKdBunga, k.bungaMetode);
  put(txtSaldoMinBunga, k.saldoMinBunga);
}

// Same as ProdukDetail, except that the minimal-deposit box gets the product's setoranBerikut
// instead of setoranAwal.
void frmKreMaster::DetailProduk() {
  KreditService svc(KoneksiUtama(), session());
  const Result<std::optional<KreditTerms>> t = svc.terms(txtKdProduk->text());
  if (!t) Messages::dbError(t.error(), this);
  if (!t || !*t) return;
  const KreditTerms& k = **t;
  put(txtSetoranMinimal, k.setoranBerikut);
  put(txtSaldoMinimal, k.saldoMinimal);
  put(txtKdBunga, k.bungaMetode);
  put(txtAdminBulanan, k.adminBulanan);
  put(txtBunga, k.bungaPersen);
  put(txtSaldoMinBunga, k.saldoMinBunga);
}

void frmKreMaster::BlokData() {
  // Once, after the load: the lists, buttons and date stay usable.
  if (!KreditService::locksActiveAccount(txtKdStatus->text(), session().xUserAlias)) return;
  // findChildren searches the whole widget tree, so every line edit named "txt…" is locked,
  // including the term and customer boxes inside nested layouts.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->objectName().startsWith(QLatin1String("txt"))) e->setReadOnly(true);
}

void frmKreMaster::TampilFoto() {
  // Stretched over the whole box; no photograph, or an unreadable one, leaves it empty.
  picFoto->clearPicture();
  picFoto->showCustomerPhoto(KoneksiUtama(), txtKode->text());
}

KreditInput frmKreMaster::input() const {
  // A picker without a bound pair gives a null code instead of failing.
  auto chosen = [](QComboBox* c) {
    PickerPair* pair = PickerPair::of(c);
    return pair ? pair->chosenCode() : QString();
  };
  KreditInput in;
  in.rekening = txtNoRekening->text();
  in.kantor = chosen(cboKantor);
  in.nasabah = txtKode->text();
  in.produk = chosen(cboProduk);
  in.pemilik = chosen(cboPemilik);
  in.kolektor = chosen(cboKolektor);
  // The interest method is read from its disabled picker, so it carries whatever the product set.
  in.bungaMetode = chosen(cboBunga);
  in.status = chosen(cboStatus);
  in.alternatif = txtRekAlternatif->text();
  in.tglBuka = dtReg->date();
  in.setoranMinimal = txtSetoranMinimal->text();
  in.saldoMinimal = txtSaldoMinimal->text();
  in.adminBulanan = txtAdminBulanan->text();
  in.saldoMinBunga = txtSaldoMinBunga->text();
  in.bungaPersen = txtBunga->text();
  return in;
}

void frmKreMaster::Simpan() {
  // check runs on the rate as typed, before rateText rewrites it.
  if (!showOutcome(KreditService::check(input()), this)) return;
  // The rewritten rate goes back into the box first, so the second input() call below sends it to
  // save.
  put(txtBunga, KreditService::rateText(txtBunga->text()));
  KreditService svc(KoneksiUtama(), session());
  KreditInput saved;
  // A refusal or a failed statement keeps the form open with what it holds.
  if (!showOutcome(svc.save(view, input(), &saved), this)) return;
  // Writes back the account number save reported, which for a new account is the one just drawn;
  // put ignores a null number.
  put(txtNoRekening, saved.rekening);
  PesanSimpan(this);
  accept();  // the account lists reload on the change the save announced
}

void frmKreMaster::CariNasabah() {
  // A cancelled pick returns nothing and changes no box.
  if (auto row = CustomerPick::pick(this, txtKdKantor, cboKantor, QStringLiteral("KreditMaster"))) takeCustomer(*row);
}

void frmKreMaster::takeCustomer(const QStringList& row) {
  // The row's cells go into these boxes in this order. Writing txtKode fires its change handler,
  // so a long enough code also loads the photograph.
  CustomerPick::show(row, {txtKode, txtNamaLengkap, txtAlt1, txtAlamat, txtAnggota, txtPns});
}

void frmKreMaster::Profil() {
  // Without a customer code there is no customer to open a profile for.
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmNasabahMaster"), this,
                                        ScreenArgs::with(CustomerArg{txtKode->text()}, QStringLiteral("KreMaster")));
}
