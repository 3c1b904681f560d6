/*
 * Maintains the chart of accounts. The dialog shows the list from CoaService, boxes and three
 * pickers for one account, and buttons to add, save, delete and export. A double-click reads the
 * account fresh from the server and records its code and version in loadedKode_ and version_.
 * Simpan sends that version only while the typed code still matches the loaded one. After a save
 * or a delete, the list reloads and the form clears. Export writes the list to a spreadsheet while
 * pb1 shows progress.
 */
#include "admin/frmSetupPerkiraan.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/CoaService.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

namespace {
// findText returns -1 for a text the list does not hold, which leaves the combo with no selection.
void selectText(QComboBox* c, const QString& text) { c->setCurrentIndex(c->findText(text)); }
}  // namespace

frmSetupPerkiraan::frmSetupPerkiraan(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupPerkiraan"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM SETUP COA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup kode perkiraan COA (Chart of Accounting)"));
  // Unlike the channel editor, the code is typed by the clerk.
  txtKode = Kit::box(this, "txtKode");
  txtParent = Kit::box(this, "txtParent");
  txtNama = Kit::box(this, "txtNama");
  cboJenis = Kit::combo(this, "cboJenis");
  cboDK = Kit::combo(this, "cboDK");
  cboJurnal = Kit::combo(this, "cboJurnal");
  txtJumlah = lockedBox(this, "txtJumlah");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  // The progress bar is hidden in Form_Load and shown only while Export runs.
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_perkiraan"),
                          {{txtKode, "perk_kode"}, {txtParent, "perk_parent"}, {txtNama, "perk_nama"}});
  auto* g = new QGridLayout;
  int r = 0;
  auto row = [&](const char* name, const QString& caption, QWidget* w, QWidget* note = nullptr) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r, 1);
    if (note) g->addWidget(note, r, 2);
    ++r;
  };
  row("lblKode", QStringLiteral("Kode CoA"), txtKode);
  row("lblParent", QStringLiteral("Parent"), txtParent);
  row("lblNama", QStringLiteral("Nama CoA"), txtNama);
  row("lblJenis", QStringLiteral("Jenis Perkiraan"), cboJenis);
  row("lblDK", QStringLiteral("D/K"), cboDK);
  row("lblJurnal", QStringLiteral("Jurnal"), cboJurnal,
      label(this, "lblJurnalNote", QStringLiteral("0 : Tidak, 1 : Ya")));
  row("lblJumlah", QStringLiteral("Jumlah"), txtJumlah);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdTambah, cmdHapus, cmdExport, cmdSimpan, cmdKeluar}));
  resize(QSize(900, 640));
  // A new account: the form clears and the clerk types its code.
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKode->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdHapus, &QPushButton::clicked, this, &frmSetupPerkiraan::Hapus);
  connect(cmdExport, &QPushButton::clicked, this, &frmSetupPerkiraan::Export);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupPerkiraan::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &QAbstractItemView::doubleClicked, this, &frmSetupPerkiraan::loadRow);
}

void frmSetupPerkiraan::Form_Load() {
  pb1->hide();
  IsiComboJenisPerkiraan(cboJenis);
  IsiComboDK(cboDK);
  IsiComboJurnal(cboJurnal);
  // TabelCoa
  const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter;
  // Column 0 is empty and has zero width. The code sits in column 1, which loadRow reads.
  ListView1->setColumns({{QString(), 0, L},
                         {QStringLiteral("Kode"), 1500, L},
                         {QStringLiteral("Parent"), 1500, L},
                         {QStringLiteral("Nama"), 4000, L},
                         {QStringLiteral("D/K"), 600, C},
                         {QStringLiteral("Jurnal"), 700, C},
                         {QStringLiteral("Jenis"), 1500, L},
                         {QStringLiteral("Reg.Date"), 2000, L},
                         {QStringLiteral("Reg.Alias"), 1200, L}});
  DataCoa();
}

void frmSetupPerkiraan::DataCoa() {
  BusyCursor busy;
  const auto rows = CoaService(KoneksiUtama(), session()).list();
  std::vector<QStringList> cells;
  if (rows) cells.assign(rows->begin(), rows->end());
  ListView1->setRows(std::move(cells));
  // The count is taken from the list after setRows, so it shows 0 after a failed read.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!rows) {  // the list stays empty and says why
    busy.end();
    Messages::dbError(rows.error(), this);
  }
}

void frmSetupPerkiraan::Bersih() {
  txtKode->clear();
  txtParent->clear();
  txtNama->clear();
  // Each picker goes back to its first item.
  for (QComboBox* c : {cboJenis, cboDK, cboJurnal}) c->setCurrentIndex(0);
  // Clearing the loaded code means the next save sends no version.
  loadedKode_.clear();
  version_ = QString();
}

void frmSetupPerkiraan::loadRow() {
  const int row = listRowToEdit(ListView1, this);
  if (row < 0) return;
  // The account as it is now, not the list's copy of it.
  const auto read = CoaService(KoneksiUtama(), session()).load(ListView1->cell(row, 1));
  const auto* rec = freshRecord(read, this, [this] { DataCoa(); });
  if (!rec) return;
  const CoaInput& a = *rec;
  txtKode->setText(a.kode);
  txtParent->setText(a.parent);
  // the name as the list shows it, trimmed
  txtNama->setText(CoaService::listedName(a.kode, a.nama).trimmed());
  // The pickers are matched by text. A stored value the list lacks leaves that picker with no
  // selection.
  selectText(cboDK, a.dk);
  selectText(cboJurnal, a.jurnal);
  selectText(cboJenis, a.jenis);
  loadedKode_ = a.kode;
  version_ = a.version;
}

void frmSetupPerkiraan::Simpan() {
  CoaInput in{txtKode->text(),
              txtParent->text(),
              txtNama->text(),
              cboJenis->currentText(),
              cboDK->currentText(),
              cboJurnal->currentText(),
              txtKode->text().trimmed() == loadedKode_ && !loadedKode_.isEmpty() ? version_ : QString()};
  const ServiceOutcome r = CoaService(KoneksiUtama(), session()).save(in);
  // The boxes take the values the save left in in only when it succeeded. After a refusal they
  // keep what was typed.
  if (r.ok()) {
    txtNama->setText(in.nama);
    txtKode->setText(in.kode);
    txtParent->setText(in.parent);
  }
  if (!showOutcome(r, this)) return;
  PesanSimpan(this);
  DataCoa();
  Bersih();
}

void frmSetupPerkiraan::Hapus() {
  // checkRemove looks only at the typed code and runs before the question is asked.
  if (!showOutcome(CoaService::checkRemove(txtKode->text()), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan membatalkan data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  if (!showOutcome(CoaService(KoneksiUtama(), session()).remove(txtKode->text()), this)) return;
  Messages::information(QStringLiteral("Data berhasil dihapus!"), this);
  DataCoa();
  Bersih();
}

void frmSetupPerkiraan::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::information(QStringLiteral("Tidak ada data"), this);
    return;
  }
  // self becomes null if the dialog is deleted while ExportToXL runs, so pb1 is touched afterwards
  // only if it still exists.
  QPointer<frmSetupPerkiraan> self(this);
  pb1->show();
  ExportToXL(ListView1, pb1, QStringLiteral("DATA COA"));
  if (self) pb1->hide();
}
