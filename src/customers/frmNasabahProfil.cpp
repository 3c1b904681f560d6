/*
 * Views one customer's profile. An office must be chosen first, then the customer is picked
 * through the frmNasabahCari screen. Writing the customer's id into txtKode loads that customer's
 * account rows into the list and the photograph into the picture box. The rest of the picked row
 * fills the read-only name, address and flag boxes. The list can be exported to a spreadsheet,
 * with a progress bar shown only while the export runs.
 */
#include "customers/frmNasabahProfil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerPair.h"
#include "core/ui/Twips.h"
#include "customers/CustomerProfile.h"

frmNasabahProfil::frmNasabahProfil(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmNasabahProfil"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM PROFIL NASABAH"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk melihat profil nasabah"));

  txtKdKantor = new QLineEdit(this);
  txtKdKantor->setObjectName(QStringLiteral("txtKdKantor"));
  txtKdKantor->setMaximumWidth(60);
  cboKantor = new QComboBox(this);
  cboKantor->setObjectName(QStringLiteral("cboKantor"));
  txtKode = lockedBox(this, "txtKode");
  cmdCari = button(this, "cmdCari", QStringLiteral("..."));
  cmdCari->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(255,0,0); }"));
  cmdCari->setFixedWidth(28);
  txtAlt1 = lockedBox(this, "txtAlt1");
  txtNamaLengkap = lockedBox(this, "txtNamaLengkap");
  txtNamaLengkap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  txtNamaLengkap->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(255,255,0); font-weight: bold; }"));
  txtAlamat = new QPlainTextEdit(this);
  txtAlamat->setObjectName(QStringLiteral("txtAlamat"));
  txtAlamat->setReadOnly(true);
  txtAlamat->setFocusPolicy(Qt::NoFocus);
  txtAlamat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtAlamat->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgb(224,224,224); }"));
  txtAlamat->setFixedHeight(48);
  txtAnggota = lockedBox(this, "txtAnggota");
  txtPns = lockedBox(this, "txtPns");
  txtJumlah = lockedBox(this, "txtJumlah");
  txtJumlah->setText(QStringLiteral("0"));
  // The photo box and the window (below) are sized in twips, converted to pixels.
  picFoto = new PhotoBox(this, QSize(Twips::px(2055), Twips::px(2655)));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  cmdCetak = button(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));

  auto* grid = new QGridLayout;
  int r = 0;
  auto* kantor = new QHBoxLayout;
  kantor->addWidget(txtKdKantor);
  kantor->addWidget(cboKantor, 1);
  grid->addWidget(label(this, "lblKantor", QStringLiteral("Kode Kantor")), r, 0);
  grid->addLayout(kantor, r++, 1);
  auto* kode = new QHBoxLayout;
  kode->addWidget(txtKode, 1);
  kode->addWidget(cmdCari);
  kode->addWidget(txtAlt1, 1);
  grid->addWidget(label(this, "lblKode", QStringLiteral("ID-Sistem")), r, 0);
  grid->addLayout(kode, r++, 1);
  grid->addWidget(label(this, "lblNama", QStringLiteral("Nama Lengkap")), r, 0);
  grid->addWidget(txtNamaLengkap, r++, 1);
  grid->addWidget(label(this, "lblAlamat", QStringLiteral("Alamat")), r, 0);
  grid->addWidget(txtAlamat, r++, 1);
  auto* flags = new QHBoxLayout;
  flags->addWidget(txtAnggota);
  flags->addWidget(label(this, "lblPns", QStringLiteral("PNS")));
  flags->addWidget(txtPns);
  grid->addWidget(label(this, "lblAnggota", QStringLiteral("No. Anggota")), r, 0);
  grid->addLayout(flags, r++, 1);
  grid->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah Data")), r, 0);
  grid->addWidget(txtJumlah, r++, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(grid, 1);
  top->addWidget(picFoto, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(pb1, 1);
  buttons->addWidget(cmdCetak);
  buttons->addWidget(cmdExport);
  buttons->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addLayout(buttons);
  v->addWidget(ListView1, 1);
  setFixedSize(Twips::px(10095), Twips::px(8430));

  // Binds the office combo and its code box so that choosing in one fills the other.
  PickerPair::bind(cboKantor, txtKdKantor);
  // Called here so the list has its columns before Form_Load; Form_Load sets them again.
  TabelNasabah();
  // Ids of six characters or fewer are ignored, so a partial or cleared id leaves the list and
  // photo as they were. A longer id reloads both at once.
  connect(txtKode, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.size() <= 6) return;
    DataNasabah();
    picFoto->showCustomerPhoto(KoneksiUtama(), t);
  });
  connect(cmdCari, &QPushButton::clicked, this, &frmNasabahProfil::Cari);
  connect(cmdExport, &QPushButton::clicked, this, &frmNasabahProfil::Export);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // "Cetak " has no action.
}

void frmNasabahProfil::Form_Load() {
  pb1->hide();
  // The office list is filled before BlokKantor runs, because BlokKantor acts on that combo.
  IsiComboKantor(cboKantor);
  BlokKantor();
  TabelNasabah();
}

void frmNasabahProfil::BlokKantor() { DialogLook::BlokKantor(txtKdKantor, cboKantor); }

void frmNasabahProfil::TabelNasabah() {
  // The first two columns get widths 1 and 0, which keeps them out of sight while their cells
  // remain in each row.
  ListView1->setColumns({{QStringLiteral("0"), 1, Qt::AlignLeft},
                         {QStringLiteral("ID"), 0, Qt::AlignCenter},
                         {QStringLiteral("Jenis"), 1200, Qt::AlignCenter},
                         {QStringLiteral("No. Rekening"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Produk"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Tgl Buka"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Status"), 1000, Qt::AlignCenter}});
}

// The rows are put into the list and counted even when the load fails, so the list and "Jumlah
// Data" show what was read before the error is reported.
void frmNasabahProfil::DataNasabah() {
  CustomerProfile profile(KoneksiUtama());
  std::vector<QStringList> rows;
  const bool ok = profile.load(txtKode->text(), rows);
  ListView1->setRows(std::move(rows));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!ok) Messages::dbError(profile.lastError(), this);
}

// An empty office code stops the search and moves focus to the office combo. The picker runs in
// "ProfilNasabah" mode and returns no row when nothing was chosen.
void frmNasabahProfil::Cari() {
  if (txtKdKantor->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih kantor!"), this);
    cboKantor->setFocus();
    return;
  }
  if (auto row =
          ScreenRegistry::instance().pick(QStringLiteral("frmNasabahCari"), this, QStringLiteral("ProfilNasabah")))
    takeCustomer(*row);
}

void frmNasabahProfil::takeCustomer(const QStringList& row) {
  // One box after the other: each box's change handling runs before the next is written.
  using namespace PickedCustomer;
  // The id is written first, so the list and photo are reloaded before the name and the other
  // boxes change. Indices missing from the row give empty text.
  txtKode->setText(row.value(Nasabah));
  txtNamaLengkap->setText(row.value(Nama));
  txtAlt1->setText(row.value(Alt1));
  txtAlamat->setPlainText(row.value(Alamat));
  txtAnggota->setText(row.value(Anggota));
  txtPns->setText(row.value(Pns));
}

// An empty list is refused with a warning, and the progress bar is visible only during the export.
void frmNasabahProfil::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  pb1->show();
  ExportToXL(ListView1, pb1, QStringLiteral("Profil Nasabah"));
  pb1->hide();
}
