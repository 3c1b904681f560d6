/*
 * Adds or edits an access group and the menu entries granted to it. Form_Load fills the
 * access-kind combo and the list's columns. For an edit it reads the group through
 * GroupService::load, which fills the boxes, the tree and the granted list, and then ticks the
 * tree nodes whose code is in that list. For an add it builds the tree from the whole catalogue
 * with nothing ticked. Each tree item keeps its menu code under kKodeRole, and TreeGroup, choices
 * and so the save read it there. loadError_ and version_ are set by those reads and handed to the
 * save, so view and openerRow must be set before Form_Load runs.
 */
#include "admin/frmSetupGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "admin/RightsSaveWait.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"

namespace {
// The item data role that holds each tree node's menu code, an application role above
// Qt::UserRole, so the node's visible text can differ from its code.
constexpr int kKodeRole = Qt::UserRole + 1;
}

frmSetupGroup::frmSetupGroup(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  using Kit::box;
  setObjectName(QStringLiteral("frmSetupGroup"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP GROUP AKSES"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup level / Group pengguna sistem"));
  txtKode = lockedBox(this, "txtKode");
  txtNama = box(this, "txtNama");
  txtKdJenis = box(this, "txtKdJenis");
  txtKdJenis->setFixedWidth(55);
  cboJenis = Kit::combo(this, "cboJenis");
  PickerPair::bind(cboJenis, txtKdJenis);
  txtKet = box(this, "txtKet");
  treeview1 = new QTreeWidget(this);
  treeview1->setObjectName(QStringLiteral("treeview1"));
  treeview1->setHeaderHidden(true);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtJumlah = box(this, "txtJumlah");
  txtJumlah->setAlignment(Qt::AlignCenter);
  txtJumlah->setReadOnly(true);
  cmdCekAll = button(this, "cmdCekAll", QStringLiteral("Cek All"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_pengguna_group"),
                          {{txtNama, "group_nama"}, {txtKet, "group_keterangan"}});

  auto* g = new QGridLayout;
  int r = 0;
  // Puts the caption in column 0 and the widget in column 1, then moves to the next grid row; the
  // access-kind row is laid out by hand because it holds a layout, not one widget.
  auto row = [&](const char* name, const QString& caption, QWidget* w) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r++, 1);
  };
  row("lblKode", QStringLiteral("Kode Akses"), txtKode);
  row("lblNama", QStringLiteral("Nama Group"), txtNama);
  auto* jenis = new QHBoxLayout;
  jenis->addWidget(txtKdJenis);
  jenis->addWidget(cboJenis, 1);
  g->addWidget(label(this, "lblJenis", QStringLiteral("Jenis Akses")), r, 0);
  g->addLayout(jenis, r++, 1);
  row("lblKet", QStringLiteral("Keterangan"), txtKet);
  auto* lists = new QHBoxLayout;
  lists->addWidget(treeview1, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(ListView1, 1);
  auto* count = new QHBoxLayout;
  count->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah menu")));
  count->addWidget(txtJumlah);
  right->addLayout(count);
  lists->addLayout(right, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(lists, 1);
  v->addLayout(buttonRow({cmdCekAll, cmdExport, cmdSimpan, cmdKeluar}));
  resize(QSize(860, 640));
  connect(cmdCekAll, &QPushButton::clicked, this, &frmSetupGroup::CekAll);
  connect(cmdExport, &QPushButton::clicked, this, &frmSetupGroup::Export);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupGroup::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetupGroup::Form_Load() {
  {
    const QSignalBlocker quiet(cboJenis);  // no item is chosen by filling the list
    cboJenis->addItem(QStringLiteral("1 : Semua Kantor"));
    cboJenis->addItem(QStringLiteral("2 : Internal Kantor"));
    // The combo starts with no choice, so an add that never picks one sends a null akses.
    cboJenis->setCurrentIndex(-1);
  }
  // TabelGroup: the hidden first column "0", "Kode", the hidden "Menu" and "Nama".
  ListView1->setColumns({{QStringLiteral("0"), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1200, Qt::AlignLeft},
                         {QStringLiteral("Menu"), 0, Qt::AlignLeft},
                         {QStringLiteral("Nama"), 3500, Qt::AlignLeft}});
  // Any view other than "edit" builds the whole catalogue with nothing ticked. DataGroup must run
  // before TreeGroup, because the ticks come from the rows DataGroup puts in ListView1; if the
  // read fails, that list stays empty and nothing is ticked.
  if (view == QLatin1String("edit")) {
    // Only the group's code is taken from the list's row: what the editor shows of the group is
    // read afresh, as it is now.
    txtKode->setText(openerRow.value(1));
    DataGroup();
    TreeGroup();
  } else {
    TreeALL();
  }
}

void frmSetupGroup::TreeALL() {
  BusyCursor busy;
  GroupService svc(KoneksiUtama(), session());
  const Result<QList<CatalogueRow>> cat = svc.catalogue();
  // Unlike a failed list, this records loadError_, which Simpan hands to the save.
  if (!cat) {  // no tree: a save would write the group without its rights, so none is let through
    loadError_ = cat.error();
    busy.end();
    Messages::dbError(cat.error(), this);
    return;
  }
  showTree(*cat);
}

// Rebuilds the tree from scratch. A node's parent index must point at an earlier node, because
// items[n.parent] is looked up before the node's own item is pushed; -1 marks a top-level node.
// Example: nodes A (parent -1) and B (parent 0) give B as a child of A's item. Top-level items are
// gathered and added in one call after the loop.
void frmSetupGroup::showTree(const QList<CatalogueRow>& catalogue) {
  treeview1->clear();
  const std::vector<RightsNode> nodes = RightsTree::build(catalogue);
  std::vector<QTreeWidgetItem*> items;
  items.reserve(nodes.size());
  QList<QTreeWidgetItem*> tops;
  for (const RightsNode& n : nodes) {
    auto* item = n.parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(items[size_t(n.parent)]);
    item->setText(0, n.text);
    item->setData(0, kKodeRole, n.kode);
    // Ticks are independent: a parent's tick says nothing of its children.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    // Every node starts unticked; only TreeGroup or CekAll tick it afterwards.
    item->setCheckState(0, Qt::Unchecked);
    if (n.bold) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
    }
    if (n.parent < 0) tops << item;
    items.push_back(item);
  }
  treeview1->addTopLevelItems(tops);
  // Expanded so that every node's tick can be seen without opening branches.
  treeview1->expandAll();
}

void frmSetupGroup::DataGroup() {
  BusyCursor busy;
  // The boxes, the tree, the rights list and the version a save compares come from one read.
  const Result<std::optional<GroupRecord>> r = GroupService(KoneksiUtama(), session()).load(txtKode->text());
  if (!r) {  // no tree: a save would write the group without its rights, so none is let through
    loadError_ = r.error();
    busy.end();
    Messages::dbError(r.error(), this);
    return;
  }
  // A missing group leaves loadError_ null, the boxes and the tree empty, and version_ unchanged.
  if (!*r) {  // a group gone since the list was read: the save says so too
    busy.end();
    Messages::warning(ServiceOutcome::notFound().message, this);
    return;
  }
  const GroupRecord& g = **r;
  txtNama->setText(g.input.nama);
  txtKdJenis->setText(g.input.akses);
  txtKet->setText(g.input.keterangan);
  version_ = g.input.version;
  showTree(g.catalogue);
  ListView1->clear();
  // The index of the last column, 3 for the four columns set in Form_Load, so a bold row covers
  // every cell.
  const int last = int(ListView1->columns().size()) - 1;
  for (const QStringList& row : g.rights) {
    const int i = ListView1->addRow(row);
    if (row.value(1).size() == 4) ListView1->setCellsBold(i, 0, last, true);  // the top-level entries
  }
  // The count of granted entries as read, not of the ticks on the tree.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
}

// A set of the granted codes from column 1 makes each node's check a lookup. A node whose code is
// absent keeps the state it already has.
void frmSetupGroup::TreeGroup() {
  QSet<QString> granted;
  for (int i = 0; i < ListView1->rowCount(); ++i) granted.insert(ListView1->cell(i, 1));
  for (QTreeWidgetItemIterator it(treeview1); *it; ++it)
    if (granted.contains((*it)->data(0, kKodeRole).toString())) (*it)->setCheckState(0, Qt::Checked);
}

void frmSetupGroup::CekAll() {
  // Only ticks; nodes already ticked stay so, and nothing is unticked.
  for (QTreeWidgetItemIterator it(treeview1); *it; ++it) (*it)->setCheckState(0, Qt::Checked);
}

std::vector<RightChoice> frmSetupGroup::choices() const {
  // Unticked nodes are included with false, so the save gets every node and not only the granted
  // ones.
  std::vector<RightChoice> out;
  for (QTreeWidgetItemIterator it(treeview1); *it; ++it)
    out.push_back({(*it)->data(0, kKodeRole).toString(), (*it)->checkState(0) == Qt::Checked});
  return out;
}

void frmSetupGroup::Simpan() {
  GroupInput in;
  in.kode = txtKode->text();
  in.nama = txtNama->text();
  // The access kind is the first character of the combo's text: "2 : Internal Kantor" gives "2",
  // and no choice gives a null value.
  in.akses = cboJenis->currentText().isEmpty() ? QString() : cboJenis->currentText().left(1);
  in.keterangan = txtKet->text();
  // An add leaves version null.
  if (view == QLatin1String("edit")) in.version = version_;
  RightsSaveWait wait(this);
  // A save after the tree or the rights list failed to load is refused by the service.
  const ServiceOutcome r = GroupService(KoneksiUtama(), session()).save(view, in, choices(), loadError_, wait.notice());
  // The wait is ended before the outcome's message can appear.
  wait.end();
  if (!showOutcome(r, this)) return;
  // The code box and version_ take in's values as they stand after the save.
  txtKode->setText(in.kode);
  version_ = in.version;
  PesanSimpan(this);
  accept();  // the browser's list reloads on the change the save announced
}

void frmSetupGroup::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // self turns null if the dialog is deleted while the modal file chooser or the export runs, and
  // nothing touches this after that. An empty file name is a cancelled chooser.
  QPointer<frmSetupGroup> self(this);
  const QString file = FileChooser::saveFile(this, QStringLiteral("Excel Workbook (*.xlsx)"));
  if (!self || file.isEmpty()) return;
  // A failed export returns without the success message.
  if (!ExportListview(ListView1, file, QStringLiteral("Sheet1"), false)) return;
  if (!self) return;
  Messages::information(QStringLiteral("Export sukses!"), this);
}
