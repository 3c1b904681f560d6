/*
 * Dialog in which the logged-in user changes their own password. Three masked boxes hold the old,
 * new and repeated password, below a locked box with the user's alias. Simpan sends all four texts
 * to PasswordService::change. After a stored change it tells the user the program will close,
 * calls ProgramControl::endNow and closes the dialog; a refusal or error leaves the dialog open.
 */
#include "core/screens/frmGantiPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/screens/PasswordService.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmGantiPassword::frmGantiPassword(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmGantiPassword"));
  fixedDialog(this);

  lblJudul = titleLabel(this, QStringLiteral("GANTI PASSWORD"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk ganti password"));

  // Locked and filled from the session below, so the alias sent to the service is always the
  // logged-in user's own.
  txtUser = lockedBox(this, "txtUser");
  txtPasswordLama = maskedBox(this, "txtPasswordLama");
  txtPasswordBaru = maskedBox(this, "txtPasswordBaru");
  txtPasswordUlang = maskedBox(this, "txtPasswordUlang");
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "lblUser", QStringLiteral("User Pengguna")), 0, 0);
  grid->addWidget(txtUser, 0, 1);
  grid->addWidget(label(this, "lblPasswordLama", QStringLiteral("Password Lama")), 1, 0);
  grid->addWidget(txtPasswordLama, 1, 1);
  grid->addWidget(label(this, "lblPasswordBaru", QStringLiteral("Password Baru")), 2, 0);
  grid->addWidget(txtPasswordBaru, 2, 1);
  grid->addWidget(label(this, "lblPasswordUlang", QStringLiteral("Ulangi Password ")), 3, 0);
  grid->addWidget(txtPasswordUlang, 3, 1);
  auto* buttons = buttonRow({cmdSimpan, cmdKeluar});
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(grid);
  v->addLayout(buttons);
  // Design size 5340 × 3690 twips; it grows only where the content needs more.
  fixSize(this, 5340, 3690);

  connect(cmdSimpan, &QPushButton::clicked, this, &frmGantiPassword::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  txtUser->setText(session().xUserAlias);
  // Focus starts on the old password, the first box the service checks.
  txtPasswordLama->setFocus();
}

void frmGantiPassword::Simpan() {
  // Passwords are passed untrimmed, because the service treats blanks as part of a password.
  const ServiceOutcome r = PasswordService::change(
      KoneksiUtama(), session(),
      {txtUser->text(), txtPasswordLama->text(), txtPasswordBaru->text(), txtPasswordUlang->text()});
  // Refusals name a box, such as txtPasswordBaru when the two new entries differ; the dialog stays
  // open for a correction.
  if (!showOutcome(r, this)) return;
  Messages::information(QStringLiteral("Password telah diganti, \r\nAplikasi akan ditutup, silahkan login kembali!"),
                        this);
  // endNow comes after the message, so the user has read why the program closes, and before
  // accept.
  ProgramControl::endNow();
  accept();
}
