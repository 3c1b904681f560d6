// The editors of the institution's own records: offices, the institution record, channels.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/OrgService.h"
#include "admin/frmSetupChannel.h"
#include "admin/frmSetupKantor.h"
#include "admin/frmSetupLembaga.h"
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

namespace {

// Caption and box rows of a small editor, then its buttons.
void layOut(QDialog* d, QLabel* title, QLabel* subtitle,
            std::initializer_list<std::tuple<const char*, const char*, QLineEdit*>> rows,
            std::initializer_list<QWidget*> buttons, QWidget* list = nullptr) {
  // Column 0 gets a caption label named by the tuple's first element and column 1 gets its box.
  // Because r advances once per tuple, the rows keep the order of the list.
  auto* g = new QGridLayout;
  int r = 0;
  for (auto [name, caption, w] : rows) {
    g->addWidget(DialogLook::label(d, name, QString::fromUtf8(caption)), r, 0);
    g->addWidget(w, r++, 1);
  }
  // Passing d makes this the dialog's top-level layout. The two captions, the grid, the optional
  // list and the button row are then stacked in that order.
  auto* v = new QVBoxLayout(d);
  v->addWidget(title);
  v->addWidget(subtitle);
  v->addLayout(g);
  // With stretch factor 1, the list takes any extra height when the dialog grows. Editors without
  // a list add nothing here.
  if (list) v->addWidget(list, 1);
  v->addLayout(DialogLook::buttonRow(buttons));
}

}  // namespace

// ---- offices

frmSetupKantor::frmSetupKantor(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupKantor"));
  // All three editors in this file start from the same fixed dialog look.
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP KANTOR"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup kantor"));
  // The code box is locked. In add mode it starts empty, and Simpan writes back the code that the
  // save left in its input.
  txtKode = lockedBox(this, "txtKode");
  txtNama = Kit::box(this, "txtNama");
  txtAlamat = Kit::box(this, "txtAlamat");
  txtKota = Kit::box(this, "txtKota");
  txtTelpon = Kit::box(this, "txtTelpon");
  txtFax = Kit::box(this, "txtFax");
  txtEmail = Kit::box(this, "txtEmail");
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  // Ties each editable box to its column in data_kantor_master through BoxLength. The locked code
  // box is not in the list.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_kantor_master"),
                          {{txtNama, "kantor_nama"},
                           {txtAlamat, "kantor_alamat"},
                           {txtKota, "kantor_kota"},
                           {txtTelpon, "kantor_telpon"},
                           {txtFax, "kantor_fax"},
                           {txtEmail, "kantor_email"}});
  layOut(this, lblJudul, lblSubJudul,
         {{"lblKode", "Kode Kantor", txtKode},
          {"lblNama", "Nama Kantor", txtNama},
          {"lblAlamat", "Alamat", txtAlamat},
          {"lblKota", "Kota", txtKota},
          {"lblTelpon", "No. Telpon", txtTelpon},
          {"lblFax", "No. Fax", txtFax},
          {"lblEmail", "Email", txtEmail}},
         {cmdSimpan, cmdKeluar});
  // The size hint sets the height, and the width is at least 520. For example, a hint of 430×300
  // becomes a fixed 520×300.
  setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupKantor::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetupKantor::Form_Load() {
  // In add mode ("tambah") nothing is read and the boxes start empty. Any other view loads the
  // office whose code is cell 1 of the opener's row.
  if (view == QLatin1String("tambah")) return;
  txtKode->setText(openerRow.value(1));
  // The read has three outcomes: an error, an empty optional when no office has that code, or the
  // office itself.
  const auto r = OrgService(KoneksiUtama()).loadOffice(txtKode->text());
  if (!r) {  // the boxes stay empty, and no save may write them over the stored office
    // A non-null loadError_ is what makes Simpan refuse later.
    loadError_ = r.error();
    Messages::dbError(r.error(), this);
    return;
  }
  if (!*r) return;  // an office gone: the save says so
  const OfficeInput& o = **r;
  // The version is kept so saveOffice can detect a change since this read. It stays null when
  // nothing was loaded.
  version_ = o.version;
  using Kit::showValue;
  showValue(txtNama, o.nama);
  showValue(txtAlamat, o.alamat);
  showValue(txtKota, o.kota);
  showValue(txtTelpon, o.telpon);
  showValue(txtFax, o.fax);
  showValue(txtEmail, o.email);
}

void frmSetupKantor::Simpan() {
  // A failed read would otherwise let the empty boxes be saved over the stored office, so the same
  // server text is shown again instead.
  if (!loadError_.isNull()) {
    Messages::dbError(loadError_, this);
    return;
  }
  // The brace order follows OfficeInput's member order, with the read version last.
  OfficeInput in{txtKode->text(),   txtNama->text(), txtAlamat->text(), txtKota->text(),
                 txtTelpon->text(), txtFax->text(),  txtEmail->text(),  version_};
  // The view goes with the input so the save can tell adding from editing. If showOutcome reports
  // a refusal or failure, the dialog stays open with the boxes as typed.
  if (!showOutcome(OrgService(KoneksiUtama()).saveOffice(view, in), this)) return;
  // After a successful save, the version and code are read back from in. This way a new office
  // shows the code the save left there.
  version_ = in.version;
  txtKode->setText(in.kode);
  PesanSimpan(this);
  accept();
}

// ---- the institution record

frmSetupLembaga::frmSetupLembaga(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupLembaga"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP LEMBAGA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup lembaga"));
  txtNama = Kit::box(this, "txtNama");
  txtAlamat = Kit::box(this, "txtAlamat");
  txtKota = Kit::box(this, "txtKota");
  txtTelpon = Kit::box(this, "txtTelpon");
  txtFax = Kit::box(this, "txtFax");
  txtEmail = Kit::box(this, "txtEmail");
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("set_lembaga"),
                          {{txtNama, "lembaga_nama"},
                           {txtAlamat, "lembaga_alamat"},
                           {txtKota, "lembaga_kota"},
                           {txtTelpon, "lembaga_telpon"},
                           {txtFax, "lembaga_fax"},
                           {txtEmail, "lembaga_email"}});
  layOut(this, lblJudul, lblSubJudul,
         {{"lblNama", "Nama Lembaga", txtNama},
          {"lblAlamat", "Alamat", txtAlamat},
          {"lblKota", "Kota", txtKota},
          {"lblTelpon", "No. Telpon", txtTelpon},
          {"lblFax", "No. Fax", txtFax},
          {"lblEmail", "Email", txtEmail}},
         {cmdSimpan, cmdKeluar});
  setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupLembaga::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

// There is no view and no opener row here: loadInstitution takes no key.
void frmSetupLembaga::Form_Load() {
  const auto r = OrgService(KoneksiUtama()).loadInstitution();
  if (!r) {  // the boxes stay empty, and no save may write them over the stored record
    loadError_ = r.error();
    Messages::dbError(r.error(), this);
    return;
  }
  using Kit::showValue;
  // The read yields the record directly rather than an optional, so there is no "gone" case to
  // handle.
  showValue(txtNama, r->nama);
  showValue(txtAlamat, r->alamat);
  showValue(txtKota, r->kota);
  showValue(txtTelpon, r->telpon);
  showValue(txtFax, r->fax);
  showValue(txtEmail, r->email);
}

void frmSetupLembaga::Simpan() {
  // Saving after a failed read would overwrite the stored record with empty boxes.
  if (!loadError_.isNull()) {
    Messages::dbError(loadError_, this);
    return;
  }
  // No version is sent, unlike the office and channel saves.
  const InstitutionInput in{txtNama->text(),   txtAlamat->text(), txtKota->text(),
                            txtTelpon->text(), txtFax->text(),    txtEmail->text()};
  if (!showOutcome(OrgService(KoneksiUtama()).saveInstitution(in), this)) return;
  PesanSimpan(this);
  accept();
}

// ---- channels

frmSetupChannel::frmSetupChannel(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSetupChannel"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("SETUP LEMBAGA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup BPR / Client"));
  // The code box is locked. loadRow fills it, and Bersih empties it for a new channel.
  txtKode = lockedBox(this, "txtKode");
  txtNama = Kit::box(this, "txtNama");
  // The locked count box shows how many rows the list holds after each reload.
  txtJumlah = lockedBox(this, "txtJumlah");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdTambah = button(this, "cmdTambah", QStringLiteral("Tambah"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  // Only the name box is tied to a column of set_channel.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("set_channel"), {{txtNama, "channel_nama"}});
  layOut(this, lblJudul, lblSubJudul,
         {{"lblKode", "Kode", txtKode}, {"lblNama", "Nama Channel", txtNama}, {"lblJumlah", "Jumlah", txtJumlah}},
         {cmdTambah, cmdSimpan, cmdKeluar}, ListView1);
  // A plain resize, not a fixed size, so the list can grow with the window.
  resize(QSize(560, 520));
  // A new channel: the form clears and the clerk types its name (its code is the server's).
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    Bersih();
    txtNama->setFocus(Qt::OtherFocusReason);
  });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupChannel::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // A double-click reads the chosen channel fresh from the server into the boxes.
  connect(ListView1, &QAbstractItemView::doubleClicked, this, &frmSetupChannel::loadRow);
}

void frmSetupChannel::Form_Load() {
  // Column 0 is empty and has zero width. The code sits in column 1, which loadRow reads.
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 800, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 4000, Qt::AlignLeft}});
  DataChannel();
}

void frmSetupChannel::DataChannel() {
  BusyCursor busy;
  const auto rows = OrgService(KoneksiUtama()).channels();
  std::vector<QStringList> cells;
  // On a failed read, cells stays empty. setRows then clears the old rows and the count shows 0.
  if (rows) cells.assign(rows->begin(), rows->end());
  ListView1->setRows(std::move(cells));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!rows) {  // the list stays empty and says why
    // The busy cursor ends before the message box, so the box is not shown under it.
    busy.end();
    Messages::dbError(rows.error(), this);
  }
}

void frmSetupChannel::Bersih() {
  txtKode->clear();
  txtNama->clear();
  // Clearing the version together with the code turns the next save into an add.
  version_ = QString();
}

void frmSetupChannel::loadRow() {
  const int row = listRowToEdit(ListView1, this);
  // A negative row means there is nothing to load.
  if (row < 0) return;
  // The channel as it is now, not the list's copy of it.
  const auto read = OrgService(KoneksiUtama()).channel(ListView1->cell(row, 1));
  // When freshRecord returns null, nothing is loaded. The lambda lets it reload the list through
  // DataChannel.
  const auto* rec = freshRecord(read, this, [this] { DataChannel(); });
  if (!rec) return;
  txtKode->setText(rec->kode);
  txtNama->setText(rec->nama);
  version_ = rec->version;
}

void frmSetupChannel::Simpan() {
  // An empty code means a new channel, so no version is sent even if version_ still holds one from
  // an earlier load.
  ChannelInput in{txtKode->text(), txtNama->text(), txtKode->text().isEmpty() ? QString() : version_};
  if (!showOutcome(OrgService(KoneksiUtama()).saveChannel(in), this)) return;
  PesanSimpan(this);
  // Unlike the office editor, this dialog stays open. The list reloads and the form clears for the
  // next entry.
  DataChannel();
  Bersih();
}
