#include "core/db/DbRetry.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <chrono>
#include <optional>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/PostingEntry.h"

#include <QElapsedTimer>

bool isTransientError(int n) { return n == DbErr::Deadlock; }

QString lockWaitText() {
  return QStringLiteral(
      "Data sedang dipakai oleh pengguna lain; tidak ada data yang disimpan. Coba lagi sebentar lagi.");
}

QString workTableFullText() {
  return QStringLiteral(
      "Ruang kerja server database penuh; tidak ada data yang disimpan. Coba lagi beberapa menit lagi. Bila tetap "
      "penuh, hubungi administrator database: sesi yang memenuhi ruang kerja perlu dihentikan (server "
      "mengosongkannya dalam beberapa menit), atau server perlu pengaturan max_heap_table_size=1G dan dijalankan "
      "ulang.");
}

QString noAnswerText() {
  return QStringLiteral(
      "Server database tidak menjawab; tidak ada data yang disimpan. Periksa jaringan, lalu coba lagi sebentar "
      "lagi.");
}

QString workTooLongText() {
  return QStringLiteral(
      "Pekerjaan ini melewati batas waktunya dan dihentikan; tidak ada data yang disimpan. Server database "
      "sedang sangat sibuk: coba lagi nanti.");
}

QString silentServerText() {
  return QStringLiteral("Server database tidak menjawab. Periksa jaringan, lalu coba lagi sebentar lagi.");
}

QString commitNotAnsweredText() {
  return QString::fromLatin1(kNotKnownHead) +
         QStringLiteral(" Server database tidak menjawab saat menyimpan, dan belum dapat dipastikan apakah data ini "
                        "sudah tersimpan. Periksa datanya sebelum mengulang.");
}

QString connectionLostText() {
  return QStringLiteral("Koneksi ke server database terputus. Periksa jaringan, lalu coba lagi sebentar lagi.");
}

QString cannotConnectText() {
  return QStringLiteral(
      "Server database tidak dapat dihubungi atau tidak menjawab. Periksa jaringan, lalu coba lagi sebentar lagi.");
}

QString notReadyText() {
  return QStringLiteral("Server database belum siap melayani; tidak ada data yang disimpan. Coba lagi sebentar lagi.");
}

bool isOwnServerText(const QString& text) {
  return text == lockWaitText() || text == workTableFullText() || text == unreadableTriggerText() ||
         text == noAnswerText() || text == workTooLongText() || text == silentServerText() ||
         text == connectionLostText() || text == cannotConnectText() ||
         text == notReadyText() || text == notSavedAfterLossText() || text.startsWith(QLatin1String(kNotKnownHead));
}

bool stopsRun(const ServiceOutcome& o) {
  if (o.kind == ServiceOutcome::NotKnown) return true;
  if (o.kind != ServiceOutcome::ServerError) return false;
  return o.message == connectionLostText() || o.message == noAnswerText() || o.message == silentServerText() ||
         o.message == cannotConnectText() || o.message == notReadyText() || o.message == workTooLongText() ||
         o.message.startsWith(QLatin1String(kNotKnownHead));
}

QString notProcessedText(int count, const QString& what) {
  return QStringLiteral("%1 %2 belum diproses: proses dihentikan karena server database tidak dapat dihubungi atau "
                        "tidak menjawab. Jalankan lagi setelah jaringan kembali.")
      .arg(count)
      .arg(what);
}

QString stoppedByClerkText(int count, const QString& what) {
  return QStringLiteral("%1 %2 belum diproses: proses dihentikan atas permintaan pengguna.").arg(count).arg(what);
}

namespace {
StatementWaitHook g_waitHook = nullptr;
thread_local int t_waitDepth = 0;
// When the thread's latest statement began (a monotonic clock), and what the latest statement
// that failed took: a run of the work that clashed waited, if at all, in the statement it
// clashed in.
thread_local std::chrono::steady_clock::time_point t_statementBegan{};
thread_local qint64 t_failedStatementMs = 0;

// The server refused the commit call that writes a posting's key as a routine it does not hold or
// the login may not call: this run of the program writes the key by its own statement
// (forgetMissingCommitEntry()).
std::atomic<bool> g_commitEntryMissing{false};

qint64 msSinceStatementBegan() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t_statementBegan)
      .count();
}
}  // namespace

void noteStatementFailed() { t_failedStatementMs = msSinceStatementBegan(); }

void forgetMissingCommitEntry() { g_commitEntryMissing = false; }

void setStatementWaitHook(StatementWaitHook hook) { g_waitHook = hook; }

bool statementWaitActive() { return t_waitDepth > 0; }

StatementWait::StatementWait(bool mayProcessEvents) {
  t_statementBegan = std::chrono::steady_clock::now();
  if (t_waitDepth++ == 0 && g_waitHook) g_waitHook(true, mayProcessEvents);
}

StatementWait::~StatementWait() {
  if (--t_waitDepth == 0 && g_waitHook) g_waitHook(false, false);
}

QString unreadableTriggerText() {
  return QStringLiteral(
      "Server sedang menyegarkan tabelnya; tidak ada data yang disimpan. Tunggu beberapa detik, lalu coba lagi.");
}

bool executeWithinBound(DbConnection& conn, const QString& sql, const QVariantList& params, int boundSeconds) {
  constexpr int kStatementTimeout = 1969;  // ER_STATEMENT_TIMEOUT: max_statement_time exceeded
  StatementWait shown(!conn.inTransaction());
  const int seconds = qMax(1, boundSeconds);
  // The session's own limit, put back afterwards (a caller may have set one).
  QVariant before;
  {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT @@SESSION.max_statement_time AS t"), conn)) return false;
    before = rs.Value(QStringLiteral("t")).toDouble();
  }
  if (!conn.Execute(QStringLiteral("SET SESSION max_statement_time = ?"), {seconds})) return false;
  bool ok;
  {
    // The server ends the statement at its bound; the client waits that long and its margin.
    StatementBound bound((seconds + DbConnection::kAnswerMarginSeconds) * 1000);
    ok = conn.Execute(sql, params);
  }
  const QString error = conn.lastError();
  const int number = conn.lastErrorNumber();
  // the session's other statements run as before (a session dropped meanwhile is a new one)
  if (!conn.isDropped()) conn.Execute(QStringLiteral("SET SESSION max_statement_time = ?"), {before});
  if (ok) {
    conn.setLastError(QString(), 0);
    return true;
  }
  if (number == kStatementTimeout) {
    qCInfo(lcDb) << "statement ended after" << boundSeconds << "s, waiting for rows other sessions held:" << sql;
    conn.setLastError(lockWaitText(), DbErr::LockWaitTimeout);
  } else {
    conn.setLastError(error, number);
  }
  return false;
}

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body,
                              const TxOptions& options) {
  return runTransaction(conn, body, options, TxCalls{});
}

ServiceOutcome runTransaction(DbConnection& conn, const std::function<ServiceOutcome()>& body, const TxOptions& options,
                              const TxCalls& calls) {
  // Called inside a transaction that someone else began: that transaction is the unit which
  // commits and runs again; the body is a part of it.
  if (conn.inTransaction()) return body();

  StatementWait shown(true);  // the window shows it works until the action ends
  // What the action waits is bounded, not its work. Each run may wait for a row almost the
  // connection's wait before it clashes; once the runs that clashed have waited that long in all,
  // a clash is not run again, nor when another run, waiting a whole wait, would end past the
  // action's minute (with a wait set near a minute, only clashes that cost nothing run again).
  // What a run waited is the time of the statement it clashed in, its COMMIT included (a deadlock
  // is found as soon as two sessions wait for each other, so that statement's time is the most it
  // waited; work before it waited for nothing), and never more than one lock wait: a clash ends the
  // one wait it broke, which is shorter than the connection's wait (a longer one ends as a lock
  // wait that ran out), so a long statement (a routine that works for many seconds, a fee run's
  // chunk) that clashed at its end counts its wait, not its work. A duplicate key of a key draw
  // waited for nothing. A long run that meets a clash at its end runs again.
  const qint64 waitMs = qint64(qBound(1, conn.openArgs().options.lockWait, 3600)) * 1000;
  const qint64 boundMs = waitMs + kRetryMarginMs;
  qint64 waitedMs = 0;
  auto pastBound = [&](int n, qint64 clashMs) {
    if (n != DbErr::DuplicateKey) waitedMs += qMin(clashMs, waitMs);
    if (waitedMs <= boundMs && waitedMs + waitMs <= qint64(kActionBoundSeconds) * 1000 + kRetryMarginMs) return false;
    qCInfo(lcDb) << "a clash after runs that waited" << waitedMs << "ms in all: not run again";
    return true;
  };
  // A try's bound: the thread's statement bound (the lock wait and the answer margin on the
  // window's thread), or that of the connection's wait elsewhere.
  const qint64 pressMs = StatementBound::current() >= 0
                            ? StatementBound::current()
                            : qBound(1, conn.openArgs().options.lockWait, 3600) * 1000 + DbConnection::answerMarginMs();
  ServiceOutcome last = ServiceOutcome::serverError(conn.lastError());
  bool reopened = false;
  const bool ownKey = options.entry && options.entryKey.isEmpty();
  // The clerk's entry is kept in the clerk's file while its commit is on its way, and until the
  // commit's outcome is known: a program ended before the answer came tells it at the next
  // sign-in, and never posts the same figures again under a new key. The file is written beside
  // the transaction's statements, from the first try on, and is on the disk before a commit leaves.
  std::optional<EntryBook::OnItsWay> onItsWay;
  for (int attempt = 1; attempt <= options.attempts; ++attempt) {
    // A growing pause, drawn at random so that two clerks who clashed do not meet again in step.
    if (attempt > 1)
      QThread::msleep(
          static_cast<unsigned long>(attempt * attempt + QRandomGenerator::global()->bounded(2 * attempt * attempt)));
    t_failedStatementMs = 0;
    // One deadline for the try, its commit's look-up included: a commit the server does not answer
    // gives the clerk the word within a statement's bound of the try's start (a try is begun again
    // only after a clash that cost milliseconds). A cut met in it opens no connection again.
    DbAction action{int(pressMs)};
    if (ownKey && !onItsWay) onItsWay.emplace(*options.entry);
    DbTransaction tx(conn, calls);
    if (!tx.ok()) {
      last = ServiceOutcome::serverError(conn.lastErrorNumber() == DbErr::LockWaitTimeout ? lockWaitText()
                                                                                        : conn.lastError());
      if (isTransientError(conn.lastErrorNumber())) {
        if (pastBound(conn.lastErrorNumber(), t_failedStatementMs)) return ServiceOutcome::serverError(lockWaitText());
        continue;
      }
      return last;
    }
    t_failedStatementMs = 0;
    ServiceOutcome o = body();
    int n = 0;
    // the key written with the work (a closed key is given up for another): the one looked up
    QString written;
    // A posting's own commit call writes the key in its trip (calls.commitEntry): no statement of
    // its own. An entry found by its figures alone while the clerk's database is not known is
    // written first (writeEntry refuses it when it does not stand), and so is every key on a server
    // that does not hold the commit call (g_commitEntryMissing).
    const bool keyWithCommit =
        ownKey && !calls.commitEntry.isEmpty() && !options.entry->unverified() && !g_commitEntryMissing;
    QVariantList keyWritten;
    if (o.ok() && keyWithCommit) {
      written = options.entry->key();
      keyWritten = {written, options.entry->kind(),
                    (options.entryResult ? options.entryResult() : QString()).left(500)};
    } else if (o.ok() && options.entry) {
      // The entry's key goes with the work; a key that stood already means an earlier press or run
      // posted it: nothing is posted again.
      const QString key = ownKey ? options.entry->key() : options.entryKey;
      ServiceOutcome w = writeEntry(conn, *options.entry, key,
                                    options.entryResult ? options.entryResult() : QString(), &written);
      if (w.earlier) {
        tx.rollback();
        if (ownKey) options.entry->stood();
        return w;
      }
      if (!w.ok()) o = w;
    }
    if (o.ok()) {
      QString key = written;
      // the entry on the disk, under the key written, before the commit leaves
      if (onItsWay) onItsWay->ready(*options.entry);
      // The look-up after a lost answer has its share of the try's deadline: a commit with an entry
      // waits for its answer until then at the latest (a try whose work took most of the deadline
      // gives its commit that share at least, a deadline of its own).
      const qint64 lookShareMs = lookShareOf(pressMs);
      bool committed;
      {
        const qint64 left = DbAction::remainingMs();
        std::optional<DbAction> commitWithin;
        std::optional<StatementBound> commitBound;
        if (options.entry && conn.statementBoundMs() >= 0 && StatementBound::current() < 0) {
          const int commitMs = int(qMax(lookShareMs, left - lookShareMs));
          commitWithin.emplace(commitMs);
          commitBound.emplace(commitMs);
        }
        committed = tx.commit(keyWritten);
        if (!committed && keyWithCommit && DbErr::isRoutineNotCallable(conn.lastErrorNumber()) &&
            conn.inTransaction()) {
          // The server's routines are older than the program: it holds no commit call that writes
          // the key (none the login may call), and the call it refused ended nothing. The key is
          // written by its own statement and the work commits by the plain call, in the same
          // transaction, as on a cluster node; the postings after it take that road from the start.
          if (!g_commitEntryMissing.exchange(true))
            qCWarning(lcDb) << "the server holds no routine the login may call for" << calls.commitEntry
                            << "(its routines are older than the program): apply db/ to the server; until then "
                               "each posting writes its entry's key by a statement of its own";
          const ServiceOutcome w = writeEntry(conn, *options.entry, key, keyWritten.at(2).toString(), &written);
          if (w.earlier) {
            tx.rollback();
            options.entry->stood();
            return w;
          }
          if (w.ok()) {
            key = written;
            if (onItsWay) onItsWay->ready(*options.entry);
            committed = tx.commit();
          } else {
            tx.rollback();  // the write's error kept
          }
        }
      }
      if (committed) {
        // answered: the entry stood, and leaves the clerk's file at the book's next write
        if (onItsWay) onItsWay->settled();
        if (ownKey) options.entry->stood();
        return o;
      }
      n = conn.lastErrorNumber();
      o = ServiceOutcome::serverError(conn.lastError());
      if (keyWithCommit && n == DbErr::DuplicateKey) {
        // The key was on file as the commit wrote it (nothing committed, rolled back): an earlier
        // press's posting stands under it, nothing is posted again; or a look-up closed it, and the
        // work runs again under a new key.
        QString next = key;
        const ServiceOutcome k = keyOnFile(conn, *options.entry, &next);
        if (k.earlier) {
          options.entry->stood();
          return k;
        }
        if (!k.ok()) return k;
        continue;
      }
      if (DbErr::isConnectionLost(n) && options.entry) {
        // The answer to the commit was lost: the work may stand or not. Fresh connections tell,
        // within what is left of the try's deadline (its share at least), before the clerk is told
        // anything: the look-up's deadline is the action's, so that its connects, statements and
        // closes end by it too (DbConnection holds them to DbAction::remainingMs()).
        const qint64 lookMs = qBound(lookShareMs, DbAction::remainingMs(), qMax(lookShareMs, pressMs));
        DbAction lookWithin{int(lookMs)};
        const EntryLook look = lookEntry(conn.openArgs(), key, options.entry->kind(), QDeadlineTimer(lookMs));
        switch (look.state) {
          case EntryLook::Stands:
            qCInfo(lcDb) << "the answer to a commit was lost; the work stands";
            if (ownKey) options.entry->stood();
            conn.setLastError(QString(), 0);
            return o = {};
          case EntryLook::NotThere:
            qCInfo(lcDb) << "the answer to a commit was lost; the work does not stand";
            conn.setLastError(notSavedAfterLossText(), n);
            return ServiceOutcome::serverError(notSavedAfterLossText());
          case EntryLook::NotKnown:
            qCWarning(lcDb) << "the answer to a commit was lost; whether the work stands is not known yet";
            if (ownKey) options.entry->notKnown();
            {
              // the words say whether the clerk's book could keep it in the clerk's file
              const QString text = notKnownText(options.entry->where(), EntryBook::instance().keeps());
              conn.setLastError(text, n);
              return ServiceOutcome::notKnown(text);
            }
        }
      }
      if (DbErr::isConnectionLost(n) && options.landed) {
        // The connection died during COMMIT: the work may or may not stand. Look on a new
        // connection before the clerk is told anything.
        if (options.landed()) {
          qCInfo(lcDb) << "connection lost at commit; the work had landed";
          return {};
        }
        conn.setLastError(o.message, n);
      }
    } else {
      n = conn.lastErrorNumber();
      tx.rollback();
    }
    if (o.kind == ServiceOutcome::ServerError && n == DbErr::LockWaitTimeout) {
      // Another session held a row, a table or a lock past the wait: said in the program's
      // words (the body may have passed on the server's), and not waited out again.
      return ServiceOutcome::serverError(lockWaitText());
    }
    if (o.kind == ServiceOutcome::ServerError && n == DbErr::TableFull) {
      // The server's work room ran out: running the work again would meet it again.
      return ServiceOutcome::serverError(workTableFullText());
    }
    last = o;
    if (o.kind != ServiceOutcome::ServerError) return o;
    if (DbErr::isUnreadableTrigger(n, o.message)) {
      // A cluster node kept a table whose triggers it never finished reading: the node closes its
      // tables with triggers, and the work runs again on tables opened afresh (once). When the
      // node could not close them (another session holds one open, or it closed them moments
      // ago) or the table is still unreadable, the clerk is asked to try again: nothing was
      // written, and the server's text says nothing to a clerk.
      qCWarning(lcDb) << "a table's triggers could not be read (" << n << "):" << o.message;
      if (reopened) return ServiceOutcome::serverError(unreadableTriggerText());
      reopened = true;
      if (conn.Execute(QStringLiteral("CALL olvenix_reopen_trigger_tables()"))) continue;
      qCWarning(lcDb) << "the tables with triggers could not be reopened:" << conn.lastErrorNumber()
                      << conn.lastError();
      return ServiceOutcome::serverError(unreadableTriggerText());
    }
    if (!(isTransientError(n) || (options.retryOnDuplicateKey && n == DbErr::DuplicateKey))) return o;
    if (pastBound(n, t_failedStatementMs)) return ServiceOutcome::serverError(lockWaitText());
    qCInfo(lcDb) << "transaction aborted by the server (" << n << "), running it again";
  }
  // Every run met another clerk's work: busy, as a lock held too long is.
  if (last.kind == ServiceOutcome::ServerError && isTransientError(conn.lastErrorNumber()))
    return ServiceOutcome::serverError(lockWaitText());
  return last;
}
