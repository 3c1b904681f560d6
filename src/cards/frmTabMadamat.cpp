/*
 * Maintains sayyidat records, each a name tied to a savings account with a status code. The
 * constructor builds and lays out the widgets, wires the buttons, then fills the list once:
 * TabelMadamat sets the columns and DataMadamat fills the rows and totals. Double-clicking a row
 * reads that record fresh from SayyidatService into the boxes. Simpan sends the boxes through
 * SayyidatService::save and, on success, reloads the list and clears the form. The list also
 * reloads whenever DataEvents reports a Sayyidat change, and Mutasi hands the selected row to
 * showStatement.
 */
#include "cards/frmTabMadamat.h"
#include "cards/CardCommon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/WatchListService.h"
#include "cards/frmTabMonitor.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"

frmTabMadamat::frmTabMadamat(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabMadamat"));
  fixedDialog(this);
  // Local helper that makes a parented QLineEdit with the given object name and nothing else set.
  auto box = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    return e;
  };
  txtKode = lockedBox(this, "txtKode");
  txtNama = box("txtNama");
  txtRekening = box("txtRekening");
  txtNorekNama = box("txtNorekNama");
  // The grey box is filled by CekRekening from the account number rather than typed by the clerk.
  txtNorekNama->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(224,224,224); }"));
  txtKdStatus = box("txtKdStatus");
  txtKdStatus->setMaximumWidth(40);
  cboStatus = new QComboBox(this);
  cboStatus->setObjectName(QStringLiteral("cboStatus"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtJumlah = lockedBox(this, "txtJumlah");
  txtSaldo = lockedBox(this, "txtSaldo");
  txtSaldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdMutasi = button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));

  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "lblKode", QStringLiteral("Kode")), 0, 0);
  grid->addWidget(txtKode, 0, 1);
  grid->addWidget(label(this, "lblNama", QStringLiteral("Nama Sayyidat")), 1, 0);
  grid->addWidget(txtNama, 1, 1, 1, 2);
  grid->addWidget(label(this, "lblRekening", QStringLiteral("No. Rekening")), 2, 0);
  grid->addWidget(txtRekening, 2, 1);
  grid->addWidget(txtNorekNama, 2, 2);
  grid->addWidget(label(this, "lblStatus", QStringLiteral("Status")), 3, 0);
  grid->addWidget(txtKdStatus, 3, 1);
  grid->addWidget(cboStatus, 3, 2);
  auto* totals = new QHBoxLayout;
  totals->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah Data")));
  totals->addWidget(txtJumlah);
  totals->addWidget(label(this, "lblSaldo", QStringLiteral("Jumlah Saldo")));
  totals->addWidget(txtSaldo);
  auto* v = new QVBoxLayout(this);
  v->addWidget(titleLabel(this, QStringLiteral("DATA SAYYIDAT")));
  v->addWidget(subtitleLabel(this, QStringLiteral("Form ini untuk setup sayyidat")));
  v->addLayout(grid);
  v->addWidget(ListView1, 1);
  v->addLayout(totals);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdTambah, cmdSimpan, cmdExport, cmdMutasi, cmdKeluar}));
  setMinimumSize(860, 520);

  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_madamat_master"),
                          {{txtNama, "madamat_nama"}, {txtRekening, "madamat_rekening"}});
  PickerPair::bind(cboStatus, txtKdStatus);
  // Fires on every change, including the setText in ambilBaris and the clear in Bersih, so the
  // holder name follows the number; each keystroke is one lookup.
  connect(txtRekening, &QLineEdit::textChanged, this, &frmTabMadamat::CekRekening);
  connect(ListView1, &ListView::rowDoubleClicked, this, &frmTabMadamat::ambilBaris);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabMadamat::Simpan);
  // A new sayyidat: the form clears and the clerk types the name (the code is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtNama->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdMutasi, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    const int row = ListView1->currentRow();
    if (row < 0) {
      Messages::warning(QStringLiteral("Pilih data!"), this);
      return;
    }
    showStatement(this, ListView1->cell(row, 4));
  });
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("DATA SAYYIDAT"));
    pb1->hide();
  });

  // Keeps this list current when another window reports a Sayyidat change; the second argument is
  // not used.
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == Cards::Kind::Sayyidat) DataMadamat();
  });

  // Load
  pb1->hide();
  // Index 0 is the "Tidak" item and index 1 the "Aktif" item.
  cboStatus->addItems({QStringLiteral("0 : Tidak"), QStringLiteral("1 : Aktif")});
  // No status is selected after loading, so Simpan sends an empty status until the clerk picks
  // one.
  cboStatus->setCurrentIndex(-1);
  // Columns first, because DataMadamat fills its rows into the columns that TabelMadamat sets.
  TabelMadamat();
  DataMadamat();
}

void frmTabMadamat::keyPressEvent(QKeyEvent* e) {
  // Esc is accepted and dropped here, so QDialog's default close on Esc never runs and Keluar is
  // the way out.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void frmTabMadamat::TabelMadamat() {
  // Column 0 is empty and zero-width, and each row from DataMadamat starts with an empty string to
  // match it; column 1 holds the code that ambilBaris reads.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Rekening"), 1500, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Reg.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Reg.Alias"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Upd.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Upd.Alias"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Saldo"), 1500, Qt::AlignRight}});
}

void frmTabMadamat::DataMadamat() {
  BusyCursor busy;
  const Result<std::vector<SayyidatRow>> read = SayyidatService::list(KoneksiUtama());
  // On a failed read the list shows no rows, the count 0 and the sum of an empty set, and the
  // error is reported afterwards.
  const std::vector<SayyidatRow> rows = read.valueOr({});
  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  for (const SayyidatRow& r : rows)
    cells.push_back({QString(), r.kode, r.nama, r.rekening, r.status, r.regDate, r.regAlias, r.updDate, r.updAlias,
                     r.saldoNull ? QString() : Fmt::angka(r.saldo)});
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  txtJumlah->setText(QString::number(rows.size()));
  // The total comes from SayyidatService::totalSaldo over the same rows that the list shows.
  txtSaldo->setText(Fmt::angka(SayyidatService::totalSaldo(rows)));
  // The wait cursor ends before any message box, so the error is not shown under it.
  busy.end();
  if (!read) Messages::dbError(read.error(), this);  // never an empty list in silence
}

void frmTabMadamat::CekRekening() {
  const Result<QString> nama = WatchListService::holderName(KoneksiUtama(), txtRekening->text());
  txtNorekNama->setText(nama.valueOr({}));
  if (!nama) Messages::dbError(nama.error(), this);
}

void frmTabMadamat::ambilBaris(int row) {
  // listRowToEdit gives a negative row when there is nothing to edit, and that ends the method.
  row = listRowToEdit(ListView1, this, row);
  if (row < 0) return;
  // The record as it is now, not the list's copy of it.
  const auto read = SayyidatService::find(KoneksiUtama(), ListView1->cell(row, 1));
  // A null record from freshRecord ends the method, and DataMadamat is handed to it as the list
  // reload.
  const auto* rec = freshRecord(read, this, [this] { DataMadamat(); });
  if (!rec) return;
  txtKode->setText(rec->kode);
  txtNama->setText(rec->nama);
  // Setting the number fires CekRekening, which fills txtNorekNama with the holder's name.
  txtRekening->setText(rec->rekening);
  txtKdStatus->setText(rec->status);
}

void frmTabMadamat::Simpan() {
  // Only a status item that the picker offers counts as chosen.
  const QString status = cboStatus->currentIndex() >= 0 ? txtKdStatus->text() : QString();
  QString kode;
  // save writes the record's code through the pointer; the signed-in user's alias goes along with
  // the record.
  const ServiceOutcome r = SayyidatService::save(KoneksiUtama(), txtKode->text(), txtNama->text(), txtRekening->text(),
                                                 status, session().xUserAlias, &kode);
  // When showOutcome returns false, the form is left as the clerk typed it.
  if (!showOutcome(r, this)) return;
  // The returned code is shown, then cleared again by Bersih after the list reload.
  txtKode->setText(kode);
  PesanSimpan(this);
  DataMadamat();
  Bersih();
}

void frmTabMadamat::Bersih() {
  txtKode->clear();
  txtNama->clear();
  txtKdStatus->clear();
  txtRekening->clear();
  txtNorekNama->clear();
  cboStatus->setCurrentIndex(-1);
}
