/*
 * Lists migrated opening balances and replaces one of them. list() reads the validated code "00"
 * legs of one product dated on the migration date, and shapes each one into the window's row of
 * cells. correct() first turns the correction into a PostingEntry from entryFigures() and
 * entryLabel(), then looks for an earlier try that stood. Only after that does it read the amount
 * and run one transaction that cancels the old leg, inserts its replacement and recomputes the
 * account's balance.
 */
#include "transactions/MigrationBalances.h"

#include "core/db/PostingEntry.h"

#include "core/Format.h"
#include "core/TextParse.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "ledger/TransPosting.h"

Result<std::vector<QStringList>> MigrationBalances::list(const QString& produk, const QDate& tanggalMigrasi) {
  std::vector<QStringList> rows;
  // An invalid date returns an empty list, not a failure.
  if (!tanggalMigrasi.isValid()) return rows;  // no migration date: nothing matches
  DbRecordSource rs;
  // Status values 0, 1, 2 and 4 get their names, and every other value reads DELETE; line breaks
  // in the address become spaces. The inner join to the legs leaves out accounts without such a
  // leg, and lists an account once for each matching leg.
  const QString sql = QStringLiteral(
      "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, COALESCE(p.produk_nama, '') AS Produk, "
      "tab_nasabah, "
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE')))) AS Status, "
      "trans_jumlah_masuk AS Saldo, trans_id, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
      "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '') AS "
      "Alamat "
      "FROM data_tabungan_master "
      "JOIN data_tabungan_trans ON trans_rekening = tab_rekening "
      "LEFT JOIN data_tabungan_produk p ON p.produk_kode = tab_produk "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = tab_nasabah "
      "WHERE trans_kode = '00' AND trans_status = 1 AND tab_produk = ? AND trans_tanggal = ?");
  if (!rs.Open(sql, conn_, {produk, Fmt::tanggalSql(tanggalMigrasi)}))
    return Result<std::vector<QStringList>>::failure(rs.lastError());
  for (; !rs.AtEnd(); rs.MoveNext())
    rows.push_back({QString(), rs.text(QStringLiteral("tab_rekening")), rs.text(QStringLiteral("tab_kantor")),
                    rs.text(QStringLiteral("tab_alternatif")), rs.text(QStringLiteral("Nama")),
                    rs.text(QStringLiteral("Alamat")), rs.text(QStringLiteral("Produk")),
                    rs.text(QStringLiteral("Status")), Fmt::angka(rs.money(QStringLiteral("Saldo"))),
                    rs.text(QStringLiteral("trans_id")), rs.text(QStringLiteral("tab_nasabah"))});
  return rows;
}

QStringList MigrationBalances::entryFigures(const MigrasiKoreksi& k) {
  bool ok = false;
  // An amount that does not parse keeps its trimmed typed text, so the entry still carries a
  // figure for it.
  const Money amount = Money::fromAmountText(k.saldoText, &ok);
  return {k.transId.trimmed(), k.rekening.trimmed(), ok ? QString::number(amount.cents()) : k.saldoText.trimmed(),
          k.tanggalMigrasi.toString(Qt::ISODate), k.alias};
}

QString MigrationBalances::entryLabel(const MigrasiKoreksi& k) {
  bool ok = false;
  const Money amount = Money::fromAmountText(k.saldoText, &ok);
  return QStringLiteral("Koreksi saldo awal %1 menjadi %2").arg(k.rekening, ok ? Fmt::angka(amount) : k.saldoText);
}

ServiceOutcome MigrationBalances::correct(const MigrasiKoreksi& k, QString* newId, PostingEntry* given) {
  // The correction as an entry: the window's, kept while its outcome is not known, or one of this
  // call's own.
  PostingEntry own(kEntryKind, kEntryWhere);
  PostingEntry& entry = given ? *given : own;
  // A refused entry declines before anything is read or written.
  if (!entry.enter(entryFigures(k), entryLabel(k))) return ServiceOutcome::declined();
  // A press whose last try was not known: that try found standing (the old leg it cancelled is
  // no refusal), nothing written again.
  if (const ServiceOutcome first = earlierEntry(conn_, &entry); !first.ok() || first.earlier) {
    // The earlier outcome's message is the new leg key from that earlier try.
    if (first.earlier && newId) *newId = first.message;
    return first;
  }
  // The amount is read before anything is written: the old leg is never cancelled without its
  // replacement.
  bool ok = false;
  const Money amount = Money::fromAmountText(k.saldoText, &ok);
  if (!ok) return ServiceOutcome::refuse(QStringLiteral("Saldo tidak valid!"), QStringLiteral("txtSaldo"));
  QString key;
  // A correction whose commit answer is lost is looked up before the clerk is told anything.
  TxOptions opt;
  // A duplicate key makes runTransaction run the body again. entryResult reads key by reference,
  // so the entry stands under the key that the last insertLeg call set.
  opt.retryOnDuplicateKey = true;
  opt.entry = &entry;
  opt.entryResult = [&] { return key; };
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        // Cancels only a leg still at status 1, so a leg that was already replaced or cancelled is
        // not changed again.
        if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                          "WHERE trans_id = ? AND trans_status = 1"),
                           {k.transId}))
          return ServiceOutcome::serverError(conn_.lastError());
        // When not exactly one row changed, a missing leg is NotFound and a leg at any other
        // status is refused.
        if (conn_.affectedRows() != 1) {
          DbRecordSource rs;
          if (!rs.Open(QStringLiteral("SELECT trans_status FROM data_tabungan_trans WHERE trans_id = ?"), conn_,
                       {k.transId}))
            return ServiceOutcome::serverError(rs.lastError());
          if (rs.AtEnd()) return ServiceOutcome::notFound();
          // replaced or cancelled meanwhile
          return ServiceOutcome::refuse(QStringLiteral("Data tidak dapat divalidasi!"));
        }
        // The replacement goes to office 01, with the new amount as both its credit and its
        // closing balance.
        TransLeg leg;
        leg.key = TransKeys::koreksiSaldoAwal(k.hariIni);
        leg.tanggal = k.tanggalMigrasi;
        leg.kode = QStringLiteral("00");
        leg.kantor = QStringLiteral("01");
        leg.rekening = k.rekening;
        leg.nasabah = k.nasabah;
        leg.masuk = amount;
        leg.saldoAkhir = amount;
        leg.alias = k.alias;
        ServiceOutcome o = TransPosting::insertLeg(conn_, leg, &key);
        if (!o.ok()) return o;
        o = TransPosting::recompute(conn_, {k.rekening});
        if (!o.ok()) return o;
        return {};
      },
      opt);
  // newId is set only when the transaction succeeded.
  if (o.ok() && newId) *newId = key;
  return o;
}
