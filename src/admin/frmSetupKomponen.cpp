/*
 * Keeps the code-list entries. DataKomponen fills the list from CatalogueService::codeLists and
 * shows the count. A double-click re-reads the entry by its id, then fills the boxes and version_.
 * Simpan sends the boxes, with version_ only when an id is shown. Hapus removes the shown id after
 * a check and a confirmation. Bersih empties the boxes and version_, so the save that follows
 * sends an empty id. Form_Load sets the columns and must run before the list is filled.
 */
#include "admin/frmSetupKomponen.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/CatalogueService.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/FreshRecord.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmSetupKomponen::frmSetupKomponen(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupKomponen"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP KOMPONEN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup komponen sistem"));
  txtID = lockedBox(this, "txtID");
  txtKomponen = Kit::box(this, "txtKomponen");
  txtKode = Kit::box(this, "txtKode");
  txtText = Kit::box(this, "txtText");
  txtJumlah = lockedBox(this, "txtJumlah");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_komponen"),
                          {{txtKomponen, "combo_komponen"}, {txtKode, "combo_kode"}, {txtText, "combo_text"}});
  auto* g = new QGridLayout;
  int r = 0;
  for (auto [name, caption, w] : {std::tuple{"lblID", "Combo ID", txtID},
                                  {"lblKomponen", "Combo Komponen", txtKomponen},
                                  {"lblKode", "Combo Kode", txtKode},
                                  {"lblText", "Combo Text", txtText},
                                  {"lblJumlah", "Jumlah", txtJumlah}}) {
    g->addWidget(label(this, name, QString::fromUtf8(caption)), r, 0);
    g->addWidget(w, r++, 1);
  }
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(buttonRow({cmdTambah, cmdHapus, cmdSimpan, cmdKeluar}));
  resize(QSize(640, 600));
  // A new code: the form clears and the clerk types its component (its id is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKomponen->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdHapus, &QPushButton::clicked, this, &frmSetupKomponen::Hapus);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupKomponen::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &QAbstractItemView::doubleClicked, this, &frmSetupKomponen::loadRow);
}

void frmSetupKomponen::Form_Load() {
  // TabelKomponen: a blank column, the hidden "ID", "Komponen", "Kode" and "Text".
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("ID"), 0, Qt::AlignLeft},
                         {QStringLiteral("Komponen"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Kode"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Text"), 4000, Qt::AlignLeft}});
  DataKomponen();
}

void frmSetupKomponen::DataKomponen() {
  BusyCursor busy;
  const auto rows = CatalogueService(KoneksiUtama()).codeLists();
  std::vector<QStringList> cells;
  // On a failed read the vector stays empty, so setRows clears any earlier rows instead of leaving
  // stale ones.
  if (rows) cells.assign(rows->begin(), rows->end());
  ListView1->setRows(std::move(cells));
  // Rows alternate white and light grey.
  ListView1->setBands(QColor(255, 255, 255), QColor(224, 224, 224));
  // The count follows the rows just set, so it reads 0 after a failed read.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!rows) {  // the list stays empty and says why
    // The busy cursor ends before the modal error message, so the message is not shown under a
    // busy cursor.
    busy.end();
    Messages::dbError(rows.error(), this);
  }
}

void frmSetupKomponen::Bersih() {
  txtID->clear();
  txtKomponen->clear();
  txtKode->clear();
  txtText->clear();
  // With version_ cleared, an entry typed after Tambah is saved with no version to compare.
  version_ = QString();
}

void frmSetupKomponen::loadRow() {
  const int row = listRowToEdit(ListView1, this);
  // A negative row means there is nothing to load, and the boxes stay as they are.
  if (row < 0) return;
  // The row as it is now, not the list's copy of it.
  const auto read = CatalogueService(KoneksiUtama()).codeEntry(ListView1->cell(row, 1));
  // The lambda reloads the list and is handed to freshRecord; a null rec leaves the boxes
  // untouched.
  const auto* rec = freshRecord(read, this, [this] { DataKomponen(); });
  if (!rec) return;
  txtID->setText(rec->id);
  txtKomponen->setText(rec->komponen);
  txtKode->setText(rec->kode);
  txtText->setText(rec->text);
  version_ = rec->version;
}

void frmSetupKomponen::Simpan() {
  const CodeListInput in{txtID->text(), txtKomponen->text(), txtKode->text(), txtText->text(),
                         txtID->text().isEmpty() ? QString() : version_};
  // On a refusal the boxes keep what was typed, so it can be corrected and saved again.
  if (!showOutcome(CatalogueService(KoneksiUtama()).saveCode(in), this)) return;
  PesanSimpan(this);
  Bersih();
  DataKomponen();
}

void frmSetupKomponen::Hapus() {
  // The static check runs before the question, so a refusal comes without asking for confirmation.
  if (!showOutcome(CatalogueService::checkRemove(txtID->text()), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this)) return;
  if (!showOutcome(CatalogueService(KoneksiUtama()).removeCode(txtID->text()), this)) return;
  // The list is refreshed before the message, and the boxes are cleared last, after the list is
  // refreshed and the message is shown.
  DataKomponen();
  PesanSimpan(this);
  Bersih();
}
