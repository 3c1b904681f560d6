/*
 * Builds the three registry editor dialogs. Each constructor lays out labelled boxes with addRow
 * and frame, and caps box lengths to the matching table columns. In mode "edit" it fills the boxes
 * from a fresh read of the record, found by the id in column 1 of the row it was opened on. Any
 * read that fails turns the save button off and reports why, so the dialog can be looked at but
 * not written from. Simpan gathers the boxes into an input struct and hands it, with the mode, to
 * ClientRegistry; saved() then shows the outcome and closes on success. frmDatabase also keeps a
 * ticked server list, and txtJumlah follows how many rows are ticked.
 */
#include "client_db_tools/RegistryEditors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <optional>

#include "client_db_tools/ClientRegistry.h"
#include "client_db_tools/StatusPair.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

namespace {

// Label beside its box (or boxes), one row each.
void addRow(QGridLayout* g, QWidget* parent, const char* labelName, const QString& caption,
            std::initializer_list<QWidget*> boxes) {
  // Each call appends one row after the last used one, so rows appear in call order. Boxes fill
  // columns 1, 2 and on, so the status pair takes two columns.
  const int r = g->rowCount();
  g->addWidget(DialogLook::label(parent, labelName, caption), r, 0);
  int c = 1;
  for (QWidget* w : boxes) g->addWidget(w, r, c++);
}

// Stacks the title, subtitle, grid and button row in that order, at indices 0 to 3. The layout is
// returned so frmDatabase can insert its list before the buttons.
QVBoxLayout* frame(QDialog* d, QLabel* title, QLabel* subtitle, QGridLayout* grid, QPushButton* save,
                   QPushButton* close) {
  auto* v = new QVBoxLayout(d);
  v->addWidget(title);
  v->addWidget(subtitle);
  v->addLayout(grid);
  v->addLayout(DialogLook::buttonRow({save, close}));
  return v;
}

// An editor opened on a listed row shows the record as it is now (never the list's copy): a
// record that could not be read, or one gone since the list was read, leaves the save off.
template <class Input>
std::optional<Input> fresh(QDialog* d, QPushButton* save, const Result<std::optional<Input>>& r) {
  // A failed read turns save off and shows the database error. The caller gets nothing and leaves
  // the boxes empty.
  if (!r) {
    save->setEnabled(false);  // a save would write empty boxes over the stored record
    Messages::dbError(r.error(), d);
    return {};
  }
  if (!*r) {  // gone since the list was read: nothing to save over
    save->setEnabled(false);
    Messages::warning(ServiceOutcome::notFound().message, d);
  }
  // For a record that is gone this returns an empty optional, so the caller fills nothing;
  // otherwise it returns the stored values.
  return *r;
}

// After a save: the message, then close (the browser reloads on the registry's change).
void saved(QDialog* d, const ServiceOutcome& o) {
  // A refused save leaves the dialog open with the user's entries, so they can be corrected and
  // saved again.
  if (!showOutcome(o, d)) return;
  PesanSimpan(d);
  d->accept();
}

}  // namespace

frmSetupBpr::frmSetupBpr(const QString& v, const QStringList& row, QWidget* parent) : QDialog(parent), view(v) {
  setObjectName(QStringLiteral("frmSetupBpr"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("SETUP LEMBAGA"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup BPR / Client"));
  txtUrut = Kit::greyBox(this, "txtUrut");
  txtIp = Kit::box(this, "txtIp");
  txtNama = Kit::box(this, "txtNama");
  txtKota = Kit::box(this, "txtKota");
  StatusPair::build(this, &txtKdStatus, &cboStatus);
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  auto* g = new QGridLayout;
  addRow(g, this, "Label1", QStringLiteral("No. Urut"), {txtUrut});
  addRow(g, this, "Label2", QStringLiteral("Ip Address"), {txtIp});
  addRow(g, this, "Label3", QStringLiteral("Nama Bank"), {txtNama});
  addRow(g, this, "Label4", QStringLiteral("Kota"), {txtKota});
  addRow(g, this, "Label5", QStringLiteral("Status"), {txtKdStatus, cboStatus});
  frame(this, lblJudul, lblSubJudul, g, cmdSimpan, cmdKeluar);
  DialogLook::fixSize(this, 6000, 3600);
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_bpr_master"),
                          {{txtIp, "server_ip"}, {txtNama, "server_nama"}, {txtKota, "server_kota"}});
  // Only "edit" loads. Any other mode, such as "tambah", starts with empty boxes and an empty id.
  if (view == QLatin1String("edit")) {
    // The id is shown even when the read below fails, so the user sees which record could not be
    // loaded.
    txtUrut->setText(row.value(1));
    if (const auto r = fresh(this, cmdSimpan, ClientRegistry::loadServer(KoneksiUtama(), row.value(1)))) {
      txtIp->setText(r->ip);
      txtNama->setText(r->nama);
      txtKota->setText(r->kota);
      txtKdStatus->setText(r->status);
    }
  }
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupBpr::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetupBpr::Simpan() {
  // Aggregate initialisation is positional, so the box order must match the field order of
  // ServerInput: id, ip, name, city, status code.
  const ClientRegistry::ServerInput in{txtUrut->text(), txtIp->text(), txtNama->text(), txtKota->text(),
                                       txtKdStatus->text()};
  saved(this, ClientRegistry::saveServer(KoneksiUtama(), view, in));
}

frmSetupAplikasi::frmSetupAplikasi(const QString& v, const QStringList& row, QWidget* parent)
    : QDialog(parent), view(v) {
  setObjectName(QStringLiteral("frmSetupAplikasi"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("SETUP APLIKASI"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup aplikasi"));
  txtUrut = Kit::greyBox(this, "txtUrut");
  txtNama = Kit::box(this, "txtNama");
  txtKeterangan = Kit::box(this, "txtKeterangan");
  StatusPair::build(this, &txtKdStatus, &cboStatus);
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  auto* g = new QGridLayout;
  addRow(g, this, "Label1", QStringLiteral("No. Urut"), {txtUrut});
  addRow(g, this, "Label2", QStringLiteral("Nama Aplikasi"), {txtNama});
  addRow(g, this, "Label3", QStringLiteral("Keterangan"), {txtKeterangan});
  addRow(g, this, "Label5", QStringLiteral("Status"), {txtKdStatus, cboStatus});
  frame(this, lblJudul, lblSubJudul, g, cmdSimpan, cmdKeluar);
  DialogLook::fixSize(this, 6000, 3200);
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_aplikasi_master"),
                          {{txtNama, "aplikasi_nama"}, {txtKeterangan, "aplikasi_keterangan"}});
  if (view == QLatin1String("edit")) {
    txtUrut->setText(row.value(1));
    if (const auto r = fresh(this, cmdSimpan, ClientRegistry::loadApplication(KoneksiUtama(), row.value(1)))) {
      txtNama->setText(r->nama);
      txtKeterangan->setText(r->keterangan);
      txtKdStatus->setText(r->status);
    }
  }
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupAplikasi::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

// As with ServerInput, the fields are positional: id, name, description, status code.
void frmSetupAplikasi::Simpan() {
  const ClientRegistry::ApplicationInput in{txtUrut->text(), txtNama->text(), txtKeterangan->text(),
                                            txtKdStatus->text()};
  saved(this, ClientRegistry::saveApplication(KoneksiUtama(), view, in));
}

frmDatabase::frmDatabase(const QString& v, const QStringList& row, QWidget* parent) : QDialog(parent), view(v) {
  setObjectName(QStringLiteral("frmDatabase"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("DATA DATABASE"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup database"));
  txtUrut = Kit::greyBox(this, "txtUrut");
  txtNama = Kit::box(this, "txtNama");
  txtUser = Kit::box(this, "txtUser");
  txtPassword = Kit::box(this, "txtPassword");
  // The password is masked only on screen; the text is still read from and saved through this box.
  txtPassword->setEchoMode(QLineEdit::Password);
  txtKeterangan = Kit::box(this, "txtKeterangan");
  StatusPair::build(this, &txtKdStatus, &cboStatus);
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  // Starts at zero so a new definition with no ticks shows a count before any change.
  txtJumlah->setText(QStringLiteral("0"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  auto* g = new QGridLayout;
  addRow(g, this, "Label1", QStringLiteral("Reg. ID"), {txtUrut});
  addRow(g, this, "Label2", QStringLiteral("Nama Database"), {txtNama});
  addRow(g, this, "Label3", QStringLiteral("User DB"), {txtUser});
  addRow(g, this, "Label4", QStringLiteral("Password DB"), {txtPassword});
  addRow(g, this, "Label5", QStringLiteral("Keterangan"), {txtKeterangan});
  addRow(g, this, "Label6", QStringLiteral("Status"), {txtKdStatus, cboStatus});
  addRow(g, this, "Label7", QStringLiteral("Jumlah"), {txtJumlah});
  auto* v1 = frame(this, lblJudul, lblSubJudul, g, cmdSimpan, cmdKeluar);
  // Index 3 puts the server list between the grid and the button row. Stretch 1 lets it take the
  // height the fixed size leaves.
  v1->insertWidget(3, ListView1, 1);
  DialogLook::fixSize(this, 7500, 7200);
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_database_master"),
                          {{txtNama, "database_nama"},
                           {txtUser, "database_user"},
                           {txtPassword, "database_password"},
                           {txtKeterangan, "database_keterangan"}});
  // Columns and checkboxes must exist before Form_Load fills the rows. The dataChanged link is
  // also made before any tick is set, so every tick change recounts.
  TabelBpr();
  connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, [this] { HitungCek(); });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmDatabase::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  Form_Load(row);
}

void frmDatabase::Form_Load(const QStringList& row) {
  // DataBpr runs in every mode. If it failed it has already turned save off, and an edit then
  // stops before reading links it could not show.
  DataBpr();
  if (view != QLatin1String("edit") || !cmdSimpan->isEnabled()) return;
  txtUrut->setText(row.value(1));
  // Ticks first, then the count, so txtJumlah matches the links as stored. For example, a
  // definition linked to servers 2 and 5 shows 2.
  CekBPR();
  HitungCek();
  if (!cmdSimpan->isEnabled()) return;  // the ticks failed to read (said already)
  // the definition as it is now, never the list's copy of it
  const auto r = fresh(this, cmdSimpan, ClientRegistry::loadDatabase(KoneksiUtama(), txtUrut->text()));
  // Empty when the read failed or the record is gone; fresh has already turned save off and told
  // the user.
  if (!r) return;
  txtNama->setText(r->nama);
  txtKeterangan->setText(r->keterangan);
  txtKdStatus->setText(r->status);
  // the login comes from the definition itself, never from a list cell
  const Result<ClientRegistry::DatabaseLogin> login = ClientRegistry::databaseLogin(KoneksiUtama(), txtUrut->text());
  if (!login) {
    cmdSimpan->setEnabled(false);  // a save would write empty boxes over the stored login
    Messages::dbError(login.error(), this);
    return;
  }
  txtUser->setText(login->user);
  txtPassword->setText(login->password);
}

void frmDatabase::TabelBpr() {
  // Column 1 holds the server id that CekBPR matches and Simpan sends. Its width of 1 keeps it
  // nearly out of sight.
  ListView1->setColumns({{QStringLiteral("v"), 300, Qt::AlignLeft},
                         {QStringLiteral("No."), 1, Qt::AlignLeft},
                         {QStringLiteral("IP Address"), 1200, Qt::AlignLeft},
                         {QStringLiteral("Nama Bank"), 3500, Qt::AlignLeft}});
  ListView1->setCheckboxes(true);
}

// A list or its ticks that failed to read would save the definition's links wrong: the form
// shows the server's text and saves nothing.
void frmDatabase::DataBpr() {
  Result<std::vector<QStringList>> rows = ClientRegistry::activeServers(KoneksiUtama());
  // On failure the list is cleared rather than left with old rows, so no tick can be saved against
  // a list that was not read.
  ListView1->setRows(rows ? std::move(*rows) : std::vector<QStringList>{});
  if (rows) return;
  cmdSimpan->setEnabled(false);
  Messages::dbError(rows.error(), this);
}

void frmDatabase::CekBPR() {
  const Result<QStringList> links = ClientRegistry::linkedServers(KoneksiUtama(), txtUrut->text());
  if (!links) {
    cmdSimpan->setEnabled(false);
    Messages::dbError(links.error(), this);
    return;
  }
  // A set gives each row's lookup constant time. Rows are only ticked here, never unticked, so
  // this relies on a freshly filled list. For example, links {"2","5"} tick the rows whose column
  // 1 reads 2 or 5.
  const QSet<QString> linked(links->begin(), links->end());
  for (int r = 0; r < ListView1->rowCount(); ++r)
    if (linked.contains(ListView1->cell(r, 1))) ListView1->setChecked(r, true);
}

void frmDatabase::HitungCek() {
  // Counts every ticked row from scratch on each change, so the number cannot drift from the list.
  int n = 0;
  for (int r = 0; r < ListView1->rowCount(); ++r)
    if (ListView1->isChecked(r)) ++n;
  txtJumlah->setText(QString::number(n));
}

void frmDatabase::Simpan() {
  ClientRegistry::DatabaseInput in{txtUrut->text(),
                                   txtNama->text(),
                                   txtUser->text(),
                                   txtPassword->text(),
                                   txtKeterangan->text(),
                                   txtKdStatus->text(),
                                   {}};
  // The ids of the ticked rows become the definition's server links; no tick at all gives an empty
  // list.
  for (int r = 0; r < ListView1->rowCount(); ++r)
    if (ListView1->isChecked(r)) in.serverIds << ListView1->cell(r, 1);
  saved(this, ClientRegistry::saveDatabase(KoneksiUtama(), view, in));
}
