/*
 * Gives each writer a key spec for data_tabungan_trans and performs the steps of a posting.
 * insertLeg draws a key and inserts one leg with status 0. recompute has the server recompute
 * stored balances, and lockAccounts locks account rows in sorted order. post runs `before`, the
 * inserts and the recompute as one retried transaction. Each attempt works on a fresh copy of the
 * legs and clears the keys, so changes and keys from a failed attempt never carry over.
 */
#include "transactions/TransPosting.h"

#include <algorithm>

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"

namespace {

const QString kTable = QStringLiteral("data_tabungan_trans");
const QString kColumn = QStringLiteral("trans_id");

// Callers give only the prefix, the width of the number and whether it may widen; the table and
// column are always the savings record's trans_id.
KeyDrawSpec spec(const QString& prefix, int width, bool widen) {
  return KeyDrawSpec{kTable, kColumn, prefix, width, widen};
}

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

ServiceOutcome failed(DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

}  // namespace

namespace TransKeys {
// Teller and counter top-up share office+"01"+date with widths 4 and 3, the teller and the
// re-registration office+"14"+date with 4 and 3: those refuse when full.
KeyDrawSpec teller(const QString& kantor, const QString& kode, const QDate& t) {
  // The prefix is office, code and an eight-digit date. A four-digit number that does not widen
  // refuses once the day's numbers run out.
  return spec(kantor + kode + ymd(t), 4, false);
}
KeyDrawSpec topup(const QString& kantor, const QString& kode, const QDate& t) {
  return spec(kantor + kode + ymd(t), 3, false);
}
KeyDrawSpec kolektif(const QString& kode, const QDate& t) {
  // Unlike the other prefixes, this date part has a two-digit year.
  return spec(QStringLiteral("MSL") + kode + t.toString(QStringLiteral("yyMMdd")), 4, true);
}
KeyDrawSpec bunga(const QString& kantor, const QString& kode, const QDate& t) {
  return spec(kantor + kode + ymd(t), 3, true);
}
KeyDrawSpec koreksiSaldoAwal(const QDate& hari) { return spec(QStringLiteral("0100") + ymd(hari), 3, true); }
KeyDrawSpec virtualAccount(const QDate& hari) { return spec(QStringLiteral("VA13") + ymd(hari), 3, true); }
KeyDrawSpec daftarUlang(const QString& kantor, const QDate& t) {
  return spec(kantor + QStringLiteral("14") + ymd(t), 3, false);
}
KeyDrawSpec tagihan(const QDate& hari) { return spec(QStringLiteral("TAG") + ymd(hari), 4, true); }
KeyDrawSpec tagihanTambahan(const QDate& hari) { return spec(QStringLiteral("TGH") + ymd(hari), 4, true); }
}  // namespace TransKeys

// Every dot is removed; a number without dots comes back unchanged.
QString rekeningTanpaTitik(const QString& rekening) {
  QString r = rekening;
  r.remove(QLatin1Char('.'));
  return r;
}

namespace TransPosting {

ServiceOutcome insertLeg(DbConnection& conn, const TransLeg& leg, QString* key) {
  // A leg whose spec leaves the table or column empty is keyed against
  // data_tabungan_trans/trans_id.
  KeyDrawSpec s = leg.key;
  if (s.table.isEmpty()) s.table = kTable;
  if (s.column.isEmpty()) s.column = kColumn;
  const KeyDraw d = drawKey(conn, s);
  // A full key range is a refusal with keyFullText; any other draw failure is a server error with
  // the connection's last error.
  if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
  if (!d.ok()) return failed(conn);

  QVariantList p{d.key, leg.tanggal, leg.kode, leg.kantor, leg.rekening};
  // Parameters must follow the column order. With no customer number the SQL calls GetTabNasabahID
  // on the account number, so the account number fills that slot instead.
  QString nasabah = QStringLiteral("?");
  if (leg.nasabah.isEmpty()) {
    nasabah = QStringLiteral("GetTabNasabahID(?)");
    p << leg.rekening;
  } else {
    p << leg.nasabah;
  }
  // Amounts travel as decimal text; a leg with no worked-out balance stores "0".
  p << leg.masuk.toDecimalText() << leg.keluar.toDecimalText() << leg.bea.toDecimalText()
    << (leg.saldoAkhir ? leg.saldoAkhir->toDecimalText() : QStringLiteral("0")) << leg.obJenis << leg.obRekening
    << leg.kuitansi << leg.uraian << leg.alias;
  const QString sql =
      QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                     "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, "
                     "trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
                     "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
                     "VALUES (?, ?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, 0, NOW(), NOW(), ?)")
          .arg(nasabah);
  if (!conn.Execute(sql, p)) return failed(conn);
  // The key is handed back only after the insert succeeds.
  if (key) *key = d.key;
  return {};
}

// An empty or repeated account is skipped, so each account is recomputed once; the first failure
// stops the loop with the server's error.
ServiceOutcome recompute(DbConnection& conn, const QStringList& accounts) {
  QStringList done;
  for (const QString& a : accounts) {
    if (a.isEmpty() || done.contains(a)) continue;
    done << a;
    if (!conn.Execute(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a})) return failed(conn);
  }
  return {};
}

// Sorting makes any two postings that share accounts lock them in the same order. An account
// number with no row selects nothing and locks nothing.
ServiceOutcome lockAccounts(DbConnection& conn, QStringList accounts) {
  accounts.removeAll(QString());
  accounts.removeDuplicates();
  std::sort(accounts.begin(), accounts.end());
  for (const QString& a : accounts) {
    if (!conn.Execute(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                      {a}))
      return failed(conn);
  }
  return {};
}

PostingResult post(DbConnection& conn, const std::vector<TransLeg>& legs,
                   const std::function<ServiceOutcome(std::vector<TransLeg>&)>& before,
                   const QStringList& alsoRecompute) {
  PostingResult r;
  TxOptions opt;
  // A duplicate key means a peer drew the same number, so the whole lambda runs again and draws a
  // new one.
  opt.retryOnDuplicateKey = true;
  r.outcome = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        // Keys from an attempt that was rolled back are dropped here.
        r.keys.clear();
        std::vector<TransLeg> work = legs;
        if (before) {
          ServiceOutcome o = before(work);
          if (!o.ok()) return o;
        }
        QStringList accounts;
        for (const TransLeg& leg : work) {
          QString key;
          ServiceOutcome o = insertLeg(conn, leg, &key);
          if (!o.ok()) return o;
          r.keys << key;
          accounts << leg.rekening;
        }
        return recompute(conn, accounts + alsoRecompute);
      },
      opt);
  // A failed posting returns no keys, since none of its rows stood.
  if (!r.ok()) r.keys.clear();
  return r;
}

}  // namespace TransPosting
