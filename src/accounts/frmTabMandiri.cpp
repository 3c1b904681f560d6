/*
 * Sets up the self-service products: lists them and lets the clerk add or edit one through
 * SetupService. The constructor builds the layout and gives the status list its two entries. It
 * then sets the columns (TabelProduk) and loads the rows (DataProduk). A double click runs Pilih,
 * which rereads the chosen product into the boxes; Simpan sends the boxes, reloads the list and
 * clears the form with Bersih. The holder-name box follows the account-number box on every change.
 */
#include "accounts/frmTabMandiri.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/Kit.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"

namespace {
using Kit::box;
}  // namespace

frmTabMandiri::frmTabMandiri(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabMandiri"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("PRODUK TRANSAKSI MANDIRI"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup produk transaksi mandiri"));
  // The product code is never typed; it comes from Pilih.
  txtKode = lockedBox(this, "txtKode");
  txtNama = box(this, "txtNama");
  txtRekening = box(this, "txtRekening");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_mandiri_produk"),
                          {{txtNama, "mandiri_nama"}, {txtRekening, "mandiri_rekening"}});
  // Filled only by the textChanged handler on txtRekening.
  txtAtasNama = lockedBox(this, "txtAtasNama");
  txtNominal = box(this, "txtNominal");
  txtNominal->setAlignment(Qt::AlignRight);
  // Starts at "0" before AmountBox is attached; Bersih resets it to the same text.
  txtNominal->setText(QStringLiteral("0"));
  AmountBox::attach(txtNominal);
  chkOtomatis = new QCheckBox(QStringLiteral("Otomatis Tampil"), this);
  chkOtomatis->setObjectName(QStringLiteral("chkOtomatis"));
  txtKdStatus = box(this, "txtKdStatus");
  txtKdStatus->setFixedWidth(55);
  cboStatus = new QComboBox(this);
  cboStatus->setObjectName(QStringLiteral("cboStatus"));
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* g = new QGridLayout;
  int r = 0;
  // Each row puts a label in column 0 and one or two widgets side by side in column 1, with the
  // second widget taking the spare width. r counts up from 0, so Kode is row 0 and Status row 4.
  auto row = [&](const char* name, const QString& caption, QWidget* a, QWidget* b = nullptr) {
    g->addWidget(label(this, name, caption), r, 0);
    auto* h = new QHBoxLayout;
    h->addWidget(a);
    if (b) h->addWidget(b, 1);
    g->addLayout(h, r++, 1);
  };
  row("lblKode", QStringLiteral("Kode Produk"), txtKode);
  row("lblNama", QStringLiteral("Nama"), txtNama);
  row("lblRekening", QStringLiteral("No. Rekening"), txtRekening, txtAtasNama);
  row("lblNominal", QStringLiteral("Nominal Rp"), txtNominal, chkOtomatis);
  row("lblStatus", QStringLiteral("Status Produk"), txtKdStatus, cboStatus);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {cmdTambah, cmdSimpan, cmdKeluar}) buttons->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(buttons);
  setFixedSize(900, 520);
  // Tab: the boxes, the list, then the buttons (the list is made after them)
  WindowKeys::readingTabOrder(this);

  cboStatus->addItems({QStringLiteral("0 : Tidak"), QStringLiteral("1 : Aktif")});
  // Nothing is chosen at first (index -1). The pair is bound only after both items exist.
  cboStatus->setCurrentIndex(-1);
  PickerPair::bind(cboStatus, txtKdStatus);
  TabelProduk();
  DataProduk();
  // The holder's name follows every keystroke of the account number.
  connect(txtRekening, &QLineEdit::textChanged, this, [this](const QString& t) {
    // Each keystroke clears the box and then runs one holderName lookup for the text typed so far.
    txtAtasNama->clear();
    txtAtasNama->setText(SetupService(KoneksiUtama(), session()).holderName(t));
  });
  // A new product: the form clears and the clerk types its name (the code is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtNama->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabMandiri::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Pilih(); });
}

void frmTabMandiri::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) return;  // only "Keluar" closes this form
  QDialog::keyPressEvent(e);
}

void frmTabMandiri::TabelProduk() {
  ListView1->clear();
  // Columns 1 to 6 match the record cells Pilih reads by the same index, with the product code in
  // column 1.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Nominal"), 1200, Qt::AlignRight},
                         {QStringLiteral("Otomatis"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Rekening"), 1400, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Reg.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Reg.Alias"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Upd.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Upd.Alias"), 1000, Qt::AlignLeft}});
}

void frmTabMandiri::DataProduk() {
  // The busy pointer stays until the function returns.
  BusyCursor busy;
  SetupService svc(KoneksiUtama(), session());
  ListFill::show(ListView1, svc.selfServiceProducts().valueOr({}));  // a failed read leaves the list empty
}

void frmTabMandiri::Bersih() {
  txtKode->clear();
  txtNama->clear();
  txtKdStatus->clear();
  txtRekening->clear();
  txtAtasNama->clear();
  // Resets the amount to "0" and the flag to off, and clears the status through its code box.
  txtNominal->setText(QStringLiteral("0"));
  chkOtomatis->setChecked(false);
}

void frmTabMandiri::Pilih() {
  // An empty list gives a warning and stops before any cell is read.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // When no row is current, the first row is used.
  const int r = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  // The product as it is now, not the list's copy of it.
  const auto read = SetupService(KoneksiUtama(), session()).selfServiceProduct(ListView1->cell(r, 1));
  // freshRecord yields the record or null, and DataProduk is handed to it as the list reload. A
  // null result leaves the boxes unchanged.
  const auto* rec = freshRecord(read, this, [this] { DataProduk(); });
  if (!rec) return;
  const QStringList& cells = *rec;
  txtKode->setText(cells.value(1));
  txtNama->setText(cells.value(2));
  txtNominal->setText(cells.value(3));
  // Cell 4 is read as an integer. Any non-zero value checks the box, and text that is not a number
  // reads as 0 and leaves it unchecked.
  chkOtomatis->setChecked(cells.value(4).toInt() != 0);
  // Writing the account number fires the holder lookup, so txtAtasNama fills as well.
  txtRekening->setText(cells.value(5));
  txtKdStatus->setText(cells.value(6));
}

void frmTabMandiri::Simpan() {
  SetupService svc(KoneksiUtama(), session());
  PickerPair* status = PickerPair::of(cboStatus);
  // The fields are code, name, account, amount, auto-show flag and status code. The status is the
  // pair's chosen code, or empty if the list has no pair.
  const SelfServiceInput in{txtKode->text(),    txtNama->text(),          txtRekening->text(),
                            txtNominal->text(), chkOtomatis->isChecked(), status ? status->chosenCode() : QString()};
  // A failed save keeps the boxes as typed for correction.
  if (!showOutcome(svc.saveSelfService(in), this)) return;
  PesanSimpan(this);
  DataProduk();
  Bersih();
}
