/*
 * Enters additional bills and edits listed ones. The clerk picks a source and a destination
 * account through the frmTabCari picker, and any change to either account box looks up the
 * holder's name. Double-clicking a listed bill rereads it from the server and loads its code,
 * accounts, description and amount into the form. simpan sends the boxes to AdditionalBills::save,
 * including the bill's code when one was taken; on success it clears the form and reloads the
 * list. DataTrans fills the list from AdditionalBills::entryList, with the count and the formatted
 * total of the amounts.
 */
#include "bills/frmTabTagihanTambah.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/AdditionalBills.h"
#include "bills/MasterBills.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowKeys.h"

namespace {

// A bill's cells as the entry list shows them.
QStringList entryCells(const AdditionalBill& b) {
  // The cells follow the column order that TabelTrans sets. ambil reads them back by position (1
  // the code, 3 the description, 4 the amount, 9 and 10 the two accounts), so both must change
  // together.
  return {QString(),
          b.kode,
          Fmt::tanggal(QDate::fromString(b.tanggal.left(10), Qt::ISODate)),
          b.keterangan,
          Fmt::angka(b.nominal),
          Fmt::angka(b.bayar),
          b.status,
          b.regAlias,
          b.regDate,
          b.rekening,
          b.rekening2,
          b.nama,
          b.kelas};
}

}  // namespace

frmTabTagihanTambah::frmTabTagihanTambah(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTagihanTambah"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TAMBAH TAGIHAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini digunakan untuk input tagihan tambahan"));
  txtNorek = Kit::greyBox(this, "txtNorek");
  txtNorekNama = Kit::greyBox(this, "txtNorekNama");
  txtNorekTujuan = Kit::greyBox(this, "txtNorekTujuan");
  txtNorekTujuanNama = Kit::greyBox(this, "txtNorekTujuanNama");
  txtKeterangan = Kit::box(this, "txtKeterangan");
  // Ties the description box's length to the tagihan_keterangan column of data_tagihan, as
  // BoxLength reads it through the connection.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tagihan"), {{txtKeterangan, "tagihan_keterangan"}});
  txtBayar = Kit::amountBox(this, "txtBayar", Kit::Look::White, QStringLiteral("0"));
  txtKode = Kit::greyBox(this, "txtKode");
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  txtTotal = Kit::greyBox(this, "txtTotal");
  for (QLineEdit* b : {txtNorek, txtNorekTujuan, txtKode}) b->setAlignment(Qt::AlignCenter);
  for (QLineEdit* b : {txtJumlah, txtTotal}) b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdCari2 = DialogLook::button(this, "cmdCari2", QStringLiteral("..."));
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);

  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(DialogLook::label(this, "Label1", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(txtNorek, r, 1);
  g->addWidget(cmdCari, r, 2);
  g->addWidget(txtNorekNama, r, 3);
  g->addWidget(txtKode, r, 4);
  g->addWidget(DialogLook::label(this, "Label2", QStringLiteral("No. Rek Tujuan")), ++r, 0);
  g->addWidget(txtNorekTujuan, r, 1);
  g->addWidget(cmdCari2, r, 2);
  g->addWidget(txtNorekTujuanNama, r, 3);
  g->addWidget(DialogLook::label(this, "Label3", QStringLiteral("Keterangan")), ++r, 0);
  g->addWidget(txtKeterangan, r, 1, 1, 3);
  g->addWidget(DialogLook::label(this, "Label4", QStringLiteral("Nominal Rp.")), ++r, 0);
  g->addWidget(txtBayar, r, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSimpan);
  buttons->addWidget(cmdKeluar);
  buttons->addStretch(1);
  auto* totals = new QVBoxLayout;
  totals->addWidget(txtJumlah);
  totals->addWidget(txtTotal);
  buttons->addLayout(totals);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(buttons);
  v->addWidget(ListView1, 1);

  // Opens the picker in the given mode; a cancelled pick returns no row and leaves both boxes
  // unchanged. The number is set first, which runs CekNorek through textChanged. The picked name
  // is written after that, so the picker's name is the one that stays.
  auto pick = [this](const QString& mode, QLineEdit* norek, QLineEdit* nama) {
    const std::optional<QStringList> row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, mode);
    if (!row) return;
    norek->setText(row->value(PickedAccount::Rekening));
    nama->setText(row->value(PickedAccount::Nama));
  };
  connect(cmdCari, &QPushButton::clicked, this,
          [this, pick] { pick(QStringLiteral("TagihanTambahan1"), txtNorek, txtNorekNama); });
  connect(cmdCari2, &QPushButton::clicked, this,
          [this, pick] { pick(QStringLiteral("TagihanTambahan2"), txtNorekTujuan, txtNorekTujuanNama); });
  // Any change to either account box, whether typed or set by code, looks up the holder's name.
  // This is how loading a bill fills in both names.
  connect(txtNorek, &QLineEdit::textChanged, this, [this] { CekNorek(txtNorek, txtNorekNama); });
  connect(txtNorekTujuan, &QLineEdit::textChanged, this, [this] { CekNorek(txtNorekTujuan, txtNorekTujuanNama); });
  connect(ListView1, &ListView::rowDoubleClicked, this, &frmTabTagihanTambah::ambil);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabTagihanTambah::simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  TabelTrans();
  DataTrans();
  // The minimum width comes from the columns that TabelTrans set, so the list is never narrower
  // than they need.
  ListView1->setMinimumWidth(ListView1->roomForColumns());
  DialogLook::fixSize(this, 10575, 7050);
  // Tab: as the window reads (the pickers in their rows, above the boxes); the window starts on the
  // first box the clerk types in
  WindowKeys::readingTabOrder(this);
  txtKeterangan->setFocus();
}

void frmTabTagihanTambah::TabelTrans() {
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 0, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Keterangan"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Nominal"), 1000, Qt::AlignRight},
                         {QStringLiteral("Bayar"), 0, Qt::AlignRight},
                         {QStringLiteral("Status"), 900, Qt::AlignCenter},
                         {QStringLiteral("RegUser"), 0, Qt::AlignLeft},
                         {QStringLiteral("RegTime"), 0, Qt::AlignLeft},
                         {QStringLiteral("Rek1"), 0, Qt::AlignLeft},
                         {QStringLiteral("Rek2"), 0, Qt::AlignLeft},
                         {QStringLiteral("Nama"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 800, Qt::AlignLeft}});
}

// Works like the account view: the busy cursor covers only the read, and a failure leaves the rows
// empty so the count and total show 0 before the error. Each amount is rounded to whole rupiah
// before it is added, and here the total is formatted by Fmt::angka.
void frmTabTagihanTambah::DataTrans() {
  const Result<std::vector<AdditionalBill>> bills = [] {
    BusyCursor busy;
    return AdditionalBills::entryList(KoneksiUtama());
  }();
  std::vector<QStringList> rows;
  Money total;
  if (bills) {
    for (const AdditionalBill& b : *bills) {
      rows.push_back(entryCells(b));
      total += Money::fromRupiah(b.nominal.roundedRupiah());
    }
  }
  ListView1->setRows(std::move(rows));
  txtTotal->setText(Fmt::angka(total));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!bills) Messages::dbError(bills.error(), this);
}

void frmTabTagihanTambah::CekNorek(QLineEdit* norek, QLineEdit* nama) {
  // A failed lookup and an account not on file both leave the name box empty.
  const Result<QString> n = MasterBills::holderName(KoneksiUtama(), norek->text());
  nama->setText(n ? *n : QString());
}

void frmTabTagihanTambah::ambil(int row) {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // A negative row falls back to the current row; if there is no current row, nothing is loaded.
  if (row < 0) row = ListView1->currentRow();
  if (row < 0) return;
  // The bill as it is now, not the list's copy of it.
  const auto read = AdditionalBills::entry(KoneksiUtama(), ListView1->cell(row, 1));
  // When freshRecord yields no record, the form keeps what it already holds. DataTrans is passed
  // in as the way to reload the list.
  const auto* rec = freshRecord(read, this, [this] { DataTrans(); });
  if (!rec) return;
  // Going through entryCells gives the fresh record the same formatting as the list, so txtBayar
  // receives the amount as Fmt::angka shows it.
  const QStringList cells = entryCells(*rec);
  txtKode->setText(cells.value(1));
  // Setting the account numbers fires CekNorek, which fills in both holder names.
  txtNorek->setText(cells.value(9));
  txtNorekTujuan->setText(cells.value(10));
  txtKeterangan->setText(cells.value(3));
  txtBayar->setText(cells.value(4));
  // taken by keyboard or mouse alike, the description and the amount are next
  txtKeterangan->setFocus();
  txtKeterangan->selectAll();
}

// txtKode is cleared too, so the next Simpan carries no code. The amount returns to the 0 it
// starts with.
void frmTabTagihanTambah::Bersih() {
  for (QLineEdit* b : {txtKode, txtNorek, txtNorekNama, txtNorekTujuan, txtNorekTujuanNama, txtKeterangan}) b->clear();
  txtBayar->setText(QStringLiteral("0"));
}

void frmTabTagihanTambah::simpan() {
  AdditionalBillInput in;
  in.kode = txtKode->text();
  in.rekening = txtNorek->text();
  in.rekTujuan = txtNorekTujuan->text();
  in.keterangan = txtKeterangan->text();
  in.nominal = txtBayar->text();
  in.alias = session().xUserAlias;
  const ServiceOutcome o = AdditionalBills::save(KoneksiUtama(), in);
  // Unless the save was refused, the description box is rewritten as cleanedDescription returns
  // it. A refused save keeps the clerk's own text so it can be corrected.
  if (o.kind != ServiceOutcome::Refused)
    txtKeterangan->setText(AdditionalBills::cleanedDescription(txtKeterangan->text()));
  // showOutcome reports anything but success and returns false in that case, leaving the form
  // filled. On success the form confirms, clears and reloads, so the new or edited bill appears.
  if (!showOutcome(o, this)) return;
  PesanSimpan(this);
  Bersih();
  DataTrans();
}
