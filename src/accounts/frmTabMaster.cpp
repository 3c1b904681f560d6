/*
 * Edits one savings account: shows its customer, product terms, balances and quotas, saves it
 * through AccountService, and opens related screens for it. The constructor only builds the boxes,
 * pairs and layout and connects the change handlers. Form_Load must follow once view and openerRow
 * are set: it fills the lists and, in "edit" mode, loads the account. Loading writes through put,
 * so a box's change handler fires only when its text changes. Simpan cleans, checks and saves, and
 * most other buttons first refuse an empty account number, customer code or name.
 */
#include "accounts/frmTabMaster.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/AccountSearch.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/CustomerPick.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"

namespace {
using Kit::box;
using Kit::combo;

// An amount box that starts at "0".
QLineEdit* amountBox(QWidget* parent, const char* name) {
  return Kit::amountBox(parent, name, Kit::Look::White, QStringLiteral("0"));
}

// Writes a box only when the text changes, so its change handling runs only then.
void put(QLineEdit* e, const QString& s) {
  if (e->text() != s) e->setText(s);
}

}  // namespace

frmTabMaster::frmTabMaster(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabMaster"));
  // a new account whose opening is not known yet is said before the editor goes
  EntryCloseGuard::watch(this, {&entry_});
  fixedDialog(this);
  setWindowTitle(QString());  // no caption: only "Keluar" or Esc close it
  lblJudul = titleLabel(this, QStringLiteral("FORM MASTER SIMPANAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup master simpanan"));

  txtKdKantor = box(this, "txtKdKantor");
  cboKantor = combo(this, "cboKantor");
  txtKode = box(this, "txtKode");
  // The customer code is never typed. It comes from the picker (cmdCari) or from the loaded
  // record.
  txtKode->setReadOnly(true);
  cmdCari = button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setFixedWidth(28);
  txtNamaLengkap = box(this, "txtNamaLengkap");
  txtNamaLengkap->setReadOnly(true);
  txtAlamat = box(this, "txtAlamat");
  txtAlamat->setReadOnly(true);
  txtAlt1 = box(this, "txtAlt1");
  // The hidden boxes txtAlt1, txtAnggota and txtPns still hold values. takeCustomer fills all
  // three, and Cetak sends txtAlt1 to the card print.
  txtAlt1->hide();
  txtStambuk = box(this, "txtStambuk");
  txtStambuk->setReadOnly(true);
  txtKelas = box(this, "txtKelas");
  txtKelas->setReadOnly(true);
  txtAnggota = box(this, "txtAnggota");
  txtAnggota->hide();
  txtPns = box(this, "txtPns");
  txtPns->hide();
  // The photo box is 130 by 160 pixels. TampilFoto fills it, and Cetak reads its picture.
  picFoto = new PhotoBox(this, QSize(130, 160));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  // The account number comes from the opener's row in edit mode or from the save's result.
  txtNoRekening = lockedBox(this, "txtNoRekening");
  dtReg = new QDateEdit(this);
  dtReg->setObjectName(QStringLiteral("dtReg"));
  dtReg->setCalendarPopup(true);
  dtReg->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  txtKdProduk = box(this, "txtKdProduk");
  cboProduk = combo(this, "cboProduk");
  txtKdPemilik = box(this, "txtKdPemilik");
  cboPemilik = combo(this, "cboPemilik");
  txtKdKolektor = box(this, "txtKdKolektor");
  cboKolektor = combo(this, "cboKolektor");
  txtSetoranMinimal = amountBox(this, "txtSetoranMinimal");
  txtSaldoMinimal = amountBox(this, "txtSaldoMinimal");
  txtAdminBulanan = amountBox(this, "txtAdminBulanan");
  txtBunga = box(this, "txtBunga");
  txtBunga->setAlignment(Qt::AlignRight);
  txtBunga->setText(QStringLiteral("0"));
  txtKdBunga = box(this, "txtKdBunga");
  cboBunga = combo(this, "cboBunga");
  txtSaldoMinBunga = amountBox(this, "txtSaldoMinBunga");
  txtKdStatus = box(this, "txtKdStatus");
  cboStatus = combo(this, "cboStatus");
  txtRekAlternatif = box(this, "txtRekAlternatif");
  txtRfid = box(this, "txtRfid");
  txtVaBni = box(this, "txtVaBni");
  lblDigit = label(this, "lblDigit", QStringLiteral("Digit"));
  txtVaAdmin = amountBox(this, "txtVaAdmin");
  txtSyahriah = amountBox(this, "txtSyahriah");
  txtSyahriah2 = amountBox(this, "txtSyahriah2");
  txtSaldoAwal = amountBox(this, "txtSaldoAwal");
  txtSaldoAwal->setReadOnly(true);
  txtSaldoEfektif = amountBox(this, "txtSaldoEfektif");
  txtSaldoEfektif->setReadOnly(true);
  // Quota boxes are right-aligned, read-only and start at "0". Only showRecord fills them.
  auto quota = [this](const char* name) {
    QLineEdit* e = box(this, name);
    e->setAlignment(Qt::AlignRight);
    e->setReadOnly(true);
    e->setText(QStringLiteral("0"));
    return e;
  };
  txtJajanKuota = quota("txtJajanKuota");
  txtJajanTerpakai = quota("txtJajanTerpakai");
  txtJajanSisa = quota("txtJajanSisa");
  txtKuotaTransfer = quota("txtKuotaTransfer");
  picCard = new QLabel(this);
  picCard->setObjectName(QStringLiteral("picCard"));
  // picCard stays hidden. Cetak gives the card screen a callback that draws its artwork into this
  // label.
  picCard->hide();
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  cmdProfil = button(this, "cmdProfil", QStringLiteral("Profil"));
  cmdMutasi = button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdCetak = button(this, "cmdCetak", QStringLiteral("Cetak Kartu"));
  cmdPin = button(this, "cmdPin", QStringLiteral("Reset PIN"));
  cmdHistory = button(this, "cmdHistory", QStringLiteral("History Dizurizo"));
  cmdInfo = button(this, "cmdInfo", QStringLiteral("Info SPP Makan"));
  cmdTopUp = button(this, "cmdTopUp", QStringLiteral("Topup Transaksi Jajan"));
  cmdFinger = button(this, "cmdFinger", QStringLiteral("Finger Scan"));
  cmdTagihan = button(this, "cmdTagihan", QStringLiteral("Tagihan Tambahan"));

  // These are six code-box/list pairs. showRecord and input() reach each list's PickerPair through
  // PickerPair::of.
  for (auto [code, list] : {std::pair{txtKdKantor, cboKantor},
                            {txtKdProduk, cboProduk},
                            {txtKdPemilik, cboPemilik},
                            {txtKdKolektor, cboKolektor},
                            {txtKdBunga, cboBunga},
                            {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(55);
    list->setMinimumWidth(170);
    PickerPair::bind(list, code);
  }

  // ---- layout ----
  auto pair = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b, 1);
    return h;
  };
  // Both columns share the counter r. It is reset to 0 before the right column, so both grids
  // start at row 0.
  int r = 0;
  auto row = [&](QGridLayout* g, const char* name, const QString& caption, QWidget* w) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r++, 1);
  };
  auto rowL = [&](QGridLayout* g, const char* name, const QString& caption, QLayout* l) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addLayout(l, r++, 1);
  };
  auto* left = new QGridLayout;
  rowL(left, "lblKantor", QStringLiteral("Kode Kantor"), pair(txtKdKantor, cboKantor));
  rowL(left, "lblKode", QStringLiteral("ID-Sistem"), pair(txtKode, cmdCari));
  row(left, "lblNamaLengkap", QStringLiteral("Nama Lengkap"), txtNamaLengkap);
  row(left, "lblAlamat", QStringLiteral("Alamat"), txtAlamat);
  row(left, "lblStambuk", QStringLiteral("No. Stambuk"), txtStambuk);
  row(left, "lblKelas", QStringLiteral("Kelas "), txtKelas);
  row(left, "lblNoRekening", QStringLiteral("No. Rekening"), txtNoRekening);
  row(left, "lblReg", QStringLiteral("Tanggal Reg."), dtReg);
  rowL(left, "lblProduk", QStringLiteral("Jenis Produk"), pair(txtKdProduk, cboProduk));
  rowL(left, "lblPemilik", QStringLiteral("Jenis Pemilik"), pair(txtKdPemilik, cboPemilik));
  rowL(left, "lblKolektor", QStringLiteral("Kolektor"), pair(txtKdKolektor, cboKolektor));
  rowL(left, "lblStatus", QStringLiteral("Status Rekening"), pair(txtKdStatus, cboStatus));
  row(left, "lblRekAlternatif", QStringLiteral("No. Alternatif"), txtRekAlternatif);
  row(left, "lblRfid", QStringLiteral("RFID-Code"), txtRfid);
  rowL(left, "lblVaBni", QStringLiteral("No VA"), pair(txtVaBni, lblDigit));
  row(left, "lblVaAdmin", QStringLiteral("Admin VA Rp."), txtVaAdmin);
  auto* right = new QGridLayout;
  r = 0;
  row(right, "lblSetoranMinimal", QStringLiteral("Setoran Minimal"), txtSetoranMinimal);
  row(right, "lblSaldoMinimal", QStringLiteral("Saldo Minimal"), txtSaldoMinimal);
  row(right, "lblAdminBulanan", QStringLiteral("Admin Bulanan"), txtAdminBulanan);
  rowL(right, "lblBunga", QStringLiteral("Bunga Per tahun"),
       pair(txtBunga, label(this, "lblPersen", QStringLiteral("%"))));
  rowL(right, "lblKdBunga", QStringLiteral("Metode Bunga"), pair(txtKdBunga, cboBunga));
  row(right, "lblSaldoMinBunga", QStringLiteral("Saldo Min. Bunga"), txtSaldoMinBunga);
  row(right, "lblSyahriah", QStringLiteral("Iuran Pondok"), txtSyahriah);
  row(right, "lblSyahriah2", QStringLiteral("Iuran Makan"), txtSyahriah2);
  row(right, "lblSaldoAwal", QStringLiteral("Saldo Awal"), txtSaldoAwal);
  row(right, "lblSaldoEfektif", QStringLiteral("Saldo Efektir"), txtSaldoEfektif);
  row(right, "lblJajanKuota", QStringLiteral("Kuota Jajan"), txtJajanKuota);
  row(right, "lblJajanTerpakai", QStringLiteral("Terpakai"), txtJajanTerpakai);
  row(right, "lblJajanSisa", QStringLiteral("Sisa Kuota"), txtJajanSisa);
  row(right, "lblKuotaTransfer", QStringLiteral("Kuota Transfer"), txtKuotaTransfer);
  auto* photo = new QVBoxLayout;
  photo->addWidget(picFoto);
  photo->addWidget(cmdProfil);
  photo->addWidget(cmdCetak);
  photo->addWidget(cmdPin);
  photo->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addSpacing(8);
  columns->addLayout(right, 2);
  columns->addSpacing(8);
  columns->addLayout(photo);
  auto* hub = new QHBoxLayout;
  for (QPushButton* b : {cmdMutasi, cmdHistory, cmdInfo, cmdTopUp, cmdFinger, cmdTagihan}) hub->addWidget(b);
  hub->addStretch();
  hub->addWidget(cmdSimpan);
  hub->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(columns);
  v->addLayout(hub);
  fixSize(this, 10935, 8040);
  // Tab: down the left column, then the right one, the buttons beside the photo, then the bottom row
  WindowKeys::readingTabOrder(this);

  // ---- change handling ----
  connect(txtKdKantor, &QLineEdit::textChanged, this, [this] {
    // A new office clears the collector code and refills the collector list for that office.
    txtKdKolektor->clear();
    IsiComboKolektor(cboKolektor, txtKdKantor->text());
  });
  // Every change of product code reloads that product's terms into the boxes.
  connect(txtKdProduk, &QLineEdit::textChanged, this, &frmTabMaster::ProdukDetail);
  connect(txtKode, &QLineEdit::textChanged, this, [this](const QString& t) {
    // The photo loads only once the customer code has more than four characters: at the fifth
    // keystroke, or when a whole code is written at once.
    if (t.size() > 4) TampilFoto();
  });
  connect(txtVaBni, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Shows the trimmed length. For example, " 12345 " shows "5 digit".
    lblDigit->setText(QString::number(t.trimmed().size()) + QStringLiteral(" digit"));
  });

  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabMaster::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdCari, &QPushButton::clicked, this, &frmTabMaster::CariNasabah);
  connect(cmdProfil, &QPushButton::clicked, this, &frmTabMaster::Profil);
  connect(cmdMutasi, &QPushButton::clicked, this, &frmTabMaster::Mutasi);
  connect(cmdCetak, &QPushButton::clicked, this, &frmTabMaster::Cetak);
  connect(cmdPin, &QPushButton::clicked, this, &frmTabMaster::ResetPin);
  connect(cmdHistory, &QPushButton::clicked, this, &frmTabMaster::History);
  connect(cmdInfo, &QPushButton::clicked, this, &frmTabMaster::Info);
  connect(cmdTopUp, &QPushButton::clicked, this, &frmTabMaster::TopUp);
  connect(cmdFinger, &QPushButton::clicked, this, &frmTabMaster::Finger);
  connect(cmdTagihan, &QPushButton::clicked, this, &frmTabMaster::Tagihan);
}

void frmTabMaster::Form_Load() {
  // Each box takes at most what its column holds, in characters.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"),
                          {{txtKdKantor, "tab_kantor"},
                           {txtKdProduk, "tab_produk"},
                           {txtKdPemilik, "tab_pemilik"},
                           {txtKdKolektor, "tab_kolektor"},
                           {txtKdBunga, "tab_bunga_metode"},
                           {txtRekAlternatif, "tab_alternatif"},
                           {txtRfid, "tab_rfid"},
                           {txtVaBni, "tab_va_bni"}});
  IsiComboKantor(cboKantor);
  IsiComboProduk(cboProduk);
  IsiComboPemilik(cboPemilik);
  IsiComboHitungBunga(cboBunga);
  IsiComboStatusRekening(cboStatus);
  // Applied only after the office list has been filled.
  BlokKantor();
  // The registration date starts at today. Edit mode replaces it only when the record's opening
  // date is valid.
  dtReg->setDate(Clock::today());
  // The interest method starts at "1" in every mode. Loading a product replaces it with the
  // product's own method.
  put(txtKdBunga, QStringLiteral("1"));
  // A new account starts with status "1" and an empty owner type.
  if (view == QLatin1String("tambah")) {
    put(txtKdStatus, QStringLiteral("1"));
    put(txtKdPemilik, QString());
  } else if (view == QLatin1String("edit")) {
    // Editing hides the customer search, so an existing account keeps its customer.
    cmdCari->hide();
    txtNoRekening->setText(openerRow.value(1));  // the browser row's account number
    LoadData();
  }
}

void frmTabMaster::BlokKantor() { DialogLook::BlokKantor(txtKdKantor, cboKantor); }

void frmTabMaster::LoadData() {
  AccountService svc(KoneksiUtama(), session());
  // Errors are not shown: a failed or empty read leaves the boxes as they are.
  const Result<std::optional<AccountRecord>> r = svc.load(txtNoRekening->text());
  if (r && *r) showRecord(**r);
  // The customer's name and address are read for the code now in txtKode, whether or not a record
  // was shown.
  DataNasabah();
  ProdukDetail();
}

void frmTabMaster::showRecord(const AccountRecord& r) {
  // A NULL column leaves its box as it is; a box is written only when its text changes.
  auto show = [](QLineEdit* e, const QString& s) {
    if (!s.isNull()) put(e, s);
  };
  const AccountInput& a = r.input;
  show(txtKdKantor, a.kantor);  // before the collector: the office empties it
  // A customer code longer than four characters also loads the photo through the txtKode handler.
  show(txtKode, a.nasabah);
  // Writing the product code runs ProdukDetail, which fills the product terms. The account's own
  // terms written below then replace them wherever the record holds them.
  show(txtKdProduk, a.produk);
  show(txtKdPemilik, a.pemilik);
  show(txtKdKolektor, a.kolektor);
  show(txtKdStatus, a.status);
  show(txtRekAlternatif, a.alternatif);
  show(txtRfid, a.rfid);
  // An invalid opening date keeps the date already in the editor.
  if (a.tglBuka.isValid()) dtReg->setDate(a.tglBuka);
  show(txtVaBni, a.vaBni);
  show(txtAnggota, r.anggota);
  show(txtPns, r.pns);
  show(txtKelas, r.kelas);
  show(txtVaAdmin, a.vaAdmin);
  show(txtSetoranMinimal, a.setoranMinimal);
  show(txtSaldoMinimal, a.saldoMinimal);
  show(txtAdminBulanan, a.adminBulanan);
  show(txtBunga, a.bungaPersen);
  show(txtKdBunga, a.bungaMetode);
  show(txtSaldoMinBunga, a.saldoMinBunga);
  show(txtSaldoAwal, r.saldoAwal);
  show(txtSaldoEfektif, r.saldoEfektif);
  show(txtJajanKuota, r.kuotaMinggu);
  show(txtJajanTerpakai, r.kuotaTerpakai);
  show(txtJajanSisa, r.kuotaSisa);
  show(txtKuotaTransfer, r.limitTransfer);
  show(txtSyahriah, a.syahriah);
  show(txtSyahriah2, a.syahriah2);
  show(txtStambuk, r.stambuk);
  // Kecamatan and LahirTanggal are kept only for the card print. A NULL value keeps the earlier
  // one.
  if (!r.kecamatan.isNull()) Kecamatan = r.kecamatan;
  if (!r.lahirTanggal.isNull()) LahirTanggal = r.lahirTanggal;
  // The stored codes stay chosen while the boxes hold them, listed or not.
  for (QComboBox* c : {cboKantor, cboProduk, cboPemilik, cboKolektor, cboBunga, cboStatus})
    if (PickerPair* pair = PickerPair::of(c)) pair->markStored();
}

void frmTabMaster::DataNasabah() {
  AccountService svc(KoneksiUtama(), session());
  DbRecordSource rs;
  // A failed read or a missing customer row leaves the name, address and hidden alt box as they
  // are.
  if (!svc.loadCustomer(txtKode->text(), rs) || rs.AtEnd()) return;
  put(txtNamaLengkap, rs.text(QStringLiteral("nasabah_nama_lengkap")));
  put(txtAlamat, rs.text(QStringLiteral("nasabah_alamat_lengkap")));
  put(txtAlt1, rs.text(QStringLiteral("nasabah_alt1")));
}

void frmTabMaster::ProdukDetail() {
  AccountService svc(KoneksiUtama(), session());
  DbRecordSource rs;
  if (!svc.loadProduct(txtKdProduk->text(), rs) || rs.AtEnd()) return;  // no product: nothing changes
  // Money fields are formatted with Fmt::angka, while the rate and method are copied as plain
  // text.
  put(txtSetoranMinimal, Fmt::angka(rs.money(QStringLiteral("produk_min_setoran_awal"))));
  put(txtSaldoMinimal, Fmt::angka(rs.money(QStringLiteral("produk_min_saldo"))));
  put(txtAdminBulanan, Fmt::angka(rs.money(QStringLiteral("produk_adm_bulanan"))));
  put(txtBunga, rs.text(QStringLiteral("produk_bunga_persen")));
  put(txtKdBunga, rs.text(QStringLiteral("produk_bunga_metode")));
  put(txtSaldoMinBunga, Fmt::angka(rs.money(QStringLiteral("produk_bunga_minsaldo"))));
}

void frmTabMaster::TampilFoto() {
  // Stretched over the whole box; no photograph, or an unreadable one, leaves it empty.
  picFoto->clearPicture();
  picFoto->showCustomerPhoto(KoneksiUtama(), txtKode->text());
}

void frmTabMaster::ValidasiText() {
  // Every QLineEdit child whose name starts with "txt" goes through cleanedText, hidden and
  // read-only boxes included. Because put is used, only boxes that actually change fire their
  // handlers; a changed txtKdProduk, for example, reloads the product terms.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    if (!e->objectName().startsWith(QLatin1String("txt"))) continue;
    put(e, AccountService::cleanedText(e->text()));
  }
}

AccountInput frmTabMaster::input() const {
  AccountInput in;
  // Empty for a new account until a save returns its number.
  in.rekening = txtNoRekening->text();
  auto chosen = [](QComboBox* c) {
    PickerPair* pair = PickerPair::of(c);
    return pair ? pair->chosenCode() : QString();
  };
  // Every coded field is the pair's chosen code, not the raw code box. A list without a pair gives
  // an empty string.
  in.kantor = chosen(cboKantor);
  in.nasabah = txtKode->text();
  in.produk = chosen(cboProduk);
  in.pemilik = chosen(cboPemilik);
  in.kolektor = chosen(cboKolektor);
  in.bungaMetode = chosen(cboBunga);
  in.status = chosen(cboStatus);
  in.alternatif = txtRekAlternatif->text();
  in.rfid = txtRfid->text();
  in.vaBni = txtVaBni->text();
  in.tglBuka = dtReg->date();
  in.setoranMinimal = txtSetoranMinimal->text();
  in.saldoMinimal = txtSaldoMinimal->text();
  in.adminBulanan = txtAdminBulanan->text();
  in.saldoMinBunga = txtSaldoMinBunga->text();
  in.bungaPersen = txtBunga->text();
  in.vaAdmin = txtVaAdmin->text();
  in.syahriah = txtSyahriah->text();
  in.syahriah2 = txtSyahriah2->text();
  return in;
}

void frmTabMaster::Simpan() {
  // Cleaning runs before input() is built, so both the check and the save see the cleaned text.
  ValidasiText();
  AccountService svc(KoneksiUtama(), session());
  // check needs no service object. A refusal is shown and nothing is saved.
  if (!showOutcome(AccountService::check(input()), this)) return;
  // The rate box is rewritten by rateText between the two input() calls. The check therefore saw
  // the earlier text, while the save gets the rewritten rate.
  put(txtBunga, AccountService::rateText(txtBunga->text()));
  AccountInput saved;
  // entry_ is the same object EntryCloseGuard watches from the constructor. saved receives the
  // stored values, including the account number.
  const ServiceOutcome o = svc.save(view, input(), &saved, &entry_);
  // not known: the program's words, the form stays (the same figures again keep the entry's key,
  // other figures are an account of their own)
  if (!showOutcome(o, this)) return;
  // A new account now shows the number it was given.
  put(txtNoRekening, saved.rekening);
  // An opening that stood from an earlier press whose answer was lost: said, never opened twice.
  if (o.earlier)
    Messages::information(standsEarlierText(o.message), this);
  else
    PesanSimpan(this);
  accept();  // the browser reloads on the change announced by the save
}

// Returns true after a warning when the box is empty, so each caller writes if (refuseEmpty(...))
// return.
bool frmTabMaster::refuseEmpty(QLineEdit* b, const char* message) {
  if (!b->text().isEmpty()) return false;
  Messages::warning(QString::fromUtf8(message), this);
  return true;
}

void frmTabMaster::ResetPin() {
  // A reset needs a saved account and an RFID code, checked in that order.
  if (refuseEmpty(txtNoRekening, "Simpan data terlebih dahulu!")) return;
  if (refuseEmpty(txtRfid, "RFID-CODE masih kosong!")) return;
  // Titled with the form's own caption, which is empty.
  if (!Messages::question(QStringLiteral("Apakah yakin akan mereset PIN?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  AccountService svc(KoneksiUtama(), session());
  QString pin;
  // resetPin writes the new default PIN into pin. On failure only the outcome is shown.
  if (!showOutcome(svc.resetPin(txtNoRekening->text(), txtNamaLengkap->text(), txtRfid->text(), &pin), this)) return;
  Messages::information(QStringLiteral("PIN telah direset, PIN default = ") + pin +
                            QStringLiteral("\n==> Silahkan ganti PIN default tersebut!"),
                        this);
  // The shown PIN text is overwritten with zeros of the same length.
  pin.fill(QLatin1Char('0'));
}

void frmTabMaster::CariNasabah() {
  // The picker gets the office box, the office list and the "TabunganMaster" tag. A chosen row
  // goes to takeCustomer, and a cancel changes nothing.
  if (auto row = CustomerPick::pick(this, txtKdKantor, cboKantor, QStringLiteral("TabunganMaster"))) takeCustomer(*row);
}

void frmTabMaster::takeCustomer(const QStringList& row) {
  // Fills the six boxes from the picked row. The change to txtKode also loads the photo when the
  // code is longer than four characters.
  CustomerPick::show(row, {txtKode, txtNamaLengkap, txtAlt1, txtAlamat, txtAnggota, txtPns});
  // The class is read at its PickedCustomer index, and is empty if the row is shorter.
  txtKelas->setText(row.value(PickedCustomer::Kelas));
}

AccountArg frmTabMaster::account() const {
  // The argument every sub-screen receives: account number, name, class, and an empty fourth
  // member.
  return AccountArg{txtNoRekening->text(), txtNamaLengkap->text(), txtKelas->text(), {}};
}

void frmTabMaster::openScreen(const QString& form, std::any value) {
  ScreenArgs args;
  // Sub-screens opened this way get this form's mode along with the value.
  args.view = view;
  args.value = std::move(value);
  ScreenRegistry::instance().openOrTell(form, this, args);
}

void frmTabMaster::Profil() {
  if (refuseEmpty(txtKode, "Pilih data!")) return;
  // The profile goes straight to ScreenRegistry with the customer code and the "TabunganMaster"
  // tag, so it does not get this form's mode.
  ScreenRegistry::instance().openOrTell(
      QStringLiteral("frmNasabahMaster"), this,
      ScreenArgs::with(CustomerArg{txtKode->text()}, QStringLiteral("TabunganMaster")));
}

void frmTabMaster::Mutasi() {
  if (refuseEmpty(txtNoRekening, "Simpan data terlebih dahulu!")) return;
  openScreen(QStringLiteral("frmTabMutasi"), account());
}

void frmTabMaster::Cetak() {
  if (refuseEmpty(txtNamaLengkap, "Pilih data!")) return;
  // The card data is taken from the boxes at click time. Kecamatan and LahirTanggal come from the
  // last loaded record, and the photo is the one currently shown.
  CardHolderArg holder;
  holder.nama = txtNamaLengkap->text();
  holder.alamat = txtAlamat->text();
  holder.vaBni = txtVaBni->text();
  holder.stambuk = txtStambuk->text();
  holder.noRekening = txtNoRekening->text();
  holder.alt1 = txtAlt1->text();
  holder.kdPemilik = txtKdPemilik->text();
  holder.kecamatan = Kecamatan;
  holder.lahirTanggal = LahirTanggal;
  holder.foto = picFoto->picture();
  // The QPointer becomes null once picCard is destroyed, so artwork arriving after the form has
  // gone is dropped.
  holder.showArtwork = [card = QPointer<QLabel>(picCard)](const QImage& artwork) {
    if (card) PhotoBox::showPicture(card, artwork);
  };
  openScreen(QStringLiteral("rptKartuSantri"), holder);
}

void frmTabMaster::History() {
  if (refuseEmpty(txtNoRekening, "Simpan data terlebih dahulu!")) return;
  openScreen(QStringLiteral("frmTabHistoryKartu"), account());
}

void frmTabMaster::Info() {
  // Info uses its own wording for the empty account number, then opens with the same account
  // argument as the others.
  if (refuseEmpty(txtNoRekening, "Pilih No. Rekening tabungan!")) return;
  openScreen(QStringLiteral("frmTabInfoSpp"), account());
}

void frmTabMaster::TopUp() {
  if (refuseEmpty(txtNoRekening, "Simpan data terlebih dahulu!")) return;
  openScreen(QStringLiteral("frmTabTopupLimit"), account());
}

void frmTabMaster::Finger() {
  // Finger also uses its own wording for an unsaved account.
  if (refuseEmpty(txtNoRekening, "Rekening belum tersimpan!")) return;
  openScreen(QStringLiteral("frmFinger"), account());
}

void frmTabMaster::Tagihan() {
  if (refuseEmpty(txtNoRekening, "Simpan data terlebih dahulu!")) return;
  openScreen(QStringLiteral("frmTabTagihan"), account());
}
