#include "core/ui/LongWorkRun.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

#include "core/db/DbConnection.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"

namespace LongWorkRun {

namespace {
// What the work's thread and the window share; kept by both while either needs it.
struct State {
  DbConnection::OpenArgs login;
  std::atomic<qint64> session{0};
  std::atomic<bool> done{false};
  std::atomic<bool> stopped{false};  // the clerk stopped it (set before `session` is read)
  ServiceOutcome outcome;  // written by the work's thread before `done`
};
}  // namespace

QString stoppedText() { return QStringLiteral("Proses dibatalkan; tidak ada data yang disimpan."); }

ServiceOutcome run(QWidget* window, DbConnection& main, const QString& what,
                   const std::function<ServiceOutcome(DbConnection&)>& work) {
  auto st = std::make_shared<State>();
  st->login = main.openArgs();
  QThread* thread = QThread::create([st, work] {
    DbConnection conn;
    {
      // the open is bounded as a statement of the window's is; the work's statements by the work
      StatementBound bound(qBound(1, st->login.options.lockWait, 3600) * 1000 + DbConnection::answerMarginMs());
      conn.Open(st->login);
      if (conn.isOpen()) conn.makeAskable();  // so that Batal may stop its statement
    }
    if (!conn.isOpen()) {
      st->outcome = ServiceOutcome::serverError(conn.lastError());
    } else {
      st->session = conn.sessionId();
      // stopped before its session was known: nothing is started
      st->outcome = st->stopped ? ServiceOutcome::refuse(stoppedText()) : work(conn);
      conn.Close();
    }
    st->done = true;
  });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();

  QPointer<QWidget> win(window);
  QDialog panel(window);
  panel.setObjectName(QStringLiteral("frmProsesBerjalan"));
  panel.setWindowTitle(Messages::appTitle());
  panel.setWindowModality(Qt::WindowModal);
  auto* lblProses = DialogLook::label(&panel, "lblProses", QString());
  auto* cmdBatal = DialogLook::button(&panel, "cmdBatal", QStringLiteral("Batal"));
  auto* cmdKeluar = DialogLook::button(&panel, "cmdKeluar", QStringLiteral("Keluar"));
  auto* v = new QVBoxLayout(&panel);
  v->addWidget(lblProses);
  v->addLayout(DialogLook::buttonRow({cmdBatal, cmdKeluar}));

  enum class End { Done, Stopped, Closed };
  End end = End::Done;
  QEventLoop loop;
  QElapsedTimer took;
  took.start();
  auto show = [&] {
    const qint64 s = took.elapsed() / 1000;
    lblProses->setText(QStringLiteral("%1 sedang berjalan... %2:%3")
                           .arg(what)
                           .arg(s / 60)
                           .arg(s % 60, 2, 10, QLatin1Char('0')));
  };
  show();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (st->done) {
      loop.quit();
      return;
    }
    if (!win || !win->isVisible()) {  // the window went
      end = End::Closed;
      loop.quit();
      return;
    }
    show();
  });
  tick.start(100);
  QObject::connect(cmdBatal, &QPushButton::clicked, &loop, [&] {
    end = End::Stopped;
    loop.quit();
  });
  QObject::connect(&panel, &QDialog::rejected, &loop, [&] {  // Esc
    if (end == End::Done) end = End::Stopped;
    loop.quit();
  });
  QObject::connect(cmdKeluar, &QPushButton::clicked, &loop, [&] {
    end = End::Closed;
    loop.quit();
  });
  if (!st->done) {
    panel.show();
    loop.exec();
  }
  tick.stop();
  panel.hide();
  if (st->done) return st->outcome;
  // Stopped: the work's session is ended on the server from a thread of its own (the window waits
  // for nothing, a silent server included); the work's thread then ends by itself.
  st->stopped = true;
  stopOnServer(st->login, st->session);
  if (end == End::Closed && win) win->close();
  return ServiceOutcome::refuse(stoppedText());
}

}  // namespace LongWorkRun
