#include "ledger/TransPosting.h"

#include <algorithm>

#include "core/DataEvents.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/LedgerAccounts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("data_tabungan_trans");
const QString kColumn = QStringLiteral("trans_id");

ServiceOutcome failed(DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

QString lockName(const QString& prefix) { return QStringLiteral("olvenix.trans.") + prefix; }

void releasePrefixes(DbConnection& conn, const QStringList& held) {
  // A connection that was lost let its locks go with its session: nothing to let go, and no
  // connection to open again for it (a network still down would hold the clerk up).
  if (conn.isDropped()) return;
  for (const QString& p : held) conn.runKept(QStringLiteral("DO RELEASE_LOCK(?)"), {lockName(p)});
}

// Takes the named lock of each prefix in the order given (sorted, each once), each waited for as
// long as a row is (the session's innodb_lock_wait_timeout). False (nothing held) when one is not
// had within the wait: the server's error, or the lock-wait text (DbErr::LockWaitTimeout).
bool holdPrefixes(DbConnection& conn, const QStringList& prefixes, QStringList* held) {
  for (const QString& p : prefixes) {
    QSqlQuery* q =
        conn.runKept(QStringLiteral("SELECT GET_LOCK(?, @@SESSION.innodb_lock_wait_timeout)"), {lockName(p)});
    if (!q || !q->next() || q->value(0).toInt() != 1) {
      if (q) conn.setLastError(lockWaitText(), DbErr::LockWaitTimeout);
      releasePrefixes(conn, *held);
      held->clear();
      return false;
    }
    held->append(p);
  }
  return true;
}

}  // namespace

namespace TransPosting {

TransLeg transferCredit(const TransLeg& debit, const QString& receiving) {
  TransLeg credit;
  credit.key = debit.key;              // the next number under the debit's prefix
  credit.serverKey = debit.serverKey;  // or the server's key sharing the debit's rest
  credit.tanggal = debit.tanggal;
  credit.kode = kKodeTransferMasuk;
  credit.kantor = debit.kantor;
  credit.rekening = receiving;  // the holder comes from the server
  credit.masuk = debit.keluar;
  credit.kuitansi = debit.kuitansi;
  credit.uraian = debit.uraian;
  credit.alias = debit.alias;
  return credit;
}

std::vector<TransLeg> transferPair(const TransLeg& debit, const QString& receiving) {
  return {debit, transferCredit(debit, receiving)};
}

namespace {

const QString kInsertHead = QStringLiteral(
    "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
    "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, "
    "trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
    "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) VALUES ");

// The row of one leg after its key: its text (the holder bound, or the server's
// GetTabNasabahID of the account) and its values appended to *p.
QString legRow(const QString& keyExpr, const TransLeg& leg, QVariantList* p) {
  QString nasabah = QStringLiteral("?");
  *p << leg.tanggal << leg.kode << leg.kantor << leg.rekening;
  if (leg.nasabah.isEmpty()) {
    nasabah = QStringLiteral("GetTabNasabahID(?)");
    *p << leg.rekening;
  } else {
    *p << leg.nasabah;
  }
  *p << leg.masuk.toDecimalText() << leg.keluar.toDecimalText() << leg.bea.toDecimalText()
     << (leg.saldoAkhir ? leg.saldoAkhir->toDecimalText() : QStringLiteral("0")) << leg.obJenis << leg.obRekening
     << leg.kuitansi << leg.uraian << leg.alias;
  return QStringLiteral("(%1, ?, ?, ?, ?, %2, ?, ?, ?, ?, ?, ?, ?, ?, 0, NOW(), NOW(), ?)").arg(keyExpr, nasabah);
}

// Server-keyed legs [from, to): their keys drawn by one read whose columns the server works out
// from left to right (a credit right after its debit shares its rest), then the legs inserted
// by one statement.
ServiceOutcome insertServerKeyed(DbConnection& conn, const std::vector<TransLeg>& legs, size_t from, size_t to,
                                 QStringList* keys) {
  QStringList draws;
  QVariantList dp;
  for (size_t i = from; i < to; ++i) {
    draws << QStringLiteral("CreateIDTransTabungan(?, ?)");
    dp << legs[i].kantor << legs[i].kode;
  }
  QSqlQuery* q = conn.runKept(QStringLiteral("SELECT ") + draws.join(QStringLiteral(", ")), dp);
  if (!q) return failed(conn);
  if (!q->next()) return ServiceOutcome::serverError(QStringLiteral("Kunci transaksi tidak kembali dari server"));
  QStringList drawn;
  for (int i = 0; i < draws.size(); ++i) drawn << q->value(i).toString();
  q->finish();
  QStringList rows;
  QVariantList p;
  for (size_t i = from; i < to; ++i) {
    p << drawn.at(qsizetype(i - from));
    rows << legRow(QStringLiteral("?"), legs[i], &p);
  }
  if (!conn.runKept(kInsertHead + rows.join(QStringLiteral(", ")), p)) return failed(conn);
  if (keys) *keys << drawn;
  return {};
}

}  // namespace

ServiceOutcome insertLeg(DbConnection& conn, const TransLeg& leg, QString* key) {
  if (leg.serverKey) {
    QStringList keys;
    ServiceOutcome o = insertServerKeyed(conn, {leg}, 0, 1, &keys);
    if (o.ok() && key) *key = keys.first();
    return o;
  }
  KeyDrawSpec s = leg.key;
  if (s.table.isEmpty()) s.table = kTable;
  if (s.column.isEmpty()) s.column = kColumn;
  const KeyDraw d = drawKey(conn, s);
  if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
  if (!d.ok()) return failed(conn);
  ServiceOutcome o = insertLegAt(conn, leg, d.key);
  if (o.ok() && key) *key = d.key;
  return o;
}

ServiceOutcome insertLegAt(DbConnection& conn, const TransLeg& leg, const QString& key) {
  QVariantList p{key};
  const QString sql = kInsertHead + legRow(QStringLiteral("?"), leg, &p);
  if (!conn.runKept(sql, p)) return failed(conn);
  return {};
}

ServiceOutcome insertLegs(DbConnection& conn, const std::vector<TransLeg>& legs, QStringList* keys) {
  for (size_t i = 0; i < legs.size();) {
    if (legs[i].serverKey) {
      size_t j = i;
      while (j < legs.size() && legs[j].serverKey) ++j;
      ServiceOutcome o = insertServerKeyed(conn, legs, i, j, keys);
      if (!o.ok()) return o;
      i = j;
      continue;
    }
    QString key;
    ServiceOutcome o = insertLeg(conn, legs[i], &key);
    if (!o.ok()) return o;
    if (keys) *keys << key;
    ++i;
  }
  return {};
}

ServiceOutcome addToBalances(DbConnection& conn, const std::vector<TransLeg>& legs) {
  QStringList accounts;
  std::vector<Money> changes;
  for (const TransLeg& leg : legs) {
    if (leg.rekening.isEmpty()) continue;
    const qsizetype i = accounts.indexOf(leg.rekening);
    const Money change = leg.masuk - leg.keluar - leg.bea;
    if (i < 0) {
      accounts << leg.rekening;
      changes.push_back(change);
    } else {
      changes[size_t(i)] += change;
    }
  }
  for (qsizetype i = 0; i < accounts.size(); ++i) {
    if (changes[size_t(i)].isZero()) continue;
    if (!conn.runKept(
            QStringLiteral("UPDATE data_tabungan_master "
                           "SET tab_saldo_efektif = COALESCE(tab_saldo_efektif, 0) + ? WHERE tab_rekening = ?"),
            {changes[size_t(i)].toDecimalText(), accounts.at(i)}))
      return failed(conn);
  }
  return {};
}

ServiceOutcome recompute(DbConnection& conn, const QStringList& accounts) {
  QStringList done;
  for (const QString& a : accounts) {
    if (a.isEmpty() || done.contains(a)) continue;
    done << a;
    if (!conn.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a})) return failed(conn);
  }
  return {};
}

ServiceOutcome lockAccounts(DbConnection& conn, QStringList accounts) {
  accounts.removeAll(QString());
  accounts.removeDuplicates();
  std::sort(accounts.begin(), accounts.end());
  for (const QString& a : accounts) {
    if (!conn.runKept(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                      {a}))
      return failed(conn);
  }
  return {};
}

namespace {

// A client-keyed leg of the savings table in one call: the key drawn by the key draw's rules,
// the leg inserted and the account's stored balance moved (PostingLeg, db/routines).
ServiceOutcome postLegFolded(DbConnection& conn, const TransLeg& leg, QString* key) {
  QSqlQuery* q =
      conn.runKept(QStringLiteral("SELECT PostingLeg(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {leg.key.prefix, leg.key.width, leg.key.widen ? 1 : 0, leg.tanggal, leg.kode, leg.kantor,
                    leg.rekening, leg.nasabah, leg.masuk.toDecimalText(), leg.keluar.toDecimalText(),
                    leg.bea.toDecimalText(), leg.saldoAkhir ? leg.saldoAkhir->toDecimalText() : QStringLiteral("0"),
                    leg.obJenis, leg.obRekening, leg.kuitansi, leg.uraian, leg.alias, leg.checkBalance ? 1 : 0});
  if (!q) return failed(conn);
  if (!q->next()) return ServiceOutcome::serverError(QStringLiteral("Kunci transaksi tidak kembali dari server"));
  const QVariant v = q->value(0);
  q->finish();
  if (v.isNull()) return ServiceOutcome::refuse(keyFullText());
  *key = v.toString();
  if (key->isEmpty()) return ServiceOutcome::refuse(kSaldoKurang);
  return {};
}

// A leg's balance check made by the client (a leg PostingLeg does not post): the account's row
// locked and its balances read, the refusal, or the leg's balance after it.
ServiceOutcome checkLegBalance(DbConnection& conn, TransLeg& leg) {
  QString error;
  const std::optional<Ledger::Balances> saldo = Ledger::lockBalances(conn, leg.rekening, leg.tanggal, &error);
  if (!saldo) return ServiceOutcome::serverError(error);
  const Money change = leg.masuk - leg.keluar - leg.bea;
  const Money akhir = saldo->atEnd + change;
  if (akhir.isNegative() || (change.isNegative() && (saldo->current + change).isNegative()))
    return ServiceOutcome::refuse(kSaldoKurang);
  leg.saldoAkhir = akhir;
  return {};
}

// The client's balance check of every leg that asks for one (see checkLegBalance).
ServiceOutcome checkLegBalances(DbConnection& conn, std::vector<TransLeg>& legs) {
  for (TransLeg& leg : legs) {
    if (!leg.checkBalance) continue;
    ServiceOutcome o = checkLegBalance(conn, leg);
    if (!o.ok()) return o;
  }
  return {};
}

bool foldable(const TransLeg& leg) {
  return !leg.serverKey && (leg.key.table.isEmpty() || leg.key.table == kTable) &&
         (leg.key.column.isEmpty() || leg.key.column == kColumn);
}

// The legs in order, as insertLegs posts them; the savings table's client-keyed legs each in one
// call that moves their account's balance too; the others as insertLegs does, appended to *rest
// for addToBalances.
ServiceOutcome insertLegsFolded(DbConnection& conn, const std::vector<TransLeg>& legs, QStringList* keys,
                                std::vector<TransLeg>* rest) {
  for (size_t i = 0; i < legs.size();) {
    if (foldable(legs[i])) {
      QString key;
      ServiceOutcome o = postLegFolded(conn, legs[i], &key);
      if (!o.ok()) return o;
      *keys << key;
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (legs[i].serverKey)
      while (j < legs.size() && legs[j].serverKey) ++j;
    std::vector<TransLeg> part(legs.begin() + qsizetype(i), legs.begin() + qsizetype(j));
    ServiceOutcome o = checkLegBalances(conn, part);
    if (!o.ok()) return o;
    o = insertLegs(conn, part, keys);
    if (!o.ok()) return o;
    rest->insert(rest->end(), part.begin(), part.end());
    i = j;
  }
  return {};
}

PostingResult posting(DbConnection& conn, const std::vector<TransLeg>& legs,
                      const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before,
                      const QStringList& alsoRecompute, bool announce, const TxOptions* entry) {
  PostingResult r;
  TxOptions opt;
  // The entry's key goes with the legs, standing under what the caller says or else under the
  // legs' keys; a lost answer to the commit is looked up by it, and a press that finds it standing
  // posts nothing (runTransaction).
  const bool keysResult = entry && entry->entry && !entry->entryResult;
  if (entry) {
    opt.entry = entry->entry;
    opt.entryKey = entry->entryKey;
    opt.entryResult = entry->entryResult;
  }
  if (keysResult) opt.entryResult = [&]() { return entryResultOf(r.keys); };
  opt.retryOnDuplicateKey = true;
  // On a cluster node nothing queues clerks on one prefix (see below): every posting drawn at the
  // same moment through another node meets this one at COMMIT, and a busy office needs more runs.
  // Only such clashes run again (each costs milliseconds, the pauses between runs a few seconds
  // in all); a row or a lock another session holds past the connection's wait ends the posting
  // with the lock-wait text (runTransaction).
  opt.attempts = conn.isClusterNode() ? 20 : 12;
  // A posting reads committed rows only (the session's level, see DbConnection): the accounts it
  // touches are locked by their rows, the key draw by the largest key, and no gap locks are
  // taken, so clerks posting on neighbouring accounts or on one prefix never deadlock; two draws
  // of the same number meet at the unique key and the later one runs again.
  // Clerks of this program drawing on one prefix queue up for it (a named server lock held until
  // the posting has committed) instead of meeting at the unique key again and again. On a
  // cluster node GET_LOCK answers 1, but the lock lives on that node alone: a clerk writing
  // through another node never sees it, so it would queue nobody there. A cluster node takes no
  // prefix locks; its clerks meet at the unique key, or at COMMIT when two nodes drew the same
  // number, and the posting runs again.
  // Server-keyed legs queue up on the server's own running number instead.
  QStringList prefixes;
  for (const TransLeg& leg : legs)
    if (!leg.serverKey) prefixes << leg.key.prefix;
  prefixes.removeDuplicates();
  std::sort(prefixes.begin(), prefixes.end());
  // The accounts the posting moves are locked by their rows before any prefix lock is taken: a
  // posting that waits for an account another session holds (a clerk's open work, a workstation
  // that lost its network mid-posting) holds no prefix lock meanwhile, so the other clerks of its
  // office go on posting to other accounts. In key order, as every posting locks them.
  QStringList rows;
  for (const TransLeg& leg : legs) rows << leg.rekening;
  rows << alsoRecompute;
  rows.removeAll(QString());
  rows.removeDuplicates();
  std::sort(rows.begin(), rows.end());
  // On a single server the posting's trips are folded: the prefixes' locks are taken in the trip
  // that begins the transaction and let go in the one that commits it (or rolls it back), and
  // each leg's key draw, insert and balance change are one call (PostingLeg). A connection that
  // guards its transactions (a cluster node), or a posting inside a transaction already open,
  // posts statement by statement.
  const bool folded = !conn.guardsTransactions() && !conn.inTransaction();
  QStringList held;
  TxCalls calls;
  if (folded) {
    QStringList names;
    for (const QString& p : prefixes) names << lockName(p);
    QJsonObject what;
    what.insert(QStringLiteral("locks"), QJsonArray::fromStringList(names));
    what.insert(QStringLiteral("rows"), QJsonArray::fromStringList(rows));
    const QString locks = QString::fromUtf8(QJsonDocument(what).toJson(QJsonDocument::Compact));
    calls = {QStringLiteral("CALL PostingBegin(?)"),
             QStringLiteral("CALL PostingCommit(?)"),
             QStringLiteral("CALL PostingRollback(?)"),
             {locks},
             QStringLiteral("CALL PostingCommitEntri(?, ?, ?, ?)")};
  }
  const auto postLegs = [&]() -> ServiceOutcome {
    r.keys.clear();
    if (!folded) {
      // Statement by statement: the accounts' rows first, then (on a single server) the
      // prefixes' locks, afresh for each run (a run that ran again let its locks go).
      releasePrefixes(conn, held);
      held.clear();
      ServiceOutcome o = lockAccounts(conn, rows);
      if (!o.ok()) return o;
      if (!conn.isClusterNode() && !holdPrefixes(conn, prefixes, &held)) return failed(conn);
    }
    // On a cluster node the checks and the balances read below must see what other nodes
    // committed, above all what made the previous run fail; otherwise a run reads the old
    // balance, clashes at COMMIT again and uses up the runs.
    if (!conn.catchUp()) return failed(conn);
    std::vector<TransLeg> work = legs;
    if (before) {
      ServiceOutcome o = before(work);
      if (!o.ok()) return o;
    }
    if (folded) {
      // The legs whose balance change PostingLeg made are left out of addToBalances.
      std::vector<TransLeg> rest;
      ServiceOutcome o = insertLegsFolded(conn, work, &r.keys, &rest);
      if (!o.ok()) return o;
      o = addToBalances(conn, rest);
      if (!o.ok()) return o;
      return recompute(conn, alsoRecompute);
    }
    ServiceOutcome o = checkLegBalances(conn, work);
    if (!o.ok()) return o;
    o = insertLegs(conn, work, &r.keys);
    if (!o.ok()) return o;
    // Each account's stored balance takes its legs' amounts under the row lock the update
    // holds to the commit: the same figure as summing every leg, at a cost that does not
    // grow with the account's history.
    o = addToBalances(conn, work);
    if (!o.ok()) return o;
    return recompute(conn, alsoRecompute);
  };
  r.outcome = runTransaction(conn, postLegs, opt, calls);
  releasePrefixes(conn, held);
  if (!r.ok()) {
    r.keys.clear();
    return r;
  }
  // Found standing from an earlier press: nothing was posted now; the keys are the first posting's.
  if (r.outcome.earlier) r.keys = keysResult ? keysOfEntryResult(r.outcome.message) : QStringList();
  if (!announce) return r;
  if (!r.keys.isEmpty()) DataEvents::announce(DataKind::Transactions, r.keys.last());
  QStringList announced;
  for (const TransLeg& leg : legs) announced << leg.rekening;
  announced << alsoRecompute;
  announced.removeAll(QString());
  announced.removeDuplicates();
  for (const QString& a : announced) DataEvents::announce(DataKind::Accounts, a);
  return r;
}

}  // namespace

PostingResult post(DbConnection& conn, const std::vector<TransLeg>& legs,
                   const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before,
                   const QStringList& alsoRecompute, const TxOptions* entry) {
  return posting(conn, legs, before, alsoRecompute, true, entry);
}

PostingResult postUnit(DbConnection& conn, const std::vector<TransLeg>& legs,
                       const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before,
                       const QStringList& alsoRecompute, const TxOptions* entry) {
  return posting(conn, legs, before, alsoRecompute, false, entry);
}

QString entryResultOf(const QStringList& keys) { return keys.join(QStringLiteral(", ")); }

QStringList keysOfEntryResult(const QString& result) {
  QStringList keys;
  for (const QString& k : result.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (const QString t = k.trimmed(); !t.isEmpty()) keys << t;
  return keys;
}

}  // namespace TransPosting
