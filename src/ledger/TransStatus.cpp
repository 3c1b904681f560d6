#include "ledger/TransStatus.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/DataEvents.h"
#include "core/Money.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/TransPosting.h"

namespace {

// After an update that changed nothing: the row is gone, or it stands in another status.
ServiceOutcome whyNot(DbConnection& conn, const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?"), conn, {id}))
    return ServiceOutcome::serverError(conn.lastError());
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  return ServiceOutcome::refuse(TransStatus::kTidakDapat);
}

ServiceOutcome failed(DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

std::vector<std::pair<QString, TransStatus::CancelStep>>& cancelSteps() {
  static std::vector<std::pair<QString, TransStatus::CancelStep>> steps;
  return steps;
}

struct Leg {
  QString id, kode, rekening, ob, kuitansi;
  QDate tanggal;
  Money masuk, keluar, bea;
  int status = 0;
  Money change() const { return masuk - keluar - bea; }  // what the leg adds to its balance
};

const QString kLegColumns = QStringLiteral(
    "trans_id, trans_kode, trans_rekening, trans_ob_rekening, trans_kuitansi, trans_tanggal, "
    "trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, trans_status");

Leg legOf(const DbRecordSource& rs) {
  Leg l;
  l.id = rs.text(QStringLiteral("trans_id"));
  l.kode = rs.text(QStringLiteral("trans_kode"));
  l.rekening = rs.text(QStringLiteral("trans_rekening"));
  l.ob = rs.text(QStringLiteral("trans_ob_rekening"));
  l.kuitansi = rs.text(QStringLiteral("trans_kuitansi"));
  l.tanggal = rs.Value(QStringLiteral("trans_tanggal")).toDate();
  l.masuk = rs.money(QStringLiteral("trans_jumlah_masuk"));
  l.keluar = rs.money(QStringLiteral("trans_jumlah_keluar"));
  l.bea = rs.money(QStringLiteral("trans_jumlah_bea"));
  l.status = int(rs.integer(QStringLiteral("trans_status")));
  return l;
}

// The key next to `id` in its writer's numbering: the trailing number one up (step 1) or down
// (step -1), in the same width. Empty when there is none.
QString neighbour(const QString& id, int step) {
  int start = id.size();
  while (start > 0 && id.at(start - 1).isDigit() && id.size() - start < 18) --start;
  const int width = id.size() - start;
  if (width == 0) return {};
  const qint64 n = id.mid(start).toLongLong() + step;
  const QString digits = QString::number(n).rightJustified(width, QLatin1Char('0'));
  if (n < 0 || digits.size() != width) return {};
  return id.left(start) + digits;
}

// The keys next to `id` where its writer's numbering changes width (a writer that widens goes
// from …999 to …1000): step 1 replaces trailing nines by a one and as many zeros, step -1 the
// reverse. The writer's prefix may end in nines itself, so every count of trailing nines is
// offered; the partner's other columns tell the right one.
QStringList acrossWidth(const QString& id, int step) {
  QStringList out;
  if (step > 0) {
    for (qsizetype k = 1; k <= id.size() && id.at(id.size() - k) == QLatin1Char('9'); ++k)
      out << id.left(id.size() - k) + QLatin1Char('1') + QString(k, QLatin1Char('0'));
  } else {
    qsizetype zeros = 0;
    while (zeros < id.size() && id.at(id.size() - 1 - zeros) == QLatin1Char('0')) ++zeros;
    if (zeros > 0 && zeros < id.size() && id.at(id.size() - 1 - zeros) == QLatin1Char('1'))
      out << id.left(id.size() - zeros - 1) + QString(zeros, QLatin1Char('9'));
  }
  return out;
}

// The other leg of a transfer: a debit (code 14) and its credit (code 15) written together,
// with the same date and receipt key, the credit on the debit's counter account for the debit's
// amount, and the credit's key next after the debit's (a client-drawn key, of the same width or
// one wider where the numbering widens) or the debit's key with "15" for "14" (a server-made
// one). Found: *other holds it.
bool transferPartner(DbConnection& conn, const Leg& leg, std::optional<Leg>* other) {
  other->reset();
  const bool debit = leg.kode == TransPosting::kKodeTransfer;
  const bool credit = leg.kode == TransPosting::kKodeTransferMasuk;
  if ((!debit && !credit) || leg.id.size() < 4) return true;
  const QString otherCode = debit ? TransPosting::kKodeTransferMasuk : TransPosting::kKodeTransfer;
  QString swapped = leg.id;
  swapped.replace(2, 2, otherCode);
  QVariantList ids{swapped};
  if (const QString next = neighbour(leg.id, debit ? 1 : -1); !next.isEmpty()) ids << next;
  for (const QString& id : acrossWidth(leg.id, debit ? 1 : -1)) ids << id;
  QString marks = QStringLiteral("?");
  for (qsizetype i = 1; i < ids.size(); ++i) marks += QStringLiteral(", ?");
  // the credit books on the debit's counter account the amount the debit took out
  const QString pairing = debit ? QStringLiteral("AND trans_rekening = ? AND trans_jumlah_masuk = ? ")
                                : QStringLiteral("AND trans_ob_rekening = ? AND trans_jumlah_keluar = ? ");
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT %1 FROM data_tabungan_trans WHERE trans_id IN (%3) AND trans_kode = ? "
                              "AND trans_tanggal = ? AND trans_kuitansi = ? %2"
                              "ORDER BY trans_id LIMIT 1")
                   .arg(kLegColumns, pairing, marks),
               conn,
               ids + QVariantList{otherCode, leg.tanggal, leg.kuitansi, debit ? leg.ob : leg.rekening,
                                  (debit ? leg.keluar : leg.masuk).toDecimalText()}))
    return false;
  if (!rs.AtEnd()) *other = legOf(rs);
  return true;
}

// The balance over every counted leg of an account (the one the stored balance keeps).
bool currentBalance(DbConnection& conn, const QString& rekening, Money* saldo) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) "
                              "AS saldo FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
               conn, {rekening}))
    return false;
  *saldo = rs.money(QStringLiteral("saldo"));
  return true;
}

// The cancellation's work inside its transaction (TransStatus::cancel): the leg and the other leg
// of its transfer to 9, the accounts recomputed (*accounts), the bills and the writers' steps.
ServiceOutcome cancelLegs(DbConnection& conn, const QString& id, QStringList* accounts);

// A status change's options: its entry's key written with it, standing under the row's key.
TxOptions entryOptions(PostingEntry* entry, const QString& id) {
  TxOptions opt;
  opt.entry = entry;
  opt.entryResult = [id] { return id; };
  return opt;
}

}  // namespace

namespace TransStatus {

void addCancelStep(const QString& name, CancelStep step) {
  auto& steps = cancelSteps();
  for (auto& s : steps)
    if (s.first == name) {
      s.second = std::move(step);
      return;
    }
  steps.emplace_back(name, std::move(step));
}

bool enter(PostingEntry& entry, const QString& transId) {
  const bool batal = entry.kind() == kBatalEntryKind;
  const QString label = batal ? QStringLiteral("Pembatalan transaksi %1").arg(transId)
                              : QStringLiteral("Validasi transaksi %1").arg(transId);
  return entry.enter({entry.kind(), transId.trimmed()}, label);
}

ServiceOutcome validate(DbConnection& conn, const QString& id, PostingEntry* entry) {
  // A press whose first try was not known: the row moved on by that try is found by its key, not
  // refused as moved on by another clerk.
  if (const ServiceOutcome first = earlierEntry(conn, entry); !first.ok() || first.earlier) {
    if (first.earlier) DataEvents::announce(DataKind::Transactions, id);
    return first;
  }
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 1 "
                                         "WHERE trans_id = ? AND trans_status = 0"),
                          {id}))
          return failed(conn);
        if (conn.affectedRows() == 0) return whyNot(conn, id);
        return {};
      },
      entryOptions(entry, id));
  if (o.ok()) DataEvents::announce(DataKind::Transactions, id);
  return o;
}

ServiceOutcome cancel(DbConnection& conn, const QString& id, PostingEntry* entry) {
  if (const ServiceOutcome first = earlierEntry(conn, entry); !first.ok() || first.earlier) {
    if (first.earlier) DataEvents::announce(DataKind::Transactions, id);
    return first;
  }
  QStringList accounts;
  const ServiceOutcome o = runTransaction(
      conn, [&]() -> ServiceOutcome { return cancelLegs(conn, id, &accounts); }, entryOptions(entry, id));
  if (o.ok()) {
    DataEvents::announce(DataKind::Transactions, id);
    for (const QString& a : accounts) DataEvents::announce(DataKind::Accounts, a);
  }
  return o;
}

}  // namespace TransStatus

namespace {

ServiceOutcome cancelLegs(DbConnection& conn, const QString& id, QStringList* accountsOut) {
  QStringList& accounts = *accountsOut;
  accounts.clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT %1 FROM data_tabungan_trans WHERE trans_id = ?").arg(kLegColumns), conn, {id}))
    return failed(conn);
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  const Leg leg = legOf(rs);
  std::optional<Leg> partner;
  if (!transferPartner(conn, leg, &partner)) return failed(conn);
  // the legs that leave the balances: this one, and the other leg of its transfer while it counts
  std::vector<Leg> going{leg};
  if (partner && (partner->status == 0 || partner->status == 1)) going.push_back(*partner);
  for (const Leg& l : going) accounts << l.rekening;
  accounts.removeAll(QString());
  accounts.removeDuplicates();
  ServiceOutcome locked = TransPosting::lockAccounts(conn, accounts);
  if (!locked.ok()) return locked;

  if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                   "WHERE trans_id = ? AND trans_status = 1"),
                    {id}))
    return failed(conn);
  if (conn.affectedRows() == 0) return whyNot(conn, id);
  // No account may end below zero: a deposit that was already spent stays.
  for (const QString& a : accounts) {
    Money change;
    for (const Leg& l : going)
      if (l.rekening == a) change -= l.change();
    if (!change.isNegative()) continue;
    Money saldo;
    if (!currentBalance(conn, a, &saldo)) return failed(conn);  // without the cancelled leg already
    for (const Leg& l : going)
      if (l.rekening == a && l.id != leg.id) saldo -= l.change();
    if (saldo.isNegative()) return ServiceOutcome::refuse(QStringLiteral("Saldo akhir kurang dari nol"));
  }
  QStringList ids{id};
  if (going.size() > 1) {
    if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                     "WHERE trans_id = ? AND trans_status IN (0, 1)"),
                      {partner->id}))
      return failed(conn);
    ids << partner->id;
  }
  for (const QString& a : accounts)
    if (!conn.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a})) return failed(conn);
  // The bill a payment leg paid counts as unpaid again.
  for (const QString& k : ids)
    if (!conn.Execute(QStringLiteral("UPDATE data_tagihan_trans SET trans_status = 9 "
                                     "WHERE trans_kode = ? OR trans_reff = ?"),
                      {k, k}))
      return failed(conn);
  // What the legs' writers keep beside them goes with them.
  for (const Leg& l : going)
    for (const auto& s : cancelSteps()) {
      const ServiceOutcome step = s.second(conn, TransStatus::CancelledLeg{l.id, l.kode, l.rekening, l.kuitansi});
      if (!step.ok()) return step;
    }
  return {};
}

}  // namespace
