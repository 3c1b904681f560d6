/*
 * Dialog for setting the working date back. It shows today's date locked, a date picker whose
 * choice is copied into a locked box, and a masked password box. Simpan hands the three texts to
 * BackDateService::apply. On success it repaints the main window's working-date panel, reports
 * success and closes; on refusal or error the dialog stays open.
 */
#include "core/screens/frmBackDate.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/frmMain.h"
#include "core/screens/BackDateService.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmBackDate::frmBackDate(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmBackDate"));
  fixedDialog(this);

  lblJudul = titleLabel(this, QStringLiteral("FORM BACKDATE"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setting backdate"));

  // The current date is not editable; it always shows Clock::today() in Fmt::tanggal's format.
  txtTanggalCurrent = lockedBox(this, "txtTanggalCurrent");
  dtBackdate = new QDateEdit(this);
  dtBackdate->setObjectName(QStringLiteral("dtBackdate"));
  dtBackdate->setCalendarPopup(true);
  dtBackdate->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  // This locked box, not the picker, is what the service reads as the back date.
  txtBackDate = lockedBox(this, "txtBackDate");
  // Masked, and shown in Courier New at 9.75.
  txtPassword = maskedBox(this, "txtPassword");
  useCourier(txtPassword);
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "lblTanggalCurrent", QStringLiteral("Tanggal Current")), 0, 0);
  grid->addWidget(txtTanggalCurrent, 0, 1);
  grid->addWidget(label(this, "lblTanggalBackdate", QStringLiteral("Tanggal Backdate")), 1, 0);
  grid->addWidget(dtBackdate, 1, 1);
  grid->addWidget(txtBackDate, 1, 2);
  grid->addWidget(label(this, "lblPassword", QStringLiteral("Password Login")), 2, 0);
  grid->addWidget(txtPassword, 2, 1);
  auto* buttons = buttonRow({cmdSimpan, cmdKeluar});
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(grid);
  v->addLayout(buttons);
  // Design size 5610 × 3270 twips; it grows only where the laid-out content needs more.
  fixSize(this, 5610, 3270);

  // Load: the picker starts at today; the date box fills only when the picker changes.
  const QDate today = Clock::today();
  // The date is set before the dateChanged connection exists, so this first value leaves
  // txtBackDate empty. Pressing Simpan before any pick is refused as "not set", with the date
  // picker named as the box to fix. To pick today, the user must move the picker away from today
  // and back.
  dtBackdate->setDate(today);
  txtTanggalCurrent->setText(Fmt::tanggal(today));
  connect(dtBackdate, &QDateEdit::dateChanged, this, [this](const QDate& d) { txtBackDate->setText(Fmt::tanggal(d)); });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmBackDate::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBackDate::Simpan() {
  // The texts go as shown; all parsing and checking happens in the service.
  const ServiceOutcome r = BackDateService::apply(
      KoneksiUtama(), session(), {txtTanggalCurrent->text(), txtBackDate->text(), txtPassword->text()});
  // On a refusal or error, showOutcome has already told the user, and the dialog stays open for a
  // correction.
  if (!showOutcome(r, this)) return;
  // The repaint is skipped when there is no main window. Panel 10 gets the new working date padded
  // with three blanks on each side.
  if (frmMain* m = frmMain::instance())
    m->paintPanel(10, QStringLiteral("   ") + session().xTanggalKerja + QStringLiteral("   "));
  Messages::information(QStringLiteral("Backdate berhasil!"), this);
  accept();
}
