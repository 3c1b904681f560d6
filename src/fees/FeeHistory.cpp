/*
 * Serves the savings-transaction screens. readSettings reads the start-of-year date and two query
 * fragments from the server's settings, and list returns one account's posted legs from a date
 * onward, with a fragment appended to the WHERE clause. loadPair finds a debit leg and its credit
 * leg, checkCorrection reads the amount the clerk typed, and correct applies that amount to both
 * legs. correct works in one transaction: it locks the accounts, rechecks every leg, rewrites it,
 * recomputes both balances and refuses an effective balance below zero. A PostingEntry keyed by
 * the legs, the amount and the alias keeps a repeated press from writing twice.
 */
#include "fees/FeeHistory.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "ledger/TransPosting.h"

namespace {

// A date or time column as the server writes it ("2026-12-12 10:11:12", "2026-12-12").
QString serverText(const QVariant& v) {
  // NULL becomes empty text; any other type is returned as its own string.
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

ServiceOutcome failed(const QString& text) { return ServiceOutcome::serverError(text); }

// The trail a correction leaves fits the column.
constexpr int kAliasWidth = 700;

}  // namespace

// Only an exact yyyy-MM-dd (after trimming) is read. For example, "2026-1-1" gives an invalid
// date, and so does a well-formed but impossible day such as "2026-02-30".
QDate FeeHistorySettings::awalTahun() const {
  static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QString t = tglAwalTahun.trimmed();
  if (!re.match(t).hasMatch()) return {};
  return QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
}

namespace FeeHistory {

// The settings are reset before the query, so a failed read leaves them empty rather than stale.
ServiceOutcome readSettings(DbConnection& conn, FeeHistorySettings* s) {
  *s = {};
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT GetAppInfo('TanggalAwalTahun') as info, GetAppInfo('QueryPondok') as qPondok, "
                              "GetAppInfo('QueryMakan') as qMakan "),
               conn))
    return failed(rs.lastError());
  s->tglAwalTahun = rs.text(QStringLiteral("info"));
  s->queryPondok = rs.text(QStringLiteral("qPondok"));
  s->queryMakan = rs.text(QStringLiteral("qMakan"));
  return {};
}

// The fragment is appended verbatim after the last condition.
QString listStatement(const QString& fragment) {
  // The legs' table keeps its own name (a fragment may name it); the holder's class and name
  // come from joins, '' where the account or its holder is unknown.
  return QStringLiteral(
             "SELECT trans_id, trans_tanggal, trans_kode, trans_kuitansi, "
             "trans_jumlah_masuk, trans_jumlah_keluar, trans_reg_time, "
             "trans_reg_alias, trans_reg_date, trans_uraian, trans_rekening, "
             "COALESCE(olvenix_n.nasabah_kelas, '') as Kelas, "
             "COALESCE(olvenix_n.nasabah_nama_lengkap, '') as Nama, "
             "GetStatusTrans(trans_status) as Status "
             "FROM data_tabungan_trans "
             "LEFT JOIN data_tabungan_master olvenix_m ON olvenix_m.tab_rekening = trans_rekening "
             "LEFT JOIN data_nasabah_master olvenix_n ON olvenix_n.nasabah_id = olvenix_m.tab_nasabah "
             "WHERE trans_rekening = ? "
             "AND trans_status=1 AND trans_tanggal >= ? ") +
         fragment;
}

// The start date is bound as yyyy-MM-dd text, and the registration time goes through serverText.
ServiceOutcome list(DbConnection& conn, const QString& rekening, const QDate& awal, const QString& fragment,
                    std::vector<FeeLegRow>* rows) {
  rows->clear();
  // The fragment is the only text not fixed here: it comes from the server's own settings and
  // continues the WHERE clause. Both values are bound, so the statement is always prepared by the
  // server, which takes one statement only.
  const QString sql = listStatement(fragment);
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {rekening, awal.toString(QStringLiteral("yyyy-MM-dd"))})) return failed(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    FeeLegRow r;
    r.transId = rs.text(QStringLiteral("trans_id"));
    r.tanggal = rs.Value(QStringLiteral("trans_tanggal")).toDate();
    r.kode = rs.text(QStringLiteral("trans_kode"));
    r.kuitansi = rs.text(QStringLiteral("trans_kuitansi"));
    r.uraian = rs.text(QStringLiteral("trans_uraian"));
    r.masuk = rs.money(QStringLiteral("trans_jumlah_masuk"));
    r.keluar = rs.money(QStringLiteral("trans_jumlah_keluar"));
    r.status = rs.text(QStringLiteral("Status"));
    r.regTime = serverText(rs.Value(QStringLiteral("trans_reg_time")));
    r.alias = rs.text(QStringLiteral("trans_reg_alias"));
    r.rekening = rs.text(QStringLiteral("trans_rekening"));
    r.kelas = rs.text(QStringLiteral("Kelas"));
    r.nama = rs.text(QStringLiteral("Nama"));
    rows->push_back(r);
  }
  return {};
}

// Keeps characters 4 to 18 of the debit id and puts "0115" in front. Example: "0114" followed by
// 15 characters becomes "0115" followed by the same 15. An empty id gives just "0115".
QString creditIdOf(const QString& debitId) { return QStringLiteral("0115") + debitId.mid(4, 15); }

// The debit leg is read first with its outgoing amount. Its id then gives the credit leg's id,
// which is read with its incoming amount, so the legs come out debit first. When the debit id is
// not found, the credit lookup uses "0115" alone and the legs stay empty.
ServiceOutcome loadPair(DbConnection& conn, const QString& transId, std::vector<CorrectionLeg>* legs) {
  legs->clear();
  auto read = [&](const QString& sql, const QString& id, const char* amount) -> ServiceOutcome {
    DbRecordSource rs;
    if (!rs.Open(sql, conn, {id})) return failed(rs.lastError());
    for (; !rs.AtEnd(); rs.MoveNext())
      legs->push_back({rs.text(QStringLiteral("trans_id")), serverText(rs.Value(QStringLiteral("trans_tanggal"))),
                       rs.text(QStringLiteral("trans_kode")), rs.text(QStringLiteral("trans_uraian")),
                       rs.text(QStringLiteral("trans_reg_alias")),
                       serverText(rs.Value(QStringLiteral("trans_reg_date"))),
                       rs.text(QStringLiteral("trans_rekening")), rs.money(QString::fromLatin1(amount))});
    return {};
  };
  ServiceOutcome o = read(QStringLiteral("SELECT trans_id, trans_tanggal, trans_kode, trans_uraian, trans_rekening, "
                                         "trans_jumlah_keluar, trans_reg_alias, trans_ob_rekening, trans_reg_date "
                                         "FROM data_tabungan_trans WHERE trans_id = ? "),
                          transId, "trans_jumlah_keluar");
  if (!o.ok()) return o;
  const QString debit = legs->empty() ? QString() : legs->front().transId;
  return read(QStringLiteral("SELECT trans_id, trans_tanggal, trans_kode, trans_uraian, trans_rekening, "
                             "trans_jumlah_masuk, trans_reg_alias, trans_reg_date "
                             "FROM data_tabungan_trans WHERE trans_id = ? "),
              creditIdOf(debit), "trans_jumlah_masuk");
}

// Fewer than two legs cannot be corrected. The amount must be a whole rupiah written as "1500" or
// "1.500". Anything else, including "1,500", "1.50" or a number too large for 64 bits, reads as 0
// and is refused at txtNominal.
ServiceOutcome checkCorrection(const std::vector<CorrectionLeg>& legs, const QString& nominalText, Money* amount) {
  if (legs.size() < 2) return ServiceOutcome::refuse(kTidakDapat);
  // whole rupiah: digits with optional "." grouping; anything else reads as 0
  static const QRegularExpression re(QStringLiteral("^\\d{1,3}(\\.\\d{3})*$|^\\d+$"));
  const QString t = nominalText.trimmed();
  qint64 v = 0;
  if (re.match(t).hasMatch()) {
    bool ok = false;
    v = QString(t).remove(QLatin1Char('.')).toLongLong(&ok);
    if (!ok) v = 0;
  }
  if (v <= 0) return ServiceOutcome::refuse(kNominalNol, QStringLiteral("txtNominal"));
  *amount = Money::fromRupiah(v);
  return {};
}

// The trimmed leg ids, the amount in cents and the alias identify the entry, so the same
// correction repeated yields the same figures.
QStringList entryFigures(const std::vector<CorrectionLeg>& legs, const Money& amount, const QString& alias) {
  QStringList figures;
  for (const CorrectionLeg& leg : legs) figures << leg.transId.trimmed();
  figures << QString::number(amount.cents()) << alias;
  return figures;
}

QString entryLabel(const std::vector<CorrectionLeg>& legs, const Money& amount) {
  const QString id = legs.empty() ? QString() : legs.front().transId;
  return QStringLiteral("Koreksi pembayaran %1 menjadi %2").arg(id, Fmt::angka(amount));
}

// An entry that refuses these figures ends the call as declined. If an earlier try of this entry
// is found standing, that outcome is returned and nothing is written again.
ServiceOutcome correct(DbConnection& conn, const std::vector<CorrectionLeg>& legs, const Money& amount,
                       const QString& alias, PostingEntry* given) {
  // The correction as an entry: the window's, kept while its outcome is not known, or one of this
  // call's own.
  PostingEntry own(kEntryKind, kEntryWhere);
  PostingEntry& entry = given ? *given : own;
  if (!entry.enter(entryFigures(legs, amount, alias), entryLabel(legs, amount))) return ServiceOutcome::declined();
  // A press whose last try was not known: that try found standing (the amounts it changed are no
  // refusal), nothing written again.
  if (const ServiceOutcome first = earlierEntry(conn, &entry); !first.ok() || first.earlier) return first;
  Money check;
  // Rechecks the amount as whole rupiah, so an amount that rounds to zero or below is refused here
  // too.
  ServiceOutcome c = checkCorrection(legs, QString::number(amount.roundedRupiah()), &check);
  if (!c.ok()) return c;
  QStringList accounts;
  for (const CorrectionLeg& leg : legs) accounts << leg.rekening;
  // A correction whose commit answer is lost is looked up before the clerk is told anything.
  TxOptions opt;
  opt.entry = &entry;
  opt.entryResult = [&] { return legs.empty() ? QString() : legs.front().transId; };
  // The identity of the debit leg is what the entry records as the result of this correction.
  return runTransaction(conn, [&]() -> ServiceOutcome {
    // both accounts' rows first, in the order every posting locks them
    ServiceOutcome locked = TransPosting::lockAccounts(conn, accounts);
    if (!locked.ok()) return locked;
    QString debitRek, creditRek;
    bool debitGrows = false, creditShrinks = false;  // the correction takes money from that account
    QString kuitansi;
    int debits = 0, credits = 0;
    // Characters 2 and 3 of an id mark a debit ("14") or a credit ("15"); other legs are skipped.
    // A leg is refused if its code, account or current amount differs from what was loaded, or if
    // its status is 9. Both legs must share one receipt number. The alias trail must stay within
    // 700 characters: 690 existing plus a 10-character alias plus the separator makes 701 and is
    // refused.
    for (const CorrectionLeg& leg : legs) {
      const QString kind = leg.transId.mid(2, 2);
      if (kind != QLatin1String("14") && kind != QLatin1String("15")) continue;
      DbRecordSource rs;
      if (!rs.Open(
              QStringLiteral("SELECT trans_kode, trans_status, trans_kuitansi, trans_rekening, trans_jumlah_masuk, "
                             "trans_jumlah_keluar, CHAR_LENGTH(trans_reg_alias) AS panjang "
                             "FROM data_tabungan_trans WHERE trans_id = ? FOR UPDATE"),
              conn, {leg.transId}))
        return failed(rs.lastError());
      if (rs.AtEnd()) return ServiceOutcome::notFound();
      const bool debit = kind == QLatin1String("14");
      const Money now = rs.money(debit ? QStringLiteral("trans_jumlah_keluar") : QStringLiteral("trans_jumlah_masuk"));
      if (rs.text(QStringLiteral("trans_kode")) != kind || rs.integer(QStringLiteral("trans_status")) == 9 ||
          now != leg.jumlah || rs.text(QStringLiteral("trans_rekening")) != leg.rekening)
        return ServiceOutcome::refuse(kTidakDapat);
      if (kuitansi.isNull())
        kuitansi = rs.text(QStringLiteral("trans_kuitansi"));
      else if (rs.text(QStringLiteral("trans_kuitansi")) != kuitansi)
        return ServiceOutcome::refuse(kTidakDapat);
      if (rs.integer(QStringLiteral("panjang")) + alias.size() + 1 > kAliasWidth)
        return ServiceOutcome::refuse(kTidakDapat);
      const QString sql = debit ? QStringLiteral(
                                      "UPDATE data_tabungan_trans SET trans_jumlah_keluar = ?, "
                                      "trans_reg_alias = CONCAT(?, '|', trans_reg_alias) WHERE trans_id = ?")
                                : QStringLiteral(
                                      "UPDATE data_tabungan_trans SET trans_jumlah_masuk = ?, "
                                      "trans_reg_alias = CONCAT(?, '|', trans_reg_alias) WHERE trans_id = ?");
      if (!conn.Execute(sql, {amount.toDecimalText(), alias, leg.transId})) return failed(conn.lastError());
      (debit ? debitRek : creditRek) = leg.rekening;
      if (debit)
        debitGrows = amount > now;
      else
        creditShrinks = amount < now;
      ++(debit ? debits : credits);
    }
    // Exactly one debit and one credit leg must have been rewritten.
    if (debits != 1 || credits != 1) return ServiceOutcome::refuse(kTidakDapat);
    // Both balances are recomputed, and the effective balance is read only for an account the
    // correction took money from. Example: a credit lowered from 50.000 to 30.000 is checked on
    // the credit account.
    for (const auto& [rek, lower] : {std::pair{debitRek, debitGrows}, std::pair{creditRek, creditShrinks}}) {
      ServiceOutcome r = TransPosting::recompute(conn, {rek});
      if (!r.ok()) return r;
      if (!lower) continue;
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT tab_saldo_efektif FROM data_tabungan_master WHERE tab_rekening = ?"), conn,
                   {rek}))
        return failed(rs.lastError());
      if (rs.money(QStringLiteral("tab_saldo_efektif")).isNegative())
        return ServiceOutcome::refuse(QStringLiteral("Saldo akhir kurang dari nol"), QStringLiteral("txtNominal"));
    }
    return {};
  }, opt);
}

}  // namespace FeeHistory
