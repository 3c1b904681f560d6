/*
 * Shows every collector in a list and lets the clerk add, edit or delete one through SetupService.
 * The constructor builds the layout, fills the office list, sets the list columns (TabelKolektor)
 * and loads the rows (DataKolektor), so the form needs no separate load call. A double click runs
 * Pilih, which reads the chosen collector afresh into the boxes. Simpan and Hapus then act on the
 * code in txtKode and, on success, reload the list and clear the boxes with Bersih.
 */
#include "accounts/frmAfiliasiKolektor.h"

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

frmAfiliasiKolektor::frmAfiliasiKolektor(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmAfiliasiKolektor"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP KOLEKTOR"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup kolektor"));
  txtKode = lockedBox(this, "txtKode");
  txtKdKantor = box(this, "txtKdKantor");
  txtKdKantor->setFixedWidth(55);
  cboKantor = new QComboBox(this);
  cboKantor->setObjectName(QStringLiteral("cboKantor"));
  // Binding the office list to its code box lets Simpan read the chosen office code through
  // PickerPair.
  PickerPair::bind(cboKantor, txtKdKantor);
  txtNama = box(this, "txtNama");
  // Limits the name box to the length of kolektor_nama in ref_kolektor.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("ref_kolektor"), {{txtNama, "kolektor_nama"}});
  // A read-only box that shows the row count DataKolektor sets.
  txtJumlah = lockedBox(this, "txtJumlah");
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblKode", QStringLiteral("Kode Kolektor")), 0, 0);
  g->addWidget(txtKode, 0, 1);
  g->addWidget(label(this, "lblKantor", QStringLiteral("Kode Kantor")), 1, 0);
  auto* k = new QHBoxLayout;
  k->addWidget(txtKdKantor);
  k->addWidget(cboKantor, 1);
  g->addLayout(k, 1, 1);
  g->addWidget(label(this, "lblNama", QStringLiteral("Nama Kolektor")), 2, 0);
  g->addWidget(txtNama, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah")));
  buttons->addWidget(txtJumlah);
  buttons->addStretch();
  for (QPushButton* b : {cmdTambah, cmdHapus, cmdSimpan, cmdKeluar}) buttons->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(buttons);
  setFixedSize(600, 480);
  // Tab: the boxes, the list, then the buttons (the list is made after them)
  WindowKeys::readingTabOrder(this);

  // Order matters here. The office list is filled first, and TabelKolektor sets the columns before
  // DataKolektor puts rows into them.
  IsiComboKantor(cboKantor);
  TabelKolektor();
  DataKolektor();
  // A new collector: the form clears and the clerk types the office first (the code is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKdKantor->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmAfiliasiKolektor::Simpan);
  connect(cmdHapus, &QPushButton::clicked, this, &frmAfiliasiKolektor::Hapus);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Pilih(); });
}

void frmAfiliasiKolektor::TabelKolektor() {
  ListView1->clear();
  // Column 0 has no caption and a width of 1. The collector code is in column 1, which Pilih
  // reads.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1000, Qt::AlignHCenter},
                         {QStringLiteral("Kantor"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 3500, Qt::AlignLeft}});
}

void frmAfiliasiKolektor::DataKolektor() {
  // The busy pointer lasts for the read only; end() drops it before the count and colours are set.
  BusyCursor busy;
  SetupService svc(KoneksiUtama(), session());
  ListFill::show(ListView1, svc.collectors().valueOr({}));  // a failed read leaves the list empty
  busy.end();
  // The count reflects the rows actually shown, so a failed read shows 0.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  // Rows alternate between white and light blue.
  ListView1->setBands(Qt::white, QColor(192, 192, 255));
}

// Clearing txtKode means the next Simpan sends an empty code.
void frmAfiliasiKolektor::Bersih() {
  txtKode->clear();
  txtNama->clear();
  txtKdKantor->clear();
}

void frmAfiliasiKolektor::Pilih() {
  // An empty list gives a warning and stops before any cell is read.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // When no row is current, the first row is used.
  const int r = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  // The collector as it is now, not the list's copy of it.
  const auto read = SetupService(KoneksiUtama(), session()).collector(ListView1->cell(r, 1));
  // freshRecord yields the record or null, and DataKolektor is handed to it as the list reload. A
  // null result leaves the boxes unchanged.
  const auto* rec = freshRecord(read, this, [this] { DataKolektor(); });
  if (!rec) return;
  // Record cells 1 to 3 are code, office and name, the same order as the list's columns.
  txtKode->setText(rec->value(1));
  txtKdKantor->setText(rec->value(2));
  txtNama->setText(rec->value(3));
}

void frmAfiliasiKolektor::Simpan() {
  SetupService svc(KoneksiUtama(), session());
  QString kode;
  PickerPair* office = PickerPair::of(cboKantor);
  // The office sent is the pair's chosen code, not the raw text of txtKdKantor. A list without a
  // pair sends an empty office.
  const QString kantor = office ? office->chosenCode() : QString();
  // The returned code is written into kode but never shown. After the save the list reloads and
  // the boxes clear, so the collector appears only as a row.
  if (!showOutcome(svc.saveCollector({txtKode->text(), kantor, txtNama->text()}, &kode), this)) return;
  PesanSimpan(this);
  DataKolektor();
  Bersih();
}

void frmAfiliasiKolektor::Hapus() {
  // Deleting needs a code loaded by Pilih. Otherwise focus moves to the list so the clerk can
  // choose one.
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    ListView1->setFocus();
    return;
  }
  // No changes nothing; a delete is told as a delete.
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this)) return;
  SetupService svc(KoneksiUtama(), session());
  // A failed delete still reloads the list, so it shows what the server now holds, and the boxes
  // are kept.
  if (!showOutcome(svc.deleteCollector(txtKode->text()), this)) {
    DataKolektor();
    return;
  }
  PesanHapus(this);
  DataKolektor();
  Bersih();
}
