/*
 * Edits one mobile-application user tied to a student. The student code box drives the locked
 * login box, and the student picker drives the locked name box. Form_Load fills the student and
 * status pickers. In edit mode it also loads the user and then locks the student choice. LoadData
 * records either the server's error or the version read, and Simpan and Reset both check it before
 * writing. Reset hands the id and login to MobileUserService after a confirmation.
 */
#include "admin/frmSetupPenggunaMobile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"

frmSetupPenggunaMobile::frmSetupPenggunaMobile(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  using Kit::box;
  setObjectName(QStringLiteral("frmSetupPenggunaMobile"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM SETUP PENGGUNA MOBILE"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup pengguna aplikasi mobile"));
  txtID = lockedBox(this, "txtID");
  txtKdStambuk = box(this, "txtKdStambuk");
  cboStambuk = Kit::combo(this, "cboStambuk");
  txtLogin = lockedBox(this, "txtLogin");
  txtPassword = maskedBox(this, "txtPassword");
  txtNama = lockedBox(this, "txtNama");
  txtKdStatus = box(this, "txtKdStatus");
  cboStatus = Kit::combo(this, "cboStatus");
  txtRegDate = lockedBox(this, "txtRegDate");
  txtRegAlias = lockedBox(this, "txtRegAlias");
  txtUpdDate = lockedBox(this, "txtUpdDate");
  txtUpdAlias = lockedBox(this, "txtUpdAlias");
  txtExpired = lockedBox(this, "txtExpired");
  txtLastLogin = lockedBox(this, "txtLastLogin");
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdReset = button(this, "cmdReset", QStringLiteral("Reset "));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  BoxLength::limit(txtLogin, 30);
  BoxLength::limit(txtPassword, 30);
  BoxLength::limit(txtKdStambuk, 30);  // the student number becomes the login
  // Each code box is 90 wide, and its picker is at least 260 wide. bind pairs them so the status
  // code can be read later through PickerPair.
  for (auto [code, list] : {std::pair{txtKdStambuk, cboStambuk}, {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(90);
    list->setMinimumWidth(260);
    PickerPair::bind(list, code);
  }
  // The login is the student number; the name is the chosen student's, also after every change
  // of the status.
  connect(txtKdStambuk, &QLineEdit::textChanged, this, [this](const QString& t) { txtLogin->setText(t); });
  connect(cboStambuk, &QComboBox::currentIndexChanged, this, [this] { txtNama->setText(studentName()); });
  connect(txtKdStatus, &QLineEdit::textChanged, this, [this] { txtNama->setText(studentName()); });

  auto pair = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b, 1);
    return h;
  };
  auto* g = new QGridLayout;
  int r = 0;
  auto row = [&](const char* name, const QString& caption, QWidget* w) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r++, 1);
  };
  auto rowL = [&](const char* name, const QString& caption, QLayout* l) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addLayout(l, r++, 1);
  };
  row("lblID", QStringLiteral("ID-Pengguna"), txtID);
  rowL("lblStambuk", QStringLiteral("No Stambuk"), pair(txtKdStambuk, cboStambuk));
  row("lblLogin", QStringLiteral("User Login"), txtLogin);
  row("lblPassword", QStringLiteral("User Password"), txtPassword);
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
  v->addLayout(buttonRow({cmdSimpan, cmdReset, cmdKeluar}));
  // The size hint decides the height, with a minimum width of 560, and the dialog cannot be
  // resized.
  setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupPenggunaMobile::Simpan);
  connect(cmdReset, &QPushButton::clicked, this, &frmSetupPenggunaMobile::Reset);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmSetupPenggunaMobile::studentName() const {
  // With no student selected, the name is null. Otherwise it is the ":"-separated part that
  // AmbilBagian picks at position 2.
  return cboStambuk->currentIndex() < 0 ? QString() : AmbilBagian(cboStambuk->currentText(), QStringLiteral(":"), 2);
}

void frmSetupPenggunaMobile::Form_Load() {
  IsiComboNasabah(cboStambuk);
  IsiComboStatus(cboStatus);
  // Any view other than "edit" stops here, leaving an empty form for an add.
  if (view != QLatin1String("edit")) return;
  txtID->setText(openerRow.value(1));
  LoadData();
  // Once loaded, the student code and picker are locked, so the login they drive keeps its stored
  // value.
  Kit::setEditable(txtKdStambuk, false);
  cboStambuk->setEnabled(false);
}

void frmSetupPenggunaMobile::LoadData() {
  const Result<std::optional<MobileUserRecord>> r = MobileUserService(KoneksiUtama(), session()).load(txtID->text());
  if (!r) {  // the boxes stay as they are, and no save may write them over the stored user
    loadError_ = r.error();
    Messages::dbError(r.error(), this);
    return;
  }
  if (!*r) return;  // a user gone: the save says so
  const MobileUserRecord& m = **r;
  version_ = m.input.version;
  using Kit::showValue;
  showValue(txtKdStambuk, m.input.stambuk);
  showValue(txtLogin, m.input.login);
  showValue(txtNama, m.input.nama);
  showValue(txtKdStatus, m.input.status);
  showValue(txtRegDate, m.regDate);
  showValue(txtRegAlias, m.regAlias);
  showValue(txtUpdDate, m.updDate);
  showValue(txtUpdAlias, m.updAlias);
  showValue(txtExpired, m.expired);
  showValue(txtLastLogin, m.lastLogin);
  // Only the status picker is marked, since the student picker is locked in edit mode.
  if (PickerPair* p = PickerPair::of(cboStatus)) p->markStored();
}

MobileUserInput frmSetupPenggunaMobile::input() const {
  MobileUserInput in;
  in.id = txtID->text();
  in.stambuk = txtKdStambuk->text();
  in.login = txtLogin->text();
  in.password = txtPassword->text();
  in.nama = txtNama->text();
  // A stored status the list does not offer is written back as it is.
  PickerPair* p = PickerPair::of(cboStatus);
  in.status = p ? p->chosenCode() : QString();
  // The version goes only with an id. A new user is saved without one.
  if (!in.id.isEmpty()) in.version = version_;
  return in;
}

void frmSetupPenggunaMobile::Simpan() {
  if (!loadError_.isNull()) {
    Messages::dbError(loadError_, this);
    return;
  }
  MobileUserInput in = input();
  if (!showOutcome(MobileUserService(KoneksiUtama(), session()).save(in), this)) return;
  // After a successful save, the id and version are read back from in, so a new user shows the id
  // the save left there.
  txtID->setText(in.id);
  version_ = in.version;
  PesanSimpan(this);
  accept();  // the browser's list reloads on the change the save announced
}

void frmSetupPenggunaMobile::Reset() {
  if (!showOutcome(MobileUserService::checkReset(txtID->text()), this)) return;
  if (!loadError_.isNull()) {  // the password would become the hash of an empty login
    Messages::dbError(loadError_, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan mereset data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  // The login sent is the one shown in txtLogin.
  if (!showOutcome(MobileUserService(KoneksiUtama(), session()).reset(txtID->text(), txtLogin->text()), this)) return;
  Messages::information(QStringLiteral("Reset sukses, password defult adalah nomor stambuk"), this);
  accept();
}
