/*
 * Edits one desktop user. Form_Load fills the three pickers and the login-history list, and in
 * edit mode it first loads the user named by the opener's row. LoadData records either the
 * server's error or the version it read, and both Simpan and Reset check that before writing.
 * Simpan builds a UserInput through input() from the boxes and the codes chosen in each
 * PickerPair. It then saves under a RightsSaveWait notice, writes the cleaned texts back and
 * closes on success. Reset checks the id, asks for confirmation and resets the user with the
 * password from the current settings.
 */
#include "admin/frmSetupPengguna.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/RightsSaveWait.h"
#include "core/AppSettings.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"

namespace {

// This editor shows its refusals as information boxes; a missing row and a server failure are
// warnings as everywhere.
bool showUserOutcome(const ServiceOutcome& r, QWidget* form) {
  // Only refusals use the information box here. A missing row or a server failure goes to
  // showOutcome as in every other editor.
  if (r.kind != ServiceOutcome::Refused) return showOutcome(r, form);
  Messages::information(r.message, form);
  // r.focus is an object name such as "txtLogin", which is why the constructor names every widget.
  // An unknown name moves no focus.
  if (!r.focus.isEmpty())
    if (auto* w = form->findChild<QWidget*>(r.focus)) w->setFocus();
  // Every refusal returns false, so the caller stops.
  return false;
}

QString chosen(QComboBox* c) {
  PickerPair* pair = PickerPair::of(c);
  // A combo never bound by PickerPair yields a null code.
  return pair ? pair->chosenCode() : QString();
}

}  // namespace

frmSetupPengguna::frmSetupPengguna(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  using Kit::box;
  using Kit::combo;
  setObjectName(QStringLiteral("frmSetupPengguna"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM SETUP PENGGUNA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup pengguna sistem"));
  // The id box is locked. It is filled from the opener's row, or from the save's input after an
  // add.
  txtNo = lockedBox(this, "txtNo");
  txtLogin = box(this, "txtLogin");
  txtPassword = maskedBox(this, "txtPassword");
  txtKdLevel = box(this, "txtKdLevel");
  cboLevel = combo(this, "cboLevel");
  txtKdKantor = box(this, "txtKdKantor");
  cboKantor = combo(this, "cboKantor");
  txtNama = box(this, "txtNama");
  txtKdStatus = box(this, "txtKdStatus");
  cboStatus = combo(this, "cboStatus");
  txtRegDate = lockedBox(this, "txtRegDate");
  txtRegAlias = lockedBox(this, "txtRegAlias");
  txtUpdDate = lockedBox(this, "txtUpdDate");
  txtUpdAlias = lockedBox(this, "txtUpdAlias");
  txtExpired = lockedBox(this, "txtExpired");
  txtLastLogin = lockedBox(this, "txtLastLogin");
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdReset = button(this, "cmdReset", QStringLiteral("Reset "));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_pengguna_alias"),
                          {{txtKdLevel, "user_group"}, {txtKdKantor, "user_kantor"}, {txtNama, "user_nama"}});
  // Login and password are not in fitToColumns. Each gets a fixed limit of 30, matching the
  // "Maksimal 30 Karakter" notes beside them.
  BoxLength::limit(txtLogin, 30);
  BoxLength::limit(txtPassword, 30);
  // Each code box is 55 wide next to its picker, which is at least 220 wide. bind pairs them so
  // chosen() can read the code later.
  for (auto [code, list] : {std::pair{txtKdLevel, cboLevel}, {txtKdKantor, cboKantor}, {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(55);
    list->setMinimumWidth(220);
    PickerPair::bind(list, code);
  }
  // Puts a code box and its picker on one row. The picker takes the stretch, and zero margins keep
  // the row level with plain boxes.
  auto pair = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b, 1);
    return h;
  };
  auto* g = new QGridLayout;
  int r = 0;
  // The optional note goes in column 2, beside the box.
  auto row = [&](const char* name, const QString& caption, QWidget* w, QWidget* note = nullptr) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r, 1);
    if (note) g->addWidget(note, r, 2);
    ++r;
  };
  auto rowL = [&](const char* name, const QString& caption, QLayout* l) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addLayout(l, r++, 1);
  };
  row("lblNo", QStringLiteral("ID-Pengguna"), txtNo);
  row("lblLogin", QStringLiteral("User Login"), txtLogin,
      label(this, "lblMaksLogin", QStringLiteral("Maksimal 30 Karakter")));
  row("lblPassword", QStringLiteral("User Password"), txtPassword,
      label(this, "lblMaksPassword", QStringLiteral("Maksimal 30 Karakter")));
  rowL("lblLevel", QStringLiteral("Level"), pair(txtKdLevel, cboLevel));
  rowL("lblKantor", QStringLiteral("Kantor"), pair(txtKdKantor, cboKantor));
  row("lblNama", QStringLiteral("Nama Lengkap"), txtNama);
  rowL("lblStatus", QStringLiteral("Status User"), pair(txtKdStatus, cboStatus));
  row("lblRegDate", QStringLiteral("Reg. Date"), txtRegDate);
  row("lblRegAlias", QStringLiteral("Reg. Alias"), txtRegAlias);
  row("lblUpdDate", QStringLiteral("Update Date"), txtUpdDate);
  row("lblUpdAlias", QStringLiteral("Update Alias"), txtUpdAlias);
  row("lblExpired", QStringLiteral("Expired Date"), txtExpired);
  row("lblLastLogin", QStringLiteral("Last Login"), txtLastLogin);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(buttonRow({cmdSimpan, cmdReset, cmdKeluar}));
  resize(QSize(640, 640));
  // Tab: the boxes, the list, then the buttons (the list is made after them)
  WindowKeys::readingTabOrder(this);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupPengguna::Simpan);
  connect(cmdReset, &QPushButton::clicked, this, &frmSetupPengguna::Reset);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetupPengguna::Form_Load() {
  // The pickers are filled before LoadData, so the stored codes are written next to filled lists.
  IsiComboGroup(cboLevel);
  IsiComboKantor(cboKantor);
  IsiComboStatus(cboStatus);
  // TabelLogLogin: a hidden empty first column, then the history's columns (hidden ones filled).
  const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter;
  ListView1->setColumns({{QString(), 0, L},
                         {QStringLiteral("Tanggal"), 1200, C},
                         {QStringLiteral("Time"), 2000, C},
                         {QStringLiteral("Jenis"), 800, C},
                         {QStringLiteral("Alias"), 0, L},
                         {QStringLiteral("Level"), 0, L},
                         {QStringLiteral("Kantor"), 0, L},
                         {QStringLiteral("IP Address"), 1600, L},
                         {QStringLiteral("Mac Address"), 1800, L},
                         {QStringLiteral("Hostname"), 1800, L},
                         {QStringLiteral("Version"), 1000, L}});
  // Only "edit" reads a user. Any other view leaves the boxes empty for an add.
  if (view == QLatin1String("edit")) {
    txtNo->setText(openerRow.value(1));
    LoadData();
  }
  // The history is read for the login in txtLogin, so it must run after LoadData. In add mode the
  // login is still empty.
  DataLogLogin();
}

void frmSetupPengguna::LoadData() {
  UserService svc(KoneksiUtama(), session());
  const Result<std::optional<UserRecord>> r = svc.load(txtNo->text());
  if (!r) {  // the boxes stay as they are, and no save may write them over the stored user
    loadError_ = r.error();
    Messages::dbError(r.error(), this);
    return;
  }
  if (*r) {  // a user gone: the save says so
    showRecord(**r);
    // The version is set only when the user was found. Otherwise it stays null.
    version_ = (*r)->input.version;
  }
}

void frmSetupPengguna::showRecord(const UserRecord& r) {
  using Kit::showValue;
  showValue(txtLogin, r.input.alias);
  showValue(txtKdLevel, r.input.group);
  showValue(txtKdKantor, r.input.kantor);
  showValue(txtNama, r.input.nama);
  showValue(txtKdStatus, r.input.status);
  showValue(txtRegDate, r.regDate);
  showValue(txtRegAlias, r.regAlias);
  showValue(txtUpdDate, r.updDate);
  showValue(txtUpdAlias, r.updAlias);
  showValue(txtExpired, r.expired);
  showValue(txtLastLogin, r.lastLogin);
  // This runs after the code boxes hold the stored codes, so each PickerPair is marked with the
  // codes just read.
  for (QComboBox* c : {cboLevel, cboKantor, cboStatus})
    if (PickerPair* p = PickerPair::of(c)) p->markStored();
}

void frmSetupPengguna::DataLogLogin() {
  UserService svc(KoneksiUtama(), session());
  QString error;
  // refill is given a reader function. A failure is reported into error by reference, and an empty
  // PackedRows is returned so the list simply clears. The login is captured by value at the moment
  // of the call.
  ListView1->refill([&svc, &error, alias = txtLogin->text()] {
    const Result<PackedRowsPtr> rows = svc.loginHistory(alias);
    if (!rows) error = rows.error();
    return rows ? *rows : std::make_shared<const PackedRows>();
  });
  // A null error means the read succeeded.
  if (!error.isNull()) Messages::dbError(error, this);  // the list stays empty and says why
}

UserInput frmSetupPengguna::input() const {
  UserInput in;
  in.id = txtNo->text();
  in.alias = txtLogin->text();
  in.password = txtPassword->text();
  // The saved codes come from each PickerPair, not from the combos' texts.
  in.group = chosen(cboLevel);
  in.kantor = chosen(cboKantor);
  in.nama = txtNama->text();
  in.status = chosen(cboStatus);
  // Only an edit sends the version, so an add always goes without one.
  if (view == QLatin1String("edit")) in.version = version_;
  return in;
}

void frmSetupPengguna::Simpan() {
  if (!loadError_.isNull()) {
    Messages::dbError(loadError_, this);
    return;
  }
  UserService svc(KoneksiUtama(), session());
  UserInput in = input();
  RightsSaveWait wait(this);
  // in is not const: the save may rewrite its fields, and the lines below compare them with the
  // boxes.
  const ServiceOutcome r = svc.save(view, in, wait.notice());
  wait.end();
  // The cleaned texts go back into their boxes, as the save saw them (a refusal by the first
  // checks leaves them as typed).
  if (in.nama != txtNama->text()) txtNama->setText(in.nama);
  if (in.alias != txtLogin->text()) txtLogin->setText(in.alias);
  if (in.password != txtPassword->text()) txtPassword->setText(in.password);
  if (!showUserOutcome(r, this)) return;
  // The id is read back from in, so a new user shows the id the save left there.
  txtNo->setText(in.id);
  version_ = in.version;
  PesanSimpan(this);
  accept();  // the browser's list reloads on the change the save announced
}

void frmSetupPengguna::Reset() {
  // checkReset looks at the id alone and runs before the load check and the question.
  if (!showOutcome(UserService::checkReset(txtNo->text()), this)) return;
  if (!loadError_.isNull()) {  // the log row would name the user from empty boxes
    Messages::dbError(loadError_, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan mereset data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  UserService svc(KoneksiUtama(), session());
  // The reset takes the id, the login, the office code and the reset password from the current
  // AppSettings.
  if (!showOutcome(
          svc.reset(txtNo->text(), txtLogin->text(), txtKdKantor->text(), AppSettings::current().resetPassword), this))
    return;
  Messages::information(QStringLiteral("Reset sukses"), this);
  accept();
}
