/*
 * Builds the query editor shared by frmQuery and frmQuery2. The two differ only in the Login given
 * to the constructor: object name, captions, one column width, and where each server's user and
 * password come from. Choosing a database reloads the list of servers that host it, and the ticks
 * are recounted into txtJumlah on each model change. start turns each ticked row into a task run
 * on ServerRunner's workers, which posts its result back to the dialog's thread with queued calls.
 * Those calls fill the row, count failures and advance the bar, and the runner's finished signal
 * restores the controls and reports the end.
 */
#include "client_db_tools/QueryEditors.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "client_db_tools/ClientRegistry.h"
#include "client_db_tools/RemoteSettings.h"
#include "client_db_tools/ServerRun.h"
#include "client_db_tools/StatementSplit.h"
#include "core/db/Koneksi.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

// Receives from start the run kind ("1" statement by statement, "2" whole text), the text and the
// joined server names, after the tasks are handed to the runner. Its body is empty.
void CatatQuery(const QString&, const QString&, const QString&) {}

namespace {
// Indexes of the Connected, Status and Keterangan columns from TabelServer. BersihLv blanks these
// three before each run, and the result calls fill them.
constexpr int kConnectedCol = 4, kStatusCol = 5, kNoteCol = 6;
}

QueryEditor::QueryEditor(Login login, QWidget* parent) : QDialog(parent), login_(login) {
  // Shared and PerServer differ here only in object name, button captions and the extra "BPR : "
  // caption label.
  const bool shared = login == Login::Shared;
  setObjectName(shared ? QStringLiteral("frmQuery") : QStringLiteral("frmQuery2"));
  DialogLook::fixedDialog(this);
  runner_ = new ServerRunner(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("QUERY EDITOR"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup database"));
  Label2 = DialogLook::label(this, "Label2", QStringLiteral("Database"));
  cboDatabase = Kit::combo(this, "cboDatabase");
  txtQuery = new QPlainTextEdit(this);
  txtQuery->setObjectName(QStringLiteral("txtQuery"));
  txtQuery->setToolTip(
      QStringLiteral("Setiap perintah diakhiri \";\". DELIMITER adalah perintah program mysql, bukan SQL: "
                     "untuk prosedur gunakan \"Execute Procedure\" tanpa DELIMITER."));
  cmdExecute = DialogLook::button(this, "cmdExecute", shared ? QStringLiteral("Execute") : QStringLiteral("Execute "));
  cmdProcedur = DialogLook::button(this, "cmdProcedur", QStringLiteral("Execute Procedure"));
  cmdCekAll = DialogLook::button(this, "cmdCekAll", shared ? QStringLiteral("Check All ") : QStringLiteral("Cek All "));
  isButton1 = DialogLook::button(
      this, "isButton1", shared ? QStringLiteral("          Uncheck All ") : QStringLiteral("       Uncheck All "));
  cmdClear =
      DialogLook::button(this, "cmdClear", shared ? QStringLiteral("      Reset Query") : QStringLiteral("CLEAR "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", shared ? QStringLiteral("Keluar ") : QStringLiteral("KELUAR "));
  lblTgl1 = DialogLook::label(this, "lblTgl1", QStringLiteral("Checked"));
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  txtJumlah->setAlignment(Qt::AlignCenter);
  txtJumlah->setText(QStringLiteral("0"));
  lblBPR = DialogLook::label(this, "lblBPR", QString());
  if (shared) lblBPRCaption = DialogLook::label(this, "Label3", QStringLiteral("BPR : "));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  // The bar counts in thousandths of the run, from 0 to 1000.
  pb1->setRange(0, 1000);
  pb1->setTextVisible(false);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));

  auto* top = new QHBoxLayout;
  top->addWidget(Label2);
  top->addWidget(cboDatabase, 1);
  top->addStretch(1);
  if (lblBPRCaption) top->addWidget(lblBPRCaption);
  top->addWidget(lblBPR, 1);
  top->addWidget(pb1);
  top->addWidget(lblTgl1);
  top->addWidget(txtJumlah);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {cmdExecute, cmdProcedur, cmdCekAll, isButton1, cmdClear, cmdKeluar}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(txtQuery, 2);
  body->addLayout(buttons);
  body->addWidget(ListView1, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addLayout(body, 1);
  DialogLook::fixSize(this, 14535, 9225);

  TabelServer();
  const Result<std::vector<ClientRegistry::DatabaseItem>> dbs = ClientRegistry::databases(KoneksiUtama());
  if (dbs) {
    // the stored name rides along, so a name holding ":" reaches the server whole
    for (const ClientRegistry::DatabaseItem& d : *dbs) cboDatabase->addItem(d.text(), QStringList{d.id, d.nama});
  } else {
    Messages::dbError(dbs.error(), this);
  }
  // No database is chosen at first, and the index signal is connected only below, so the server
  // list stays empty until the user picks one.
  cboDatabase->setCurrentIndex(-1);
  pb1->hide();

  connect(cboDatabase, &QComboBox::currentIndexChanged, this, [this] {
    txtJumlah->setText(QStringLiteral("0"));
    DataServer();
  });
  // Any model change recounts the ticks, including a checkbox click and the cells written during a
  // run.
  connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, [this] { HitungCek(); });
  connect(cmdCekAll, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < ListView1->rowCount(); ++r) ListView1->setChecked(r, true);
    HitungCek();
  });
  connect(isButton1, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < ListView1->rowCount(); ++r) ListView1->setChecked(r, false);
    HitungCek();
  });
  connect(cmdClear, &QPushButton::clicked, txtQuery, &QPlainTextEdit::clear);
  connect(cmdExecute, &QPushButton::clicked, this, &QueryEditor::Eksekusi);
  connect(cmdProcedur, &QPushButton::clicked, this, &QueryEditor::EksekusiProcedure);
  connect(cmdKeluar, &QPushButton::clicked, this, &QueryEditor::reject);
  connect(runner_, &ServerRunner::finished, this, &QueryEditor::finished);
}

// Blocks until the workers are done, so no task is still running when the dialog's members are
// destroyed.
QueryEditor::~QueryEditor() { runner_->waitForDone(); }

bool QueryEditor::running() const { return runner_->running(); }

void QueryEditor::TabelServer() {
  const bool shared = login_ == Login::Shared;
  ListView1->setColumns({{QStringLiteral("V"), 300, Qt::AlignLeft},
                         {QStringLiteral("No."), 1, Qt::AlignLeft},
                         {QStringLiteral("IP Address"), 1200, Qt::AlignLeft},
                         {QStringLiteral("Nama Bank"), shared ? 3500 : 3800, Qt::AlignLeft},
                         {QStringLiteral("Connected"), 1000, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 1000, Qt::AlignHCenter},
                         {QStringLiteral("Keterangan"), 3000, Qt::AlignLeft}});
  ListView1->setCheckboxes(true);
}

void QueryEditor::DataServer() {
  const QStringList item = cboDatabase->currentData().toStringList();
  // Index 0 of the item data is the definition id; with no database chosen, currentData is empty
  // and value(0) yields an empty string.
  Result<std::vector<QStringList>> rows = ClientRegistry::hostingServers(KoneksiUtama(), item.value(0));
  ListView1->setRows(rows ? std::move(*rows) : std::vector<QStringList>{});
  HitungCek();
  if (!rows) Messages::dbError(rows.error(), this);
}

void QueryEditor::HitungCek() {
  int n = 0;
  for (int r = 0; r < ListView1->rowCount(); ++r)
    if (ListView1->isChecked(r)) ++n;
  txtJumlah->setText(QString::number(n));
}

void QueryEditor::BersihLv() {
  for (int r = 0; r < ListView1->rowCount(); ++r)
    for (int c : {kConnectedCol, kStatusCol, kNoteCol}) ListView1->setCell(r, c, QString());
}

void QueryEditor::Eksekusi() { start(false); }
void QueryEditor::EksekusiProcedure() { start(true); }

bool QueryEditor::checkStart() {
  // The helper shows the warning, moves focus to the field at fault and returns false, so each
  // check fits on one line.
  auto refuse = [this](const QString& text, QWidget* focus) {
    Messages::warning(text, this);
    focus->setFocus();
    return false;
  };
  if (cboDatabase->currentText().isEmpty()) return refuse(QStringLiteral("Pilih database!"), cboDatabase);
  if (txtQuery->toPlainText().trimmed().isEmpty()) return refuse(QStringLiteral("Query belum diisi!"), txtQuery);
  // This relies on txtJumlah being current; HitungCek keeps it in step with the ticks.
  if (txtJumlah->text() == QLatin1String("0")) return refuse(QStringLiteral("Pilih BPR!"), txtJumlah);
  return true;
}

void QueryEditor::start(bool whole) {
  // A second click while a run is going does nothing.
  if (running() || !checkStart()) return;
  BersihLv();
  const QString text = txtQuery->toPlainText();
  // "Execute Procedure" sends the text as one piece with an empty statement list; "Execute" sends
  // the pieces that StatementSplit cuts from it.
  const QStringList statements = whole ? QStringList() : StatementSplit::split(text);
  // Index 1 is the stored database name, not the text shown in the combo.
  const QString database = cboDatabase->currentData().toStringList().value(1);
  const RemoteSettings& rs = RemoteSettings::current();

  QString names;
  std::vector<std::function<void()>> tasks;
  QPointer<QueryEditor> self(this);
  for (int r = 0; r < ListView1->rowCount(); ++r) {
    if (!ListView1->isChecked(r)) continue;
    const QString name = ListView1->cell(r, 3);
    // trimmed() drops the trailing space of the previous ", ". Ticking A then B gives "A, " and
    // then "A,B, ".
    names = names.trimmed() + name + QStringLiteral(", ");
    RemoteTarget t;
    t.host = ListView1->cell(r, 2);
    t.port = rs.port;
    t.database = database;
    t.connectTimeoutSec = rs.connectTimeoutSec;
    t.readTimeoutSec = rs.readTimeoutSec;
    t.tls = rs.tls;
    t.tlsCa = rs.tlsCa;
    QString notContacted;
    if (login_ == Login::Shared) {
      t.user = rs.user;
      t.password = rs.password;
    } else {
      // Each server's own login, by its id. A server whose login cannot be read, is not found or
      // is still empty (a newly registered server) is not contacted: an empty user name would log
      // in as whoever runs the program.
      const Result<ClientRegistry::ServerLogin> l = ClientRegistry::serverLogin(KoneksiUtama(), ListView1->cell(r, 1));
      if (!l)
        notContacted = QStringLiteral("Terjadi kesalahan database: ") + l.error();
      else if (!l->found)
        notContacted = QStringLiteral("Login server tidak ditemukan");
      else if (l->user.isEmpty())
        notContacted = QStringLiteral("Login server belum diisi");
      // A row with a reason in notContacted may carry an empty user and password; the reason
      // travels into the task together with the target.
      t.user = l ? l->user : QString();
      t.password = l ? l->password : QString();
    }
    // Everything is captured by value, so the worker reads no widget. self is a QPointer, so each
    // posted call can check that the dialog still exists.
    tasks.push_back([self, r, name, t, statements, text, whole, notContacted] {
      if (self)
        QMetaObject::invokeMethod(
            self,
            [self, name] {
              if (self) self->lblBPR->setText(name);
            },
            Qt::QueuedConnection);
      // The blocking part, run on the worker thread.
      const ServerRun::QueryOutcome o = ServerRun::runQuery(t, statements, text, whole, notContacted);
      // The queued call runs on the dialog's thread, so done_, failed_ and the row cells are only
      // changed there.
      QMetaObject::invokeMethod(
          self,
          [self, r, o] {
            if (!self) return;
            self->ListView1->setCell(r, kConnectedCol, o.connected ? ServerRun::kConnected : ServerRun::kDisconnected);
            self->ListView1->setCell(r, kStatusCol, o.status());
            // A reached server shows its note, an unreached one its error.
            self->ListView1->setCell(r, kNoteCol, o.connected ? o.note() : o.error);
            if (!o.connected || !o.ok) self->failed_.add(r);
            ++self->done_;
            // Example: 3 of 4 servers done gives 3*1000/4 = 750. When ticked_ is 0 the bar shows
            // full.
            self->pb1->setValue(self->ticked_ ? self->done_ * 1000 / self->ticked_ : 1000);
          },
          Qt::QueuedConnection);
    });
  }
  // The counters are reset before the runner starts, so result calls that arrive later find
  // ticked_ already set.
  ticked_ = int(tasks.size());
  done_ = 0;
  failed_ = {};
  busy_ = std::make_unique<BusyCursor>();
  pb1->setValue(0);
  pb1->show();
  setRunning(true);
  // start returns here while the workers run; the runner's finished signal ends the run through
  // finished().
  runner_->start(std::move(tasks), rs.workers);
  CatatQuery(whole ? QStringLiteral("2") : QStringLiteral("1"), text, names);
}

void QueryEditor::setRunning(bool on) {
  // During a run, every control that starts a run, changes ticks, clears the text, chooses the
  // database or closes the window is disabled; txtQuery stays enabled.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdExecute, cmdProcedur, cmdCekAll, isButton1, cmdClear, cmdKeluar,
                                                    cboDatabase, ListView1})
    w->setEnabled(!on);
}

void QueryEditor::finished() {
  // The cursor is restored first, then the controls, then ServerRun::showEnd gets the ticked count
  // and the failed rows.
  busy_.reset();
  setRunning(false);
  ServerRun::showEnd(this, ListView1, kNoteCol, ticked_, failed_);
  pb1->hide();
}

void QueryEditor::reject() {
  // Esc and "Keluar" are ignored while a run is going; closeEvent below does the same for the
  // window's close button.
  if (running()) return;
  QDialog::reject();
}

void QueryEditor::closeEvent(QCloseEvent* e) {
  if (running()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

frmQuery::frmQuery(QWidget* parent) : QueryEditor(Login::Shared, parent) {}
frmQuery2::frmQuery2(QWidget* parent) : QueryEditor(Login::PerServer, parent) {}
