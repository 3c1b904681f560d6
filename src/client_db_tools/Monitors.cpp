/*
 * A dialog serving two monitors, ratio and version, that lists the active servers hosting a fixed
 * definition and reads each ticked server. Eksekusi builds one task per ticked row and hands them
 * to a ServerRunner with the configured worker count. Each task posts its progress label and its
 * row's results back to the dialog through queued invokeMethod calls. The counters ticked_, done_
 * and failed_ are reset before the run starts and are updated only in those queued callbacks. When
 * the runner signals finished, the dialog hides the bar, re-enables its controls and passes the
 * count and failed rows to ServerRun::showEnd. While a run is active, Keluar, Esc and close are
 * refused, and the destructor waits for the runner.
 */
#include "client_db_tools/Monitors.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "client_db_tools/ClientRegistry.h"
#include "client_db_tools/RemoteSettings.h"
#include "client_db_tools/ServerRun.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowKeys.h"

namespace {
// Indexes into TabelServer's columns: 0 is the checkbox column, 1 No., 2 IP Address, 3 Nama Bank,
// then the five result columns named here.
constexpr int kConnectedCol = 4, kStatusCol = 5, kDateCol = 6, kVersionCol = 7, kNoteCol = 8;
}

MonitorDialog::MonitorDialog(Kind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
  const bool ratio = kind == Kind::Ratio;
  setObjectName(ratio ? QStringLiteral("frmRasio") : QStringLiteral("frmQorReport"));
  DialogLook::fixedDialog(this);
  // The runner is parented to the dialog; its finished signal is connected at the end of the
  // constructor.
  runner_ = new ServerRunner(this);
  lblJudul = DialogLook::titleLabel(
      this, ratio ? QStringLiteral("MONITORING RASIO-RASIO BANK") : QStringLiteral("MONITORING Qor-REPORT"));
  lblSubJudul =
      DialogLook::subtitleLabel(this, ratio ? QStringLiteral("Form ini untuk monitoring data rasio-rasio bank")
                                            : QStringLiteral("Form ini untuk monitoring data Qor-Report"));
  lblTgl1 = DialogLook::label(this, "lblTgl1", QStringLiteral("Jumlah Data"));
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  txtJumlah->setAlignment(Qt::AlignCenter);
  txtJumlah->setText(QStringLiteral("0"));
  lblBPR = DialogLook::label(this, "lblBPR", QStringLiteral("Proses: "));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  // The range 0..1000 counts progress in thousandths; e.g. 3 of 8 servers done sets 375.
  pb1->setRange(0, 1000);
  pb1->setTextVisible(false);
  cmdCekAll = DialogLook::button(this, "cmdCekAll", QStringLiteral("Cek All "));
  cmdExecute = DialogLook::button(this, "cmdExecute", QStringLiteral("Execute"));
  // cmdExport is made only for the ratio monitor, and every later use tests it first.
  if (ratio) cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export  "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar "));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));

  auto* top = new QHBoxLayout;
  top->addWidget(lblBPR, 1);
  top->addWidget(pb1);
  top->addWidget(lblTgl1);
  top->addWidget(txtJumlah);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  if (ratio)
    v->addLayout(DialogLook::buttonRow({cmdCekAll, cmdExecute, cmdExport, cmdKeluar}));
  else
    v->addLayout(DialogLook::buttonRow({cmdCekAll, cmdExecute, cmdKeluar}));
  DialogLook::fixSize(this, 14700, 7500);  // room for the reasons' column beside the eight of the list
  // Tab: the list, then the buttons (the list is made after them)
  WindowKeys::readingTabOrder(this);

  // Columns must be set before DataServer fills the rows.
  TabelServer();
  DataServer();
  // The bar stays hidden until a version run shows it; ratio runs never show it.
  pb1->hide();
  connect(cmdCekAll, &QPushButton::clicked, this, [this] {
    for (int r = 0; r < ListView1->rowCount(); ++r) ListView1->setChecked(r, true);
  });
  connect(cmdExecute, &QPushButton::clicked, this, &MonitorDialog::Eksekusi);
  connect(cmdKeluar, &QPushButton::clicked, this, &MonitorDialog::reject);
  if (cmdExport)
    connect(cmdExport, &QPushButton::clicked, this, [this] {
      // No export while a run is still writing cells.
      if (running()) return;
      ExportToXL(ListView1, pb1, QStringLiteral("Data Rasio"));
    });
  connect(runner_, &ServerRunner::finished, this, &MonitorDialog::finished);
}

// Waiting keeps tasks that captured this from outliving the dialog's widgets.
MonitorDialog::~MonitorDialog() { runner_->waitForDone(); }

bool MonitorDialog::running() const { return runner_->running(); }

void MonitorDialog::TabelServer() {
  ListView1->setColumns({{QStringLiteral("v"), 300, Qt::AlignLeft},
                         {QStringLiteral("No."), 1, Qt::AlignLeft},
                         {QStringLiteral("IP Address"), 1200, Qt::AlignLeft},
                         {QStringLiteral("Nama Bank"), 4400, Qt::AlignLeft},
                         {QStringLiteral("Connected"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Status"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Tgl Akhir"), 1300, Qt::AlignHCenter},
                         {QStringLiteral("Version"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Keterangan"), 3000, Qt::AlignLeft}});
  ListView1->setCheckboxes(true);
}

void MonitorDialog::DataServer() {
  const bool ratio = kind_ == Kind::Ratio;
  Result<std::vector<QStringList>> rows =
      ClientRegistry::hostingServers(KoneksiUtama(), ratio ? QStringLiteral("3") : QStringLiteral("1"), /*byId=*/ratio);
  // On failure the list is still emptied and the count set to 0 before the error is shown.
  ListView1->setRows(rows ? std::move(*rows) : std::vector<QStringList>{});
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (!rows) Messages::dbError(rows.error(), this);
}

void MonitorDialog::Eksekusi() {
  if (running()) return;
  const bool ratio = kind_ == Kind::Ratio;
  const RemoteSettings& rs = RemoteSettings::current();
  std::vector<std::function<void()>> tasks;
  for (int r = 0; r < ListView1->rowCount(); ++r) {
    if (!ListView1->isChecked(r)) continue;
    // a row's cells are its own turn's: nothing of an earlier run stays beside a new failure
    for (int c : {kConnectedCol, kStatusCol, kDateCol, kVersionCol, kNoteCol}) ListView1->setCell(r, c, QString());
    // Name comes from column 3 and host from column 2, in the layout of hostingServers' rows.
    const QString name = ListView1->cell(r, 3);
    RemoteTarget t;
    t.host = ListView1->cell(r, 2);
    // Settings are read once per click and copied into t, so each task carries its own connection
    // values.
    t.port = rs.port;
    t.user = rs.user;
    t.password = rs.password;
    t.database = ratio ? QStringLiteral("velmora") : QStringLiteral("report-qor-online");
    t.connectTimeoutSec = rs.connectTimeoutSec;
    t.readTimeoutSec = rs.monitorReadTimeoutSec;
    t.tls = rs.tls;
    t.tlsCa = rs.tlsCa;
    // Each task captures its row index r by value; the list is disabled for the whole run, so the
    // rows stay where the index points.
    tasks.push_back([this, r, name, t, ratio] {
      QMetaObject::invokeMethod(
          this, [this, name] { lblBPR->setText(QStringLiteral("Proses: ") + name); }, Qt::QueuedConnection);
      const ServerRun::MonitorOutcome o = ratio ? ServerRun::readRatio(t) : ServerRun::readVersion(t);
      QMetaObject::invokeMethod(
          this,
          [this, r, o, ratio] {
            // The not-connected word differs by kind: kDisconnected for ratio, kNo for version.
            const QString down = ratio ? ServerRun::kDisconnected : ServerRun::kNo;
            ListView1->setCell(r, kConnectedCol, o.connected ? ServerRun::kConnected : down);
            // the bar moves as each server has had its turn
            ++done_;
            // done_ * 1000 / ticked_ gives thousandths, e.g. 2 of 5 sets 400; the zero test keeps
            // an empty run from dividing by zero.
            pb1->setValue(ticked_ ? done_ * 1000 / ticked_ : 1000);
            if (!o.ok) {
              // the server's first error stands in its row
              ListView1->setCell(r, kNoteCol, o.error);
              failed_.add(r);
            }
            // A server that never connected keeps its status, date and version cells empty, as
            // they were cleared before the run.
            if (!o.connected) return;
            ListView1->setCell(r, kStatusCol, o.ok ? ServerRun::kSukses : ServerRun::kGagal);
            if (ratio) ListView1->setCell(r, kDateCol, o.date);
            ListView1->setCell(r, kVersionCol, o.version);
          },
          Qt::QueuedConnection);
    });
  }
  // Counters are reset after the tasks are built and before start, so callbacks of this run count
  // from zero.
  ticked_ = int(tasks.size());
  done_ = 0;
  failed_ = {};
  // The busy cursor lives until finished() resets it.
  busy_ = std::make_unique<BusyCursor>();
  if (!ratio) {
    pb1->setValue(0);
    pb1->show();
  }
  setRunning(true);
  runner_->start(std::move(tasks), rs.workers);
}

void MonitorDialog::setRunning(bool on) {
  // The list is disabled along with the buttons; reject() and closeEvent() also refuse while
  // running.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdCekAll, cmdExecute, cmdKeluar, ListView1}) w->setEnabled(!on);
  if (cmdExport) cmdExport->setEnabled(!on);
}

void MonitorDialog::finished() {
  pb1->hide();
  busy_.reset();
  setRunning(false);
  // showEnd receives the ticked count and the rows recorded as failed during this run.
  ServerRun::showEnd(this, ListView1, kNoteCol, ticked_, failed_);
}

// Keeps Esc and Keluar from closing the dialog while tasks still post into it.
void MonitorDialog::reject() {
  if (running()) return;
  QDialog::reject();
}

void MonitorDialog::closeEvent(QCloseEvent* e) {
  if (running()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Both dialogs differ only in the Kind they pass.
frmQorReport::frmQorReport(QWidget* parent) : MonitorDialog(Kind::Version, parent) {}
frmRasio::frmRasio(QWidget* parent) : MonitorDialog(Kind::Ratio, parent) {}
