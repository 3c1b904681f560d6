/*
 * Sets up one savings product, either a new one or an existing one. The constructor builds the
 * boxes into a two-column grid and wires the buttons. The opener sets `view` and `openerRow`
 * before `Form_Load` runs. `Form_Load` caps box lengths to their table columns and fills the two
 * lists, then in edit mode loads the product named in the opener's row. `showRecord` writes a
 * loaded record into the boxes, `input` reads them back, and `Simpan` sends that input to
 * `SetupService` and closes the form once the save succeeds.
 */
#include "accounts/frmTabProduk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/AccountService.h"
#include "core/KodeKode.h"
#include "core/Lookups.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"

namespace {
using Kit::box;
// An amount box that starts at "0".
QLineEdit* amount(QWidget* parent, const char* name) {
  // Every money field of the form is made through here, so each starts at "0" in the white look
  // instead of empty.
  return Kit::amountBox(parent, name, Kit::Look::White, QStringLiteral("0"));
}
}  // namespace

// All widgets are created before any layout or connection refers to them, so the lambdas below can
// capture them through `this`.
frmTabProduk::frmTabProduk(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabProduk"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM SETUP PRODUK TABUNGAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup produk tabungan"));
  txtKode = lockedBox(this, "txtKode");
  txtNama = box(this, "txtNama");
  txtSaldoBuka = amount(this, "txtSaldoBuka");
  txtSetoranMinimal = amount(this, "txtSetoranMinimal");
  txtSaldoMengendap = amount(this, "txtSaldoMengendap");
  txtAdmRekening = amount(this, "txtAdmRekening");
  txtAdmRekPasif = amount(this, "txtAdmRekPasif");
  txtAdmPenutupan = amount(this, "txtAdmPenutupan");
  txtJkwPasif = box(this, "txtJkwPasif", "0");
  txtKdHitung = box(this, "txtKdHitung");
  cboHitung = new QComboBox(this);
  cboHitung->setObjectName(QStringLiteral("cboHitung"));
  txtMinSaldoBunga = amount(this, "txtMinSaldoBunga");
  txtTglDapatBunga = box(this, "txtTglDapatBunga", "0");
  txtSukuBunga = box(this, "txtSukuBunga", "0");
  txtBonusBunga = box(this, "txtBonusBunga", "0");
  txtJkwBonusBunga = box(this, "txtJkwBonusBunga", "0");
  txtPremi = box(this, "txtPremi", "0");
  chkRencana = new QCheckBox(QStringLiteral("Tabungan Rencana"), this);
  chkRencana->setObjectName(QStringLiteral("chkRencana"));
  txtPerkTabungan = box(this, "txtPerkTabungan");
  txtPerkTabunganNama = lockedBox(this, "txtPerkTabunganNama");
  txtPerkBiayaTabungan = box(this, "txtPerkBiayaTabungan");
  txtPerkBiayaTabunganNama = lockedBox(this, "txtPerkBiayaTabunganNama");
  txtKdStatus = box(this, "txtKdStatus");
  cboStatus = new QComboBox(this);
  cboStatus->setObjectName(QStringLiteral("cboStatus"));
  txtRegDate = lockedBox(this, "txtRegDate");
  txtRegAlias = lockedBox(this, "txtRegAlias");
  txtUpdDate = lockedBox(this, "txtUpdDate");
  txtUpdAlias = lockedBox(this, "txtUpdAlias");
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  // These three boxes are not in the column fitting of `Form_Load`, so these fixed lengths (4, 2
  // and 4 characters) stay their only limit.
  for (auto [e, n] : {std::pair{txtJkwPasif, 4}, {txtTglDapatBunga, 2}, {txtJkwBonusBunga, 4}}) e->setMaxLength(n);
  // Each code box is bound to its list through `PickerPair`, so the code and the listed name can
  // be picked from either side; `input` later reads the code back through this binding.
  for (auto [code, list] : {std::pair{txtKdHitung, cboHitung}, {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(55);
    list->setMinimumWidth(200);
    PickerPair::bind(list, code);
  }
  // Puts two widgets side by side with no margins, so a paired row lines up with single-widget
  // rows; the second widget takes the spare width (stretch 1).
  auto pair = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b, 1);
    return h;
  };
  auto* g = new QGridLayout;
  int r = 0;
  // `r` is shared by both columns of the grid: each row places its caption at `col` and its widget
  // at `col + 1`, then moves `r` down one.
  auto row = [&](int col, const char* name, const QString& caption, QWidget* w) {
    g->addWidget(label(this, name, caption), r, col);
    g->addWidget(w, r++, col + 1);
  };
  // Same as `row`, for a row whose right side is a layout built by `pair`.
  auto rowL = [&](int col, const char* name, const QString& caption, QLayout* l) {
    g->addWidget(label(this, name, caption), r, col);
    g->addLayout(l, r++, col + 1);
  };
  row(0, "lblKode", QStringLiteral("Kode Produk"), txtKode);
  row(0, "lblNama", QStringLiteral("Nama Produk"), txtNama);
  row(0, "lblSaldoBuka", QStringLiteral("Saldo Pembukaan"), txtSaldoBuka);
  row(0, "lblSetoranMinimal", QStringLiteral("Setoran Minimal"), txtSetoranMinimal);
  row(0, "lblSaldoMengendap", QStringLiteral("Saldo Mengendap"), txtSaldoMengendap);
  row(0, "lblAdmRekening", QStringLiteral("Adm. Rekening"), txtAdmRekening);
  row(0, "lblAdmRekPasif", QStringLiteral("Adm. Rek. Pasif"), txtAdmRekPasif);
  row(0, "lblAdmPenutupan", QStringLiteral("Adm Penutupan"), txtAdmPenutupan);
  rowL(0, "lblJkwPasif", QStringLiteral("JKW Tab. Pasif"),
       pair(txtJkwPasif, label(this, "lblBulan1", QStringLiteral("Bulan"))));
  rowL(0, "lblHitung", QStringLiteral("Metode Hit. Bunga"), pair(txtKdHitung, cboHitung));
  row(0, "lblMinSaldoBunga", QStringLiteral("Min. Saldo Bunga"), txtMinSaldoBunga);
  // The left column ends after 11 rows; `r` is reset so the right column starts again at the top,
  // in grid columns 2 and 3.
  const int left = r;
  r = 0;
  row(2, "lblTglDapatBunga", QStringLiteral("Tgl. Dapat Bunga"), txtTglDapatBunga);
  rowL(2, "lblSukuBunga", QStringLiteral("Suku Bunga"),
       pair(txtSukuBunga, label(this, "lblPersen1", QStringLiteral("%"))));
  rowL(2, "lblBonusBunga", QStringLiteral("Bonus Bunga Per Tahun"),
       pair(txtBonusBunga, label(this, "lblPersen2", QStringLiteral("%"))));
  rowL(2, "lblJkwBonusBunga", QStringLiteral("JKW Bonus Bunga"),
       pair(txtJkwBonusBunga, label(this, "lblBulan2", QStringLiteral("Bulan"))));
  rowL(2, "lblPremi", QStringLiteral("Premi Per Tahun"),
       pair(txtPremi, label(this, "lblPersen3", QStringLiteral("%"))));
  // The checkbox has no caption; it sits alone in the widget column and still uses up a grid row.
  g->addWidget(chkRencana, r++, 3);
  rowL(2, "lblPerkTabungan", QStringLiteral("Kode Perk. Tabungan"), pair(txtPerkTabungan, txtPerkTabunganNama));
  rowL(2, "lblPerkBiaya", QStringLiteral("Kode Perk. Biaya Tabungan"),
       pair(txtPerkBiayaTabungan, txtPerkBiayaTabunganNama));
  rowL(2, "lblStatus", QStringLiteral("Status Produk"), pair(txtKdStatus, cboStatus));
  row(2, "lblRegDate", QStringLiteral("Reg. Date"), txtRegDate);
  row(2, "lblRegAlias", QStringLiteral("Reg. Alias"), txtRegAlias);
  row(2, "lblUpdDate", QStringLiteral("Update Date"), txtUpdDate);
  row(2, "lblUpdAlias", QStringLiteral("Update Alias"), txtUpdAlias);
  Q_UNUSED(left);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSimpan);
  buttons->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(buttons);
  // Sized only after every row is in the grid; a box that is later hidden or grown would not
  // resize the dialog.
  setFixedSize(sizeHint());
  // Each edit of an account code refreshes the name beside it, including the edits made by
  // `showRecord`.
  connect(txtPerkTabungan, &QLineEdit::textChanged, this,
          [this] { TampilNamaPerkiraan(txtPerkTabungan, txtPerkTabunganNama); });
  connect(txtPerkBiayaTabungan, &QLineEdit::textChanged, this,
          [this] { TampilNamaPerkiraan(txtPerkBiayaTabungan, txtPerkBiayaTabunganNama); });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabProduk::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

// Must run after the opener has set `view` and `openerRow`. The lists are filled before
// `LoadData`, so the loaded codes can find their entries.
void frmTabProduk::Form_Load() {
  // Each box takes at most what its column holds, in characters.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_produk"),
                          {{txtNama, "produk_nama"},
                           {txtKdHitung, "produk_bunga_metode"},
                           {txtPerkTabungan, "produk_perk_tab"},
                           {txtPerkBiayaTabungan, "produk_perk_biaya"}});
  IsiComboHitungBunga(cboHitung);
  IsiComboStatus(cboStatus);
  // In add mode the locked code box stays empty, and `Simpan` fills it with the code the save
  // returns.
  if (view != QLatin1String("edit")) return;
  // If the row has fewer than two cells, `value(1)` gives an empty code, and the load then looks
  // up an empty code.
  txtKode->setText(openerRow.value(1));  // the browser row's code
  LoadData();
}

void frmTabProduk::LoadData() {
  // A new service on the main connection and the current session for each load, as `Simpan` also
  // does.
  SetupService svc(KoneksiUtama(), session());
  const Result<std::optional<ProductRecord>> r = svc.loadProduct(txtKode->text());
  if (r && *r) showRecord(**r);  // a failed read, or no such product, leaves the boxes as they are
}

void frmTabProduk::showRecord(const ProductRecord& r) {
  using Kit::showValue;
  const ProductInput& p = r.input;
  showValue(txtNama, p.nama);
  showValue(txtSaldoBuka, p.saldoBuka);
  showValue(txtSetoranMinimal, p.setoranMinimal);
  showValue(txtSaldoMengendap, p.saldoMengendap);
  showValue(txtAdmRekening, p.admRekening);
  showValue(txtAdmRekPasif, p.admRekPasif);
  showValue(txtAdmPenutupan, p.admPenutupan);
  showValue(txtJkwPasif, p.jkwPasif);
  showValue(txtKdHitung, p.hitung);
  showValue(txtMinSaldoBunga, p.minSaldoBunga);
  showValue(txtTglDapatBunga, p.tglDapatBunga);
  showValue(txtSukuBunga, p.sukuBunga);
  showValue(txtBonusBunga, p.bonusBunga);
  showValue(txtJkwBonusBunga, p.jkwBonusBunga);
  showValue(txtPremi, p.premi);
  // `rencana` is optional: when the record carries none, the checkbox keeps whatever state it had.
  if (r.rencana) chkRencana->setChecked(*r.rencana);
  showValue(txtPerkTabungan, p.perkTabungan);
  showValue(txtPerkBiayaTabungan, p.perkBiaya);
  showValue(txtKdStatus, p.status);
  showValue(txtRegDate, r.regDate);
  showValue(txtRegAlias, r.regAlias);
  showValue(txtUpdDate, r.updDate);
  showValue(txtUpdAlias, r.updAlias);
  // Runs after every code box has been filled. Each bound pair is told that its current code is
  // the stored one.
  for (QComboBox* c : {cboHitung, cboStatus})
    if (PickerPair* pair = PickerPair::of(c)) pair->markStored();
}

// Every field is taken as raw box text, with no parsing here; checking the amounts and rates is
// left to `saveProduct`.
ProductInput frmTabProduk::input() const {
  ProductInput in;
  in.kode = txtKode->text();
  in.nama = txtNama->text();
  in.saldoBuka = txtSaldoBuka->text();
  in.setoranMinimal = txtSetoranMinimal->text();
  in.saldoMengendap = txtSaldoMengendap->text();
  in.admRekening = txtAdmRekening->text();
  in.admRekPasif = txtAdmRekPasif->text();
  in.admPenutupan = txtAdmPenutupan->text();
  in.jkwPasif = txtJkwPasif->text();
  // The method and status codes come from the pair's chosen code rather than from the code box
  // text. A list with no bound pair would give an empty code, but the constructor binds both
  // lists.
  auto chosen = [](QComboBox* c) {
    PickerPair* pair = PickerPair::of(c);
    return pair ? pair->chosenCode() : QString();
  };
  in.hitung = chosen(cboHitung);
  in.minSaldoBunga = txtMinSaldoBunga->text();
  in.tglDapatBunga = txtTglDapatBunga->text();
  in.sukuBunga = txtSukuBunga->text();
  in.bonusBunga = txtBonusBunga->text();
  in.jkwBonusBunga = txtJkwBonusBunga->text();
  in.premi = txtPremi->text();
  in.rencana = chkRencana->isChecked();
  in.perkTabungan = txtPerkTabungan->text();
  in.perkBiaya = txtPerkBiayaTabungan->text();
  in.status = chosen(cboStatus);
  return in;
}

void frmTabProduk::Simpan() {
  SetupService svc(KoneksiUtama(), session());
  QString kode;
  // On success the service writes the product's code into `kode`, which is only read after
  // `showOutcome` reports success.
  const ServiceOutcome o = svc.saveProduct(input(), &kode);
  // Past the five checks the rate boxes show their decimal point, as saved.
  if (o.ok() || o.message == invalidAmountText())
    for (QLineEdit* e : {txtSukuBunga, txtBonusBunga, txtPremi}) {
      // Only a changed text is written back, so a box already in the saved form gets no extra
      // `textChanged` or cursor jump.
      const QString t = AccountService::rateText(e->text());
      if (t != e->text()) e->setText(t);
    }
  // On failure `showOutcome` reports it and the form stays open with the user's input, apart from
  // the rate boxes reshaped above.
  if (!showOutcome(o, this)) return;
  // In add mode this shows the code the save returned, before the saved message appears.
  txtKode->setText(kode);
  PesanSimpan(this);
  accept();  // the browser reloads on the change announced by the save
}
