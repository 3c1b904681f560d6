/*
 * Keeps watch lists of savings accounts grouped by monitoring kind, and provides showStatement,
 * which opens an account's statement after looking up the holder. The kind code in txtKdJenis
 * serves both as the list filter and as the kind of a saved entry, and every change to it reloads
 * the list through DataMonitor. Double-clicking a row reads the entry fresh into the boxes. Simpan
 * and Hapus send the boxes to WatchListService and, on success, reload the list and clear the
 * form. The kind combo and the list also refill on DataEvents changes of WatchKinds and
 * WatchLists.
 */
#include "cards/frmTabMonitor.h"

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
#include "core/main/PickedRows.h"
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

// Looks up the holder's name first; on a read failure it shows the error and opens nothing. A
// successful lookup opens the statement with whatever name it returned.
void showStatement(QWidget* parent, const QString& rekening) {
  const Result<QString> nama = WatchListService::holderName(KoneksiUtama(), rekening);
  if (!nama) {
    Messages::dbError(nama.error(), parent);
    return;
  }
  // The AccountArg carries the number and the name, and its last two fields are left
  // default-constructed.
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabMutasi"), parent,
                                        ScreenArgs::with(AccountArg{rekening, *nama, {}, {}}));
}

frmTabMonitor::frmTabMonitor(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabMonitor"));
  fixedDialog(this);
  cboJenis = new QComboBox(this);
  cboJenis->setObjectName(QStringLiteral("cboJenis"));
  txtKdJenis = box(this, "txtKdJenis");
  txtKdJenis->setMaximumWidth(60);
  cmdCari = button(this, "cmdCari", QStringLiteral("..."));
  txtKode = Kit::greyTypingBox(this, "txtKode");
  txtNorek = box(this, "txtNorek");
  Command1 = button(this, "Command1", QStringLiteral("..."));
  txtNama = Kit::greyTypingBox(this, "txtNama");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtJumlah = lockedBox(this, "txtJumlah");
  txtSaldo = lockedBox(this, "txtSaldo");
  txtSaldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus "));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdMutasi = button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));

  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "lblJenis", QStringLiteral("Jenis Monitoring")), 0, 0);
  grid->addWidget(txtKdJenis, 0, 1);
  grid->addWidget(cboJenis, 0, 2);
  grid->addWidget(cmdCari, 0, 3);
  grid->addWidget(label(this, "lblKode", QStringLiteral("Kode")), 1, 0);
  grid->addWidget(txtKode, 1, 1);
  grid->addWidget(label(this, "lblNorek", QStringLiteral("No. Rekening")), 2, 0);
  grid->addWidget(txtNorek, 2, 1, 1, 2);
  grid->addWidget(Command1, 2, 3);
  grid->addWidget(txtNama, 3, 1, 1, 2);
  auto* totals = new QHBoxLayout;
  totals->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah Data")));
  totals->addWidget(txtJumlah);
  totals->addWidget(label(this, "lblSaldo", QStringLiteral("Jumlah Saldo")));
  totals->addWidget(txtSaldo);
  auto* v = new QVBoxLayout(this);
  v->addWidget(titleLabel(this, QStringLiteral("FORM MONITORING REKENING")));
  v->addWidget(subtitleLabel(this, QStringLiteral("Form ini untuk monitoring rekening tabungan")));
  v->addLayout(grid);
  v->addWidget(ListView1, 1);
  v->addLayout(totals);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdTambah, cmdHapus, cmdSimpan, cmdExport, cmdMutasi, cmdKeluar}));
  setMinimumSize(720, 520);
  // Tab: the kind's code before its list, as they read; the list, then the buttons
  WindowKeys::readingTabOrder(this);

  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_monitor"),
                          {{txtKdJenis, "monitor_jenis"}, {txtNorek, "monitor_rekening"}});
  PickerPair::bind(cboJenis, txtKdJenis);
  // Every change of the kind code, whether typed, set by ambilBaris or cleared by Bersih, reloads
  // the list for that code.
  connect(txtKdJenis, &QLineEdit::textChanged, this, &frmTabMonitor::DataMonitor);
  // Each change of the number looks up the holder, so txtNama follows the typed account.
  connect(txtNorek, &QLineEdit::textChanged, this, &frmTabMonitor::CekRekening);
  connect(ListView1, &ListView::rowDoubleClicked, this, &frmTabMonitor::ambilBaris);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTabMonitor::Simpan);
  connect(cmdHapus, &QPushButton::clicked, this, &frmTabMonitor::Hapus);
  // A new account to watch: the form clears and the clerk types the kind's code first.
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKdJenis->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdMutasi, &QPushButton::clicked, this, &frmTabMonitor::Mutasi);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("FORM MONITORING REKENING"));
    pb1->hide();
  });
  // The combo is refilled as soon as openOrTell returns, and WatchKinds change events refill it as
  // well.
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabMonitorJenis"), this);
    IsiComboJenisMonitor();
  });
  // pick gives nothing when the clerk chooses no row, and the boxes are then left unchanged.
  connect(Command1, &QPushButton::clicked, this, [this] {
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabMonitor"))) {
      // Setting the number first fires CekRekening, which writes the looked-up name; the picked
      // name is then written over it on the next line.
      txtNorek->setText(row->value(PickedAccount::Rekening));
      txtNama->setText(row->value(PickedAccount::Nama));
    }
  });

  // The second argument of the change event is not used here.
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == Cards::Kind::WatchLists) DataMonitor();
    if (kind == Cards::Kind::WatchKinds) IsiComboJenisMonitor();
  });

  // Load
  pb1->hide();
  // The combo is filled before the list, and TabelMonitor must set the columns before DataMonitor
  // fills them.
  IsiComboJenisMonitor();
  TabelMonitor();
  DataMonitor();
}

void frmTabMonitor::IsiComboJenisMonitor() {
  const Result<std::vector<std::pair<QString, QString>>> read = WatchListService::kinds(KoneksiUtama());
  {
    // Blocks the combo's signals, so clearing, refilling and resetting the combo notify no slot
    // connected to them.
    const QSignalBlocker block(cboJenis);
    cboJenis->clear();
    for (const auto& [kode, nama] : read.valueOr({})) cboJenis->addItem(kode + QStringLiteral(" : ") + nama);
    // No kind is selected after a refill, so Simpan sends an empty kind until one is picked again,
    // even if txtKdJenis still holds a code.
    cboJenis->setCurrentIndex(-1);
  }
  if (!read) Messages::dbError(read.error(), this);
}

void frmTabMonitor::TabelMonitor() {
  // Column 0 is empty and zero-width. ambilBaris reads the code from column 1, and Mutasi reads
  // the account number from column 3.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Jenis"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Rekening"), 1500, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 3500, Qt::AlignLeft},
                         {QStringLiteral("Saldo"), 1500, Qt::AlignRight}});
}

void frmTabMonitor::DataMonitor() {
  BusyCursor busy;
  // The list is filtered by whatever the kind box holds at that moment, including an empty text
  // after Bersih.
  const Result<std::vector<WatchRow>> read = WatchListService::entries(KoneksiUtama(), txtKdJenis->text());
  const std::vector<WatchRow> rows = read.valueOr({});
  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  for (const WatchRow& r : rows)
    cells.push_back({QString(), r.kode, r.jenis, r.rekening, r.nama, r.saldoNull ? QString() : Fmt::angka(r.saldo)});
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  txtJumlah->setText(QString::number(rows.size()));
  txtSaldo->setText(Fmt::angka(WatchListService::totalSaldo(rows)));
  // The wait cursor ends before any error box is shown.
  busy.end();
  if (!read) Messages::dbError(read.error(), this);  // never an empty list in silence
}

void frmTabMonitor::CekRekening() {
  // An unknown number gives an empty name, so the save refuses it.
  const Result<QString> nama = WatchListService::holderName(KoneksiUtama(), txtNorek->text());
  txtNama->setText(nama.valueOr({}));
  if (!nama) Messages::dbError(nama.error(), this);
}

void frmTabMonitor::ambilBaris(int row) {
  // A negative row from listRowToEdit means there is nothing to edit.
  row = listRowToEdit(ListView1, this, row);
  if (row < 0) return;
  // The entry as it is now, not the list's copy of it.
  const auto read = WatchListService::entry(KoneksiUtama(), ListView1->cell(row, 1));
  // A null record from freshRecord ends the method, and DataMonitor is handed to it as the list
  // reload.
  const auto* rec = freshRecord(read, this, [this] { DataMonitor(); });
  if (!rec) return;
  txtKode->setText(rec->kode);
  // Setting the kind fires DataMonitor, which narrows the list to this entry's kind; setting the
  // number on the next line fires CekRekening, which fills txtNama.
  txtKdJenis->setText(rec->jenis);
  txtNorek->setText(rec->rekening);
}

void frmTabMonitor::Simpan() {
  // A typed kind that the picker does not offer counts as not chosen.
  const QString jenis = cboJenis->currentIndex() >= 0 ? txtKdJenis->text() : QString();
  const ServiceOutcome r =
      WatchListService::save(KoneksiUtama(), txtKode->text(), jenis, txtNorek->text(), txtNama->text());
  if (!showOutcome(r, this)) return;
  PesanSimpan(this);
  // Bersih then clears txtKdJenis, which fires DataMonitor again with an empty code.
  DataMonitor();
  Bersih();
}

void frmTabMonitor::Hapus() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // This form sets txtKode only in ambilBaris and clears it in Bersih, so a delete needs an entry
  // opened by double-click first.
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  // A No answer returns and leaves the boxes and the list as they are.
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))  // the form's own caption: empty
    return;
  // The delete uses the code in the boxes, not the row selected in the list.
  const ServiceOutcome r = WatchListService::remove(KoneksiUtama(), txtKode->text());
  if (!showOutcome(r, this)) return;
  PesanHapus(this);
  DataMonitor();
  Bersih();
}

void frmTabMonitor::Bersih() {
  txtKode->clear();
  // Clearing the kind reloads the list through the textChanged connection.
  txtKdJenis->clear();
  txtNorek->clear();
  txtNama->clear();
}

void frmTabMonitor::Mutasi() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // Uses the list's current row, not the entry loaded in the boxes.
  const int row = ListView1->currentRow();
  if (row < 0) {
    Messages::warning(QStringLiteral("Pilih data!"), this);
    return;
  }
  showStatement(this, ListView1->cell(row, 3));
}
