/*
 * Keeps the menu catalogue entries, one at a time. DataMenu fills the list from
 * CatalogueService::menuEntries, bolds the level-1 entries and shows the count. A double-click
 * re-reads the entry by its id, then fills the boxes and version_. The parent box is never typed:
 * it follows the code box through CatalogueService::menuParent on every change. Simpan and Hapus
 * each hold a RightsSaveWait for as long as the service call runs, and its notice is passed to the
 * service. Bersih empties the boxes and version_ and puts the status back to "0", so the save that
 * follows sends an empty id.
 */
#include "admin/frmSetupMenu.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/CatalogueService.h"
#include "admin/RightsSaveWait.h"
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

frmSetupMenu::frmSetupMenu(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupMenu"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP MENU"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini digunakan untuk setup menu"));
  txtId = lockedBox(this, "txtId");
  txtKode = Kit::box(this, "txtKode");
  txtParent = lockedBox(this, "txtParent");
  txtNama = Kit::box(this, "txtNama");
  // The status starts at "0", the value Bersih also restores.
  txtStatus = Kit::box(this, "txtStatus", QStringLiteral("0"));
  txtStatus->setAlignment(Qt::AlignCenter);
  txtJumlah = lockedBox(this, "txtJumlah");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdHapus = button(this, "cmdHapus", QStringLiteral("Hapus"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_menu_master"),
                          {{txtKode, "menu_kode"}, {txtNama, "menu_label"}, {txtStatus, "menu_status"}});
  auto* g = new QGridLayout;
  int r = 0;
  for (auto [name, caption, w] : {std::tuple{"lblId", "ID", txtId},
                                  {"lblKode", "Kode Menu", txtKode},
                                  {"lblParent", "Parent", txtParent},
                                  {"lblNama", "Nama Menu", txtNama},
                                  {"lblStatus", "Status", txtStatus},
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
  // textChanged also fires on setText and clear, so loadRow and Bersih keep the parent in step
  // with the code they set.
  connect(txtKode, &QLineEdit::textChanged, this,
          [this](const QString& t) { txtParent->setText(CatalogueService::menuParent(t)); });
  // A new entry: the form clears and the clerk types its code (the parent follows from it).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKode->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdHapus, &QPushButton::clicked, this, &frmSetupMenu::Hapus);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupMenu::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListView1, &QAbstractItemView::doubleClicked, this, &frmSetupMenu::loadRow);
}

void frmSetupMenu::Form_Load() {
  // TabelMenu: a blank column, "ID" (one unit), "Kode", "Nama", "Status", a blank column.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("ID"), 1, Qt::AlignHCenter},
                         {QStringLiteral("Kode"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Nama"), 4000, Qt::AlignLeft},
                         {QStringLiteral("Status"), 800, Qt::AlignHCenter},
                         {QString(), 1, Qt::AlignLeft}});
  // The list is filled only after the columns exist, because DataMenu's bolding reads the column
  // count.
  DataMenu();
}

void frmSetupMenu::DataMenu() {
  BusyCursor busy;
  const auto rows = CatalogueService(KoneksiUtama()).menuEntries();
  std::vector<QStringList> cells;
  if (rows) cells.assign(rows->begin(), rows->end());
  ListView1->setRows(std::move(cells));
  // BoldList: the level-1 entries, the whole row.
  const int last = int(ListView1->columns().size()) - 1;
  for (int i = 0; i < ListView1->rowCount(); ++i)
    if (ListView1->cell(i, 2).size() == 4) ListView1->setCellsBold(i, 0, last, true);
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  // The busy cursor ends before the modal error message, and the list stays empty.
  if (!rows) {  // the list stays empty and says why
    busy.end();
    Messages::dbError(rows.error(), this);
  }
}

void frmSetupMenu::Bersih() {
  txtId->clear();
  txtKode->clear();
  txtNama->clear();
  txtParent->clear();
  txtStatus->setText(QStringLiteral("0"));
  // With version_ cleared, an entry typed after Tambah is saved with no version to compare.
  version_ = QString();
}

void frmSetupMenu::loadRow() {
  const int row = listRowToEdit(ListView1, this);
  // A negative row means there is nothing to load, and the boxes stay as they are.
  if (row < 0) return;
  // The entry as it is now, not the list's copy of it.
  const auto read = CatalogueService(KoneksiUtama()).menuEntry(ListView1->cell(row, 1));
  // The lambda reloads the list and is handed to freshRecord; a null rec leaves the boxes
  // untouched.
  const auto* rec = freshRecord(read, this, [this] { DataMenu(); });
  if (!rec) return;
  txtId->setText(rec->id);
  // Setting the code also refills the parent box through the textChanged connection.
  txtKode->setText(rec->kode);
  txtNama->setText(rec->label);
  txtStatus->setText(rec->status);
  version_ = rec->version;
}

void frmSetupMenu::Simpan() {
  // The version goes only with a shown id, so an entry typed after Tambah compares nothing.
  const MenuEntryInput in{txtId->text(), txtKode->text(), txtNama->text(), txtStatus->text(),
                          txtId->text().isEmpty() ? QString() : version_};
  RightsSaveWait wait(this);
  const ServiceOutcome r = CatalogueService(KoneksiUtama()).saveMenu(in, wait.notice());
  // The wait is ended before the outcome's message can appear.
  wait.end();
  // On a refusal the boxes keep what was typed, so it can be corrected and saved again.
  if (!showOutcome(r, this)) return;
  PesanSimpan(this);
  DataMenu();
  Bersih();
}

void frmSetupMenu::Hapus() {
  // The static check runs before the question, so a refusal comes without asking for confirmation.
  if (!showOutcome(CatalogueService::checkRemove(txtId->text()), this)) return;
  if (!Messages::question(QStringLiteral("Apakah yakin akan menghapus data ini?"), MsgButtons::YesNo, this)) return;
  // The wait covers only the removal itself, not the question before it.
  RightsSaveWait wait(this);
  const ServiceOutcome r = CatalogueService(KoneksiUtama()).removeMenu(txtId->text(), wait.notice());
  wait.end();
  if (!showOutcome(r, this)) return;
  // The list is refreshed before the message, and the boxes are cleared last, after the list is
  // refreshed and the message is shown.
  DataMenu();
  PesanSimpan(this);
  Bersih();
}
