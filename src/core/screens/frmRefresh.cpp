/*
 * Progress dialog that reloads the parameters with LoadParameter on each 5 ms timer tick, moving
 * the bar by one step. It closes itself after the tick at 100, or after the first failed load,
 * which is then reported. Until then Escape, the close event and reject are all refused.
 */
#include "core/screens/frmRefresh.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Parameters.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"

frmRefresh::frmRefresh(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmRefresh"));
  fixedDialog(this);
  setBackground(this, 0x000080FF);

  Label1 = label(this, "Label1", QStringLiteral("REFRESH KOMPONEN"), true);
  Label1->setAlignment(Qt::AlignCenter);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 2, 4, 2);
  v->setSpacing(2);
  v->addWidget(Label1);
  v->addWidget(ProgressBar1);
  fixSize(this, 3840, 615);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // A 5 ms interval; each tick also runs a database load, so the real pace is set by the load.
  Timer1->setInterval(5);
  connect(Timer1, &QTimer::timeout, this, &frmRefresh::tick);
  // Load
  Timer1->start();
}

void frmRefresh::tick() {
  // Guards against a tick that still arrives after finish.
  if (finished_) return;
  // last is decided before the step. The bar goes from 0 to 100 over 100 ticks, each loading once;
  // the 101st tick finds 100 already reached, loads once more and then finishes.
  const bool last = ProgressBar1->value() == 100;
  if (!last) ProgressBar1->setValue(ProgressBar1->value() + 1);
  // Every tick reads the parameters again, the last one as the window closes.
  if (!LoadParameter(KoneksiUtama(), session())) {
    // finish comes before the message, so the timer is stopped and no further tick runs while the
    // error is shown.
    finish();
    Messages::dbError(KoneksiUtama().lastError(), this);
    return;
  }
  if (last) finish();
}

void frmRefresh::finish() {
  finished_ = true;
  Timer1->stop();
  accept();
}

void frmRefresh::keyPressEvent(QKeyEvent* e) {
  // Escape is swallowed so that it never reaches the dialog's own handling.
  if (e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }  // runs to its end
  QDialog::keyPressEvent(e);
}

void frmRefresh::closeEvent(QCloseEvent* e) {
  // Closing the window is ignored until the run has finished.
  if (!finished_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// reject is overridden too, so no route to cancelling can end the dialog early.
void frmRefresh::reject() {
  if (finished_) QDialog::reject();
}
