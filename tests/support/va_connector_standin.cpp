// A stand-in for the bank connector, for tests and for trying the virtual-account screens beside
// the demo. It logs in with its own account and answers the requests the client writes into the
// shared tables, as the real connector does:
//  - va_master: a create (va_status 0) becomes 1 "registered" with va_prefix filled, or 2 when
//    the script refuses the number; an update (4) becomes 1, or 3 when refused; an inquiry
//    (va_inq_status 0) gets its answer in va_inq_respon and va_inq_status 1;
//  - va_callback: the script's payments are reported as rows (one of them twice if asked) and
//    every row asking a posting (callback_status 0) is posted through the server's procedure
//    VaCallbackPost, as a real connector must post them: it posts the payment into the savings
//    account that carries its number in one transaction with the row's callback_transid and
//    status (1 posted, 2 no account carries the number, 3 its amount refused and nothing posted:
//    not whole rupiah above zero, or the account's balance would no longer fit its column, 4 a
//    re-post of another day's payment refused, 5 the workbook import posted it already, -1 a
//    report repeated by the bank);
//  - va_tarik: a new request (0) moves to 1 "POSTING", then to 2 "SUKSES" or 3 "GAGAL" with
//    tarik_rc, tarik_respon and tarik_saldo_akhir.
//
// Usage: va_connector_standin --socket PATH | --host H --port N
//          [--user U] [--password P] [--database D] [--script FILE] [--poll MS]
// Script lines ("#" starts a comment):
//   prefix 988112               the bank's prefix written into va_prefix
//   delay 500                   milliseconds before each answer
//   silent                      never answers anything (requests stay pending)
//   refuse-create 9881...       creates of this number fail
//   refuse-update 9881...       updates of this number fail
//   refuse-tarik                withdrawals fail
//   pay 9881... 150000 TRX1 [twice] [name words...]   a payment reported once (or twice)
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace {

struct Payment {
  QString va, trxid, nama;
  QString amount;
  bool twice = false;
};

struct Script {
  QString prefix = QStringLiteral("988112");
  int delayMs = 0;
  bool silent = false;
  QSet<QString> refuseCreate, refuseUpdate;
  bool refuseTarik = false;
  QList<Payment> payments;
};

Script readScript(const QString& path) {
  Script s;
  if (path.isEmpty()) return s;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read script %s\n", qPrintable(path));
    return s;
  }
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty()) continue;
    const QString& k = w[0];
    if (k == QLatin1String("prefix") && w.size() > 1)
      s.prefix = w[1];
    else if (k == QLatin1String("delay") && w.size() > 1)
      s.delayMs = w[1].toInt();
    else if (k == QLatin1String("silent"))
      s.silent = true;
    else if (k == QLatin1String("refuse-create") && w.size() > 1)
      s.refuseCreate.insert(w[1]);
    else if (k == QLatin1String("refuse-update") && w.size() > 1)
      s.refuseUpdate.insert(w[1]);
    else if (k == QLatin1String("refuse-tarik"))
      s.refuseTarik = true;
    else if (k == QLatin1String("pay") && w.size() > 3) {
      Payment p{w[1], w[3], QString(), w[2]};
      int rest = 4;
      if (w.size() > 4 && w[4] == QLatin1String("twice")) {
        p.twice = true;
        rest = 5;
      }
      p.nama = w.mid(rest).join(QLatin1Char(' '));
      s.payments << p;
    }
  }
  return s;
}

class Connector {
public:
  Connector(DbConnection& conn, Script script) : conn_(conn), s_(std::move(script)) {}

  void pause() const {
    if (s_.delayMs > 0) QThread::msleep(s_.delayMs);
  }

  void report(const Payment& p) {
    const QString respon = QStringLiteral(
                               "{\"virtual_account\":\"%1\",\"trx_id\":\"%2\",\"payment_amount\":\"%3\","
                               "\"customer_name\":\"%4\"}")
                               .arg(p.va, p.trxid, p.amount, p.nama);
    for (int i = 0; i < (p.twice ? 2 : 1); ++i) {
      pause();
      conn_.Execute(
          QStringLiteral("INSERT INTO va_callback SET callback_va = ?, callback_nama = ?, callback_prefix = ?, "
                         "callback_tanggal = CURDATE(), callback_time = NOW(), callback_trxid = ?, "
                         "callback_ntb = ?, callback_ammount = ?, callback_admin = 0, callback_respon = ?, "
                         "callback_transid = '', callback_status = 0, callback_upd_date = NOW()"),
          {p.va, p.nama, s_.prefix, p.trxid, QStringLiteral("NTB") + p.trxid, p.amount, respon});
    }
  }

  void answerRequests() {
    DbRecordSource rs;
    if (rs.Open(QStringLiteral("SELECT va_id, va_number, va_status FROM va_master WHERE va_status IN (0, 4)"), conn_)) {
      for (; !rs.AtEnd(); rs.MoveNext()) {
        pause();
        const QString number = rs.text(QStringLiteral("va_number"));
        const bool create = rs.integer(QStringLiteral("va_status")) == 0;
        const bool refused = create ? s_.refuseCreate.contains(number) : s_.refuseUpdate.contains(number);
        const int status = refused ? (create ? 2 : 3) : 1;
        conn_.Execute(
            QStringLiteral("UPDATE va_master SET va_status = ?, va_prefix = ? WHERE va_id = ? AND va_status = ?"),
            {status, s_.prefix, rs.integer(QStringLiteral("va_id")), rs.integer(QStringLiteral("va_status"))});
      }
    }
    DbRecordSource inq;
    if (inq.Open(QStringLiteral("SELECT va_id, va_number, va_nama, va_status, va_expired FROM va_master "
                                "WHERE va_inq_status = 0"),
                 conn_)) {
      for (; !inq.AtEnd(); inq.MoveNext()) {
        pause();
        const QString answer = QStringLiteral(
                                   "{\"virtual_account\":\"%1\",\"customer_name\":\"%2\",\"va_status\":\"%3\","
                                   "\"datetime_expired\":\"%4\"}")
                                   .arg(inq.text(QStringLiteral("va_number")), inq.text(QStringLiteral("va_nama")),
                                        inq.integer(QStringLiteral("va_status")) == 1 ? QStringLiteral("ACTIVE")
                                                                                      : QStringLiteral("INACTIVE"),
                                        inq.Value(QStringLiteral("va_expired")).toDateTime().toString(Qt::ISODate));
        conn_.Execute(QStringLiteral("UPDATE va_master SET va_inq_status = 1, va_inq_respon = ? WHERE va_id = ?"),
                      {answer, inq.integer(QStringLiteral("va_id"))});
      }
    }
  }

  // Posts one callback asking a posting through the server's VaCallbackPost, which decides,
  // posts and marks the row in one transaction of its own; a deadlock, a lock wait or a key
  // another writer drew at the same moment runs it again.
  void post(qint64 id) {
    for (int attempt = 0; attempt < 6; ++attempt) {
      if (conn_.Execute(QStringLiteral("CALL VaCallbackPost(?)"), {id})) return;
      const int error = conn_.lastErrorNumber();
      if (!isTransientError(error) && error != DbErr::DuplicateKey) break;
      QThread::msleep(20 * (attempt + 1));
    }
    std::fprintf(stderr, "callback %lld not posted: %s\n", static_cast<long long>(id), qPrintable(conn_.lastError()));
  }

  void postPayments() {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT callback_id FROM va_callback WHERE callback_status = 0 ORDER BY callback_id"),
                 conn_))
      return;
    for (; !rs.AtEnd(); rs.MoveNext()) {
      pause();
      post(rs.integer(QStringLiteral("callback_id")));
    }
  }

  void answerWithdrawals() {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT tarik_id, tarik_status FROM va_tarik WHERE tarik_status IN (0, 1) "
                                "ORDER BY tarik_id"),
                 conn_))
      return;
    for (; !rs.AtEnd(); rs.MoveNext()) {
      pause();
      const QString id = rs.text(QStringLiteral("tarik_id"));
      if (rs.integer(QStringLiteral("tarik_status")) == 0) {
        conn_.Execute(QStringLiteral("UPDATE va_tarik SET tarik_status = 1 WHERE tarik_id = ? AND tarik_status = 0"),
                      {id});
      } else if (s_.refuseTarik) {
        conn_.Execute(QStringLiteral("UPDATE va_tarik SET tarik_status = 3, tarik_rc = '51', "
                                     "tarik_respon = 'GAGAL: DITOLAK BANK' WHERE tarik_id = ? AND tarik_status = 1"),
                      {id});
      } else {
        conn_.Execute(QStringLiteral("UPDATE va_tarik SET tarik_status = 2, tarik_rc = '00', tarik_respon = 'SUKSES', "
                                     "tarik_saldo_akhir = GetVaTotalMasuk() - GetVaTotalTarik() "
                                     "WHERE tarik_id = ? AND tarik_status = 1"),
                      {id});
      }
    }
  }

  void run(int pollMs) {
    if (s_.silent) {
      for (;;) QThread::msleep(pollMs);
    }
    for (const Payment& p : s_.payments) report(p);
    for (;;) {
      if (!conn_.isOpen()) conn_.reopen();
      answerRequests();
      postPayments();
      answerWithdrawals();
      QThread::msleep(pollMs);
    }
  }

private:
  DbConnection& conn_;
  Script s_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString socket, host, user = QStringLiteral("olvenix-bank"), password = QStringLiteral("bank-standin"),
                        database = QStringLiteral("dizurizo-adm"), script;
  int port = 0, poll = 100;
  const QStringList a = app.arguments();
  for (int i = 1; i + 1 < a.size(); i += 2) {
    const QString& k = a[i];
    const QString& v = a[i + 1];
    if (k == QLatin1String("--socket"))
      socket = v;
    else if (k == QLatin1String("--host"))
      host = v;
    else if (k == QLatin1String("--port"))
      port = v.toInt();
    else if (k == QLatin1String("--user"))
      user = v;
    else if (k == QLatin1String("--password"))
      password = v;
    else if (k == QLatin1String("--database"))
      database = v;
    else if (k == QLatin1String("--script"))
      script = v;
    else if (k == QLatin1String("--poll"))
      poll = qMax(10, v.toInt());
  }
  DbConnection conn;
  DbOptions o;
  o.socket = socket;
  conn.Open(host, user, password, database, port, o);
  if (!conn.isOpen()) {
    std::fprintf(stderr, "cannot log in: %s\n", qPrintable(conn.lastError()));
    return 1;
  }
  std::fprintf(stdout, "ready\n");
  std::fflush(stdout);
  Connector(conn, readScript(script)).run(poll);
  return 0;
}
