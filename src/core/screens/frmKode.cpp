/*
 * Access-code prompt that leads to the settings editor. OK passes only when the session's alias
 * and the typed code both equal the pair held in AppSettings. On a match the prompt closes and
 * frmSetupApp opens modally over the prompt's own parent; otherwise nothing visible happens.
 */
#include "core/screens/frmKode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppSettings.h"
#include "core/Session.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/DialogLook.h"

frmKode::frmKode(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmKode"));
  fixedDialog(this);
  // The colour is given as an &H00BBGGRR value, as DialogLook takes it.
  setBackground(this, 0x0080FFFF);

  Label1 = label(this, "Label1", QStringLiteral("Masukkan Kode"));
  Label1->setAlignment(Qt::AlignCenter);
  txtKode = new QLineEdit(this);
  txtKode->setObjectName(QStringLiteral("txtKode"));
  txtKode->setAlignment(Qt::AlignCenter);
  useCourier(txtKode);
  Command1 = button(this, "Command1", QStringLiteral("OK"));
  Command2 = button(this, "Command2", QStringLiteral("Batal"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(txtKode);
  v->addLayout(buttons);
  fixSize(this, 2280, 1350);

  connect(Command1, &QPushButton::clicked, this, &frmKode::Ok);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmKode::granted(const QString& alias, const QString& code) {
  const AppSettings& s = AppSettings::current();
  // With either setting empty nothing is ever granted, so an empty typed code cannot match an
  // empty setting.
  if (s.accessAlias.isEmpty() || s.accessCode.isEmpty()) return false;
  // Plain QString equality, so case and blanks count. For example, with the setting "admin", the
  // alias "Admin" is refused.
  return alias == s.accessAlias && code == s.accessCode;
}

void frmKode::Ok() {
  // A wrong code shows no message and leaves the typed text in place.
  if (!granted(session().xUserAlias, txtKode->text())) return;  // the prompt stays as it is
  // The parent is taken before accept so that the settings editor opens over the window that
  // opened this prompt.
  QWidget* opener = parentWidget();
  accept();
  ScreenRegistry::instance().showModal(QStringLiteral("frmSetupApp"), opener);
}
