/*
 * The login window, the first one the program shows. The constructor builds the boxes, opens the
 * login connection and fills the two date boxes. Login then does its checks in order: it reopens a
 * login connection that is not open, compares the server's date with the computer's, and asks
 * LoginService about the user and password. A refused pair uses one of three attempts, and the
 * program ends when none are left. A server fault or a failed connection uses no attempt. On
 * success it hides itself, opens the main window maximised, fills the session and status panels,
 * swaps the login connection for the main one and closes.
 */
#include "app/frmLogin.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/LoginService.h"
#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/Clock.h"
#include "core/Format.h"
#include "core/ProgramControl.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/SessionService.h"
#include "core/main/frmMain.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"

namespace {
// Read-only, without focus and shaded, so Tab skips these boxes and the user cannot edit a date
// that Login compares.
QLineEdit* dateBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignCenter);
  e->setStyleSheet(QStringLiteral("background-color: rgb(255,255,192);"));
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}
}  // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(Messages::appTitle());
  // With CustomizeWindowHint and only the title hint, the title bar has no close, minimise or
  // maximise button, so the window is left only through KELUAR, Escape or a login.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);

  lblJudul = new QLabel(QStringLiteral("LOGIN SISTEM"), this);
  lblJudul->setObjectName(QStringLiteral("lblJudul"));
  QFont f = lblJudul->font();
  f.setBold(true);
  f.setPointSize(14);
  lblJudul->setFont(f);
  lblSubJudul = new QLabel(QStringLiteral("Aplikasi Sistem Informasi Dizurizo"), this);
  lblSubJudul->setObjectName(QStringLiteral("lblSubJudul"));
  Label5 = new QLabel(QStringLiteral("Sistem informasi ini digunakan administrasi pondok untuk mengelola "
                                     "keuangan santri: tabungan, kas dan dizurizo."),
                      this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setWordWrap(true);

  Label1 = new QLabel(QStringLiteral("Tanggal Server"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  txtTglServer = dateBox(this, "txtTglServer");
  Label2 = new QLabel(QStringLiteral("Tanggal Komputer"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  txtTglKomputer = dateBox(this, "txtTglKomputer");
  Label3 = new QLabel(QStringLiteral("Username"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  txtUser = new QLineEdit(this);
  txtUser->setObjectName(QStringLiteral("txtUser"));
  txtUser->setAlignment(Qt::AlignCenter);
  Label4 = new QLabel(QStringLiteral("Password"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  txtPassword = DialogLook::maskedBox(this, "txtPassword");  // "*" for each character, centred
  // Enter in the boxes is the window's own (below); Enter on a focused button presses it
  cmdLogin = DialogLook::button(this, "cmdLogin", QStringLiteral("LOGIN "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("KELUAR "));

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(txtTglServer, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(txtTglKomputer, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(txtUser, 2, 1);
  grid->addWidget(Label4, 3, 0);
  grid->addWidget(txtPassword, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdLogin);
  buttons->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addWidget(Label5);
  v->addLayout(grid);
  v->addLayout(buttons);
  setFixedWidth(420);

  // Filtering both boxes lets eventFilter take Enter and the apostrophe before the line edits see
  // them.
  txtUser->installEventFilter(this);
  txtPassword->installEventFilter(this);
  connect(cmdLogin, &QPushButton::clicked, this, &frmLogin::Login);
  // Unlike Escape, KELUAR removes the temporary files before the program ends.
  connect(cmdKeluar, &QPushButton::clicked, this, [] {
    AppPaths::deleteTempFiles();
    ProgramControl::endNow();
  });

  // Load
  attempts_ = 3;
  QString failure;
  // A failed open only warns; the window still shows and Login tries the connection again.
  if (!BukaKoneksiLogin(&failure)) Messages::exclamation(failure);
  loadDates();
}

// The server box is filled only when the connection is open and the query gives a valid date. The
// computer box is always filled, and both use the same long format, so an unknown server date
// makes Login's text comparison fail.
void frmLogin::loadDates() {
  if (KoneksiLogin().isOpen())
    if (const Result<QDate> today = LoginService::serverDate(KoneksiLogin()); today && today->isValid())
      txtTglServer->setText(Fmt::tanggalPanjang(*today));
  txtTglKomputer->setText(Fmt::tanggalPanjang(Clock::today()));
}

// Return and the keypad's Enter are handled alike: in the user box they move to the password, and
// in the password box they log in. Returning true keeps the key from the box.
bool frmLogin::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && (o == txtUser || o == txtPassword)) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->text() == QLatin1String("'")) return true;  // the apostrophe key is discarded
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (o == txtUser)
        txtPassword->setFocus();
      else
        Login();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

// F1 fills both boxes from the settings and logs in, but only when the settings give both an alias
// and a password. Escape closes the window and ends the program; any other key goes to the dialog.
void frmLogin::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    const AppSettings& s = AppSettings::current();
    if (s.f1Alias.isEmpty() || s.f1Password.isEmpty()) return;  // switched off
    txtUser->setText(s.f1Alias);
    txtPassword->setText(s.f1Password);
    Login();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    close();
    ProgramControl::endNow();
    return;
  }
  QDialog::keyPressEvent(e);
}

void frmLogin::Login() {
  // A login connection that failed to open at load is tried again first (its warning shows
  // again when it still fails; no attempt is used): without it the server's date is unknown and
  // the date check below could never pass.
  if (!KoneksiLogin().isOpen()) {
    QString failure;
    if (!BukaKoneksiLogin(&failure)) {
      Messages::exclamation(failure, this);
      return;
    }
    loadDates();
  }
  // The formatted texts are compared, so a mismatch of the day alone refuses. An empty server box
  // against a filled computer box also refuses.
  if (txtTglKomputer->text() != txtTglServer->text()) {
    Messages::information(QStringLiteral("Tanggal komputer tidak sama dengan tanggal server!"), this);
    return;
  }
  LoginResult r = LoginService::check(KoneksiLogin(), txtUser->text(), txtPassword->text(), AppSettings::current());
  if (r.outcome == LoginResult::ServerError) {
    Messages::dbError(r.error, this);  // a server fault uses no attempt
    return;
  }
  if (r.outcome == LoginResult::Refused) {
    Messages::warning(QStringLiteral("User atau Password salah!"), this);
    // Each refusal clears both boxes; for example, the third refusal takes attempts_ from 1 to 0,
    // shows the notice and ends the program.
    --attempts_;
    txtUser->clear();
    txtPassword->clear();
    txtUser->setFocus();
    if (attempts_ <= 0) {
      Messages::information(QStringLiteral("Anda telah 3x salah login, aplikasi akan ditutup!"), this);
      ProgramControl::endNow();
    }
    return;
  }
  // The login window is hidden before the main window opens.
  hide();
  main_ = new frmMain;
  main_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (QScreen* scr = QGuiApplication::primaryScreen()) main_->setGeometry(scr->availableGeometry());
  main_->showMaximized();
  Session& s = session();
  // Panel 2 gets the stored alias, not the typed text, and panel 3 gets today's date from the
  // Clock.
  main_->panel(2)->setText(r.alias);
  s.xUserAlias = r.alias;
  s.xUserGroup = r.group;
  main_->panel(3)->setText(Fmt::tanggal(Clock::today()));
  main_->tickClock();
  main_->panel(7)->setText(QStringLiteral("DB-Management Tools"));
  s.xKantor = r.office;
  // The login connection closes before the main one opens. If the main one fails, the program
  // ends, because no window is left to retry from.
  KoneksiLogin().Close();
  QString failure;
  if (!BukaKoneksiUtama(&failure)) {
    Messages::exclamation(failure, this);
    ProgramControl::endNow();  // nothing can work without the main connection
    return;
  }
  // A failed preparation is only logged, and the login still completes.
  if (!SessionService::PrepareNode(KoneksiUtama()))
    qWarning("the server's upkeep of the work rows was not prepared: %s", qPrintable(KoneksiUtama().lastError()));
  // startOlvenix gives this window WA_DeleteOnClose, so closing it deletes it. The main window
  // turned that attribute off, so it outlives its close.
  close();
}
