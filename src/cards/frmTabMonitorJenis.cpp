/*
 * Lists and edits the monitoring kinds, which are code and name pairs read through
 * WatchListService::kinds. Double-clicking a row reads that kind fresh into the two boxes. Simpan
 * sends the boxes to WatchListService::saveKind and, on success, reloads the list and clears the
 * boxes. The form has no DataEvents listener, so the list does not refill on change events from
 * other windows.
 */
#include "cards/frmTabMonitorJenis.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "cards/CardCommon.h"
#include "cards/WatchListService.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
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

frmTabMonitorJenis::frmTabMonitorJenis(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabMonitorJenis"));
  fixedDialog(this);
  txtKode = Kit::greyTypingBox(this, "txtKode");
  txtNama = box(this, "txtNama");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_monitor_jenis"), {{txtNama, "jenis_nama"}});
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "lblKode", QStringLiteral("Kode")), 0, 0);
  grid->addWidget(txtKode, 0, 1);
  grid->addWidget(label(this, "lblNama", QStringLiteral("Nama")), 1, 0);
  grid->addWidget(txtNama, 1, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(titleLabel(this, QStringLiteral("JJENIS MONITORING")));
  v->addWidget(subtitleLabel(this, QStringLiteral("Form ini untuk setup jenis monitoring")));
  v->addLayout(grid);
  v->addWidget(ListView1, 1);
  v->addLayout(buttonRow({cmdTambah, cmdSimpan, cmdKeluar}));
  setMinimumSize(420, 380);
  // Tab: the boxes, the list, then the buttons (the list is made after them)
  WindowKeys::readingTabOrder(this);

  // A new kind: the form clears and the clerk types its name (its code is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    txtKode->clear();
    txtNama->clear();
    txtNama->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabMonitorJenis::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int row) {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    // With no clicked row the current row is used, and with neither, nothing is loaded.
    if (row < 0) row = ListView1->currentRow();
    if (row < 0) return;
    // The kind as it is now, not the list's copy of it.
    const auto read = WatchListService::kind(KoneksiUtama(), ListView1->cell(row, 1));
    // A null record from freshRecord ends the handler, and DataMadamat is handed to it as the list
    // reload.
    const auto* rec = freshRecord(read, this, [this] { DataMadamat(); });
    if (!rec) return;
    // In the pair, first is the code and second is the name.
    txtKode->setText(rec->first);
    txtNama->setText(rec->second);
  });

  // The columns must exist before DataMadamat fills rows into them.
  TabelMadamat();
  DataMadamat();
}

void frmTabMonitorJenis::TabelMadamat() {
  // Column 0 is empty and zero-width, matching the empty first cell of each row.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 4000, Qt::AlignLeft}});
}

void frmTabMonitorJenis::DataMadamat() {
  BusyCursor busy;
  const Result<std::vector<std::pair<QString, QString>>> read = WatchListService::kinds(KoneksiUtama());
  std::vector<QStringList> cells;
  // A failed read adds no rows, so the list shows empty and the error is reported after the cursor
  // is restored.
  for (const auto& [kode, nama] : read.valueOr({})) cells.push_back({QString(), kode, nama});
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  busy.end();
  if (!read) Messages::dbError(read.error(), this);  // never an empty list in silence
}

void frmTabMonitorJenis::Simpan() {
  // An empty txtKode, as left by Tambah or by an earlier save, is passed to saveKind unchanged.
  const ServiceOutcome r = WatchListService::saveKind(KoneksiUtama(), txtKode->text(), txtNama->text());
  if (!showOutcome(r, this)) return;
  PesanSimpan(this);
  DataMadamat();
  // The boxes are cleared only after a successful save, so a refused save keeps what was typed.
  txtKode->clear();
  txtNama->clear();
}
