/*
 * Builds two dialogs over the main connection (KoneksiUtama). The query runner lists servers and
 * database names from ClientRegistry, connects one static RemoteServer to the double-clicked row's
 * IP with the current RemoteSettings login, and on Execute saves the typed text to query.sql
 * before running it there. Its Koneksi column holds "1" on a row it connected, and that cell
 * decides which rows are bold. The login editor lists each server's login with the password
 * masked, fills its boxes from a fresh lookup by id on double-click, and on Simpan checks, stores,
 * reloads and clears.
 */
#include "client_db_tools/OtherTools.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "client_db_tools/ClientRegistry.h"
#include "client_db_tools/RemoteServer.h"
#include "client_db_tools/RemoteSettings.h"
#include "core/AppPaths.h"
#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

// ---------------------------------------------------------------------------------------------
// The query runner

namespace {
// Index of the "Koneksi" column that TabelServer sets up (V, No, Nama, IP, Koneksi). Koneksi,
// Disconnect and BoldList all read or write this cell.
constexpr int kKoneksiCol = 4;
}

RemoteServer& frmUpdateQuery::KoneksiQuery() {
  // A function-local static: it is built on the first call and shared by every frmUpdateQuery. It
  // stays as it is when a dialog closes, so a later runner window finds the same connection.
  static RemoteServer server;
  return server;
}

QString frmUpdateQuery::queryFilePath() { return QDir(AppPaths::logDir()).filePath(QStringLiteral("query.sql")); }

frmUpdateQuery::frmUpdateQuery(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmUpdateQuery"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("QUERY EXECUTION"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini digunanakan untuk mengeksekusi query mysql"));
  Label1 = DialogLook::label(this, "Label1", QStringLiteral("Jenis Server"));
  Label2 = DialogLook::label(this, "Label2", QStringLiteral("Nama Database"));
  Label3 = DialogLook::label(this, "Label3", QStringLiteral("Sql Query  :: [Tulis query di sini!]"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cboDb = Kit::combo(this, "cboDb");
  rtbQuery = new QPlainTextEdit(this);
  rtbQuery->setObjectName(QStringLiteral("rtbQuery"));
  cmdCekAll = DialogLook::button(this, "cmdCekAll", QStringLiteral(" CEK ALL"));
  cmdExecute = DialogLook::button(this, "cmdExecute", QStringLiteral("EXECUTE"));
  cmdDisconnect = DialogLook::button(this, "cmdDisconnect", QStringLiteral("DISCONNECT"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("KELUAR"));

  auto* db = new QHBoxLayout;
  db->addWidget(Label2);
  db->addWidget(cboDb, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(db);
  right->addWidget(Label3);
  right->addWidget(rtbQuery, 1);
  right->addLayout(DialogLook::buttonRow({cmdCekAll, cmdExecute, cmdDisconnect, cmdKeluar}));
  auto* left = new QVBoxLayout;
  left->addWidget(Label1);
  left->addWidget(ListView1, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(right, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(body, 1);
  DialogLook::fixSize(this, 13500, 7500);

  // The order matters: the columns must exist before DataServer fills the rows, and BoldList reads
  // the Koneksi cells that those rows bring.
  TabelServer();
  DataServer();
  KodeDb();
  BoldList();
  connect(cmdCekAll, &QPushButton::clicked, this, [this] {
    // This only ticks rows; ticks play no part in SimpanText, which runs the text on the connected
    // server alone.
    for (int r = 0; r < ListView1->rowCount(); ++r) ListView1->setChecked(r, true);
  });
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Koneksi(); });
  connect(cmdExecute, &QPushButton::clicked, this, [this] {
    // Both checks come before SimpanText so that an empty choice or text moves focus to the field
    // at fault. Whether a server is connected is checked inside SimpanText.
    if (cboDb->currentText().isEmpty()) {
      Messages::warning(QStringLiteral("Pilih database!"), this);
      cboDb->setFocus();
      return;
    }
    if (rtbQuery->toPlainText().isEmpty()) {
      Messages::warning(QStringLiteral("Tulis query!"), this);
      rtbQuery->setFocus();
      return;
    }
    SimpanText();
  });
  connect(cmdDisconnect, &QPushButton::clicked, this, &frmUpdateQuery::Disconnect);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmUpdateQuery::TabelServer() {
  ListView1->setColumns({{QStringLiteral("V"), 300, Qt::AlignLeft},
                         {QStringLiteral("No"), 500, Qt::AlignHCenter},
                         {QStringLiteral("Nama"), 3300, Qt::AlignLeft},
                         {QStringLiteral("IP"), 1100, Qt::AlignLeft},
                         {QStringLiteral("Koneksi"), 1000, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 800, Qt::AlignHCenter}});
  ListView1->setCheckboxes(true);
}

void frmUpdateQuery::DataServer() {
  // The current row index is restored only if the reloaded list still has that many rows; with -1
  // (no row) nothing is selected. On a failed read the list is emptied before the error shows.
  const int keep = ListView1->currentRow();
  Result<std::vector<QStringList>> rows = ClientRegistry::runnerServers(KoneksiUtama());
  ListView1->setRows(rows ? std::move(*rows) : std::vector<QStringList>{});
  if (keep >= 0 && keep < ListView1->rowCount()) ListView1->setCurrentRow(keep);
  ListView1->setFocus();
  if (!rows) Messages::dbError(rows.error(), this);
}

void frmUpdateQuery::KodeDb() {
  cboDb->clear();
  const Result<QStringList> names = ClientRegistry::runnerDatabases(KoneksiUtama());
  if (names) cboDb->addItems(*names);
  // No database is preselected, so Execute refuses until the user picks one.
  cboDb->setCurrentIndex(-1);
  if (!names) Messages::dbError(names.error(), this);
}

void frmUpdateQuery::SimpanText() {
  RemoteServer& server = KoneksiQuery();
  if (!server.isOpen()) {
    Messages::warning(QStringLiteral("Belum terkoneksi ke server!"), this);
    return;
  }
  // kept before it is sent, readable by its owner only: a query can carry a password
  const QString text = rtbQuery->toPlainText();
  // The permissions are set before any text is written. A failed open, permission change, write or
  // commit warns and returns before the text reaches the server. QSaveFile replaces query.sql only
  // on commit, so a failed save leaves the previous file whole.
  QSaveFile f(queryFilePath());
  if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      f.write(text.toUtf8()) < 0 || !f.commit()) {
    Messages::warning(QStringLiteral("File query.sql tidak dapat ditulis!"), this);
    return;
  }
  // The cursor stays busy during the blocking run on the GUI thread; end() restores it before any
  // error box appears.
  BusyCursor busy;
  const bool ok = server.run(text);
  busy.end();
  if (!ok) Messages::dbError(server.error(), this);
}

void frmUpdateQuery::Koneksi() {
  const int r = ListView1->currentRow();
  // With no current row a double-click does nothing.
  if (r < 0) return;
  const RemoteSettings& rs = RemoteSettings::current();
  RemoteTarget t;
  t.host = ListView1->cell(r, 3);
  t.port = rs.port;
  t.user = rs.user;
  t.password = rs.password;
  // The database is whatever the combo shows at the moment of the double-click.
  t.database = cboDb->currentText();
  t.connectTimeoutSec = rs.connectTimeoutSec;
  t.readTimeoutSec = rs.readTimeoutSec;
  t.tls = rs.tls;
  t.tlsCa = rs.tlsCa;
  t.multiStatements = true;
  BusyCursor busy;
  const bool ok = KoneksiQuery().open(t);
  busy.end();
  if (!ok) {
    // Any failed open is reported as a missing database, and the row's Koneksi cell is left
    // unchanged.
    Messages::warning(QStringLiteral("Database tidak ditemukan!"), this);
    return;
  }
  // Only this row is set to "1"; the other rows keep whatever they held.
  ListView1->setCell(r, kKoneksiCol, QStringLiteral("1"));
  BoldList();
}

void frmUpdateQuery::Disconnect() {
  KoneksiQuery().close();
  // After the close every row reads "0", so BoldList un-bolds them all.
  for (int r = 0; r < ListView1->rowCount(); ++r) ListView1->setCell(r, kKoneksiCol, QStringLiteral("0"));
  BoldList();
}

void frmUpdateQuery::BoldList() {
  for (int r = 0; r < ListView1->rowCount(); ++r) {
    // A row is bold exactly when its Koneksi cell is "1"; any other value, including an empty
    // cell, gives normal text.
    ListView1->setCellsBold(r, 1, kKoneksiCol, ListView1->cell(r, kKoneksiCol) == QLatin1String("1"));
  }
}

// ---------------------------------------------------------------------------------------------
// The server login editor

frmSetupPassword::frmSetupPassword(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSetupPassword"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("SETUP PASSWORD"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup password"));
  lblTgl1 = DialogLook::label(this, "lblTgl1", QStringLiteral("Reg. ID"));
  Label6 = DialogLook::label(this, "Label6", QStringLiteral("Nama BPR"));
  Label3 = DialogLook::label(this, "Label3", QStringLiteral("User DB"));
  Label4 = DialogLook::label(this, "Label4", QStringLiteral("Password DB"));
  txtUrut = Kit::greyBox(this, "txtUrut");
  txtBpr = Kit::greyBox(this, "txtBpr");
  txtUser = Kit::box(this, "txtUser");
  txtPassword = Kit::box(this, "txtPassword");
  txtPassword->setEchoMode(QLineEdit::Password);
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* g = new QGridLayout;
  g->addWidget(lblTgl1, 0, 0);
  g->addWidget(txtUrut, 0, 1);
  g->addWidget(Label6, 1, 0);
  g->addWidget(txtBpr, 1, 1);
  g->addWidget(Label3, 2, 0);
  g->addWidget(txtUser, 2, 1);
  g->addWidget(Label4, 3, 0);
  g->addWidget(txtPassword, 3, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdSimpan, cmdKeluar}));
  v->addWidget(ListView1, 1);
  DialogLook::fixSize(this, 8790, 9030);
  // Ties txtUser and txtPassword to the server_username and server_password columns of
  // data_bpr_master.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_bpr_master"),
                          {{txtUser, "server_username"}, {txtPassword, "server_password"}});
  TabelBpr();
  DataBpr();
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { LoadSelected(); });
  connect(cmdSimpan, &QPushButton::clicked, this, &frmSetupPassword::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSetupPassword::TabelBpr() {
  // Column 0 is one unit wide. Column 1 "No." holds the server id that LoadSelected looks up,
  // column 3 holds the bank name, and the Password column is marked secret so it shows masked.
  ListView1->setColumns({{QStringLiteral("v"), 1, Qt::AlignLeft},
                         {QStringLiteral("No."), 700, Qt::AlignHCenter},
                         {QStringLiteral("IP Address"), 1200, Qt::AlignLeft},
                         {QStringLiteral("Nama Bank"), 3500, Qt::AlignLeft},
                         {QStringLiteral("User"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Password"), 1500, Qt::AlignLeft, /*secret=*/true}});
}

void frmSetupPassword::DataBpr() {
  Result<std::vector<QStringList>> rows = ClientRegistry::loginList(KoneksiUtama());
  // On a failed read the list is emptied first, then the error is shown.
  ListView1->setRows(rows ? std::move(*rows) : std::vector<QStringList>{});
  if (!rows) Messages::dbError(rows.error(), this);
}

void frmSetupPassword::Bersih() {
  for (QLineEdit* b : {txtUrut, txtBpr, txtUser, txtPassword}) b->clear();
}

void frmSetupPassword::LoadSelected() {
  // An empty list gives a warning; a list with no current row returns silently.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int r = ListView1->currentRow();
  if (r < 0) return;
  // the password is read by the server's id, never from the list (which shows it masked)
  const Result<ClientRegistry::ServerLogin> l = ClientRegistry::serverLogin(KoneksiUtama(), ListView1->cell(r, 1));
  if (!l) {
    Messages::dbError(l.error(), this);
    return;
  }
  // The boxes are filled only after the lookup succeeded, so a failed lookup leaves them as they
  // were.
  txtUrut->setText(ListView1->cell(r, 1));
  txtBpr->setText(ListView1->cell(r, 3));
  txtUser->setText(l->user);
  txtPassword->setText(l->password);
}

void frmSetupPassword::Simpan() {
  // The four box values are checked before any database write; showOutcome returning false ends
  // Simpan here, and the same holds for the save below.
  const ServiceOutcome c =
      ClientRegistry::checkServerLogin(txtUrut->text(), txtBpr->text(), txtUser->text(), txtPassword->text());
  if (!showOutcome(c, this)) return;
  if (!showOutcome(
          ClientRegistry::saveServerLogin(KoneksiUtama(), txtUrut->text(), txtUser->text(), txtPassword->text()), this))
    return;
  // After a successful save the message shows, the list is reloaded to show the stored user
  // (password masked), and the boxes are cleared for the next entry.
  PesanSimpan(this);
  DataBpr();
  Bersih();
}
