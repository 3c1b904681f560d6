/*
 * Computes a month's interest, tax and fees for the active savings accounts of one product, saves
 * them as run rows and posts them as transaction legs. checkList and checkRun validate the query
 * first. list or listPerAccount then builds SQL that listBy reads into InterestRow values. save
 * upserts run rows with status 0. post, in chunks, or postEachAccount, per account, turns status-0
 * rows into legs, adds them to the stored balances and sets status 1. A run row's status is the
 * shared state that keeps an account from posting twice. saveText and postText turn the resulting
 * counts into messages.
 */
#include "transactions/InterestRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/PostingEntry.h"
#include "ledger/TransPosting.h"

namespace {

// Drops the fraction by roundedRupiah's rounding, so every stored amount is whole rupiah.
Money whole(const Money& m) { return Money::fromRupiah(m.roundedRupiah()); }

// A rate as the server gives it, with a decimal comma and no trailing zeros ("2.50" -> "2,5").
QString rateText(const QString& server) {
  QString t = server;
  // Zeros are trimmed only when there is a point, so "250" keeps its zeros. "2.50" becomes "2.5"
  // and then "2,5". "3.00" becomes "3." and then "3".
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

}  // namespace

// Cell 0 is empty. The final balance is computed by saldoAkhir rather than read from a column.
QStringList interestCells(const InterestRow& r) {
  return {QString(),
          r.rekening,
          r.kantor,
          r.alternatif,
          r.nama,
          r.alamat,
          r.produk,
          r.status,
          r.metode,
          r.bungaPersen,
          Fmt::angka(r.saldo),
          Fmt::angka(r.bunga),
          r.pajakPersen,
          Fmt::angka(r.pajak),
          Fmt::angka(r.admBulanan),
          Fmt::angka(r.admPasif),
          Fmt::angka(r.saldoAkhir()),
          r.postingStatus,
          r.nasabah};
}

QString InterestRun::saveText(const std::vector<InterestRow>& rows, int skipped, bool* warning) {
  const int all = int(rows.size());
  *warning = all == 0 || skipped > 0;
  if (!*warning) return QStringLiteral("Proses simpan selesai");
  QString t = QStringLiteral("Proses simpan selesai: %1 dari %2 rekening tersimpan.").arg(all - skipped).arg(all);
  if (skipped > 0) t += QStringLiteral("\n%1 rekening sudah terposting dan tidak diubah.").arg(skipped);
  return t;
}

QString InterestRun::postText(const std::vector<InterestRow>& rows, int posted, bool* warning, int notKnown) {
  const int all = int(rows.size());
  // saved and before come from the statuses as the list was read, not from what this press posted.
  int saved = 0, before = 0;
  for (const InterestRow& r : rows) {
    if (r.postingStatus == QLatin1String("SIMPAN")) ++saved;
    if (r.postingStatus == QLatin1String("POSTING")) ++before;
  }
  *warning = all == 0 || posted < all || notKnown > 0;
  if (!*warning) return QStringLiteral("Data telah selesai di validasi");
  QString t = QStringLiteral("Validasi selesai: %1 dari %2 rekening terposting.").arg(posted).arg(all);
  if (before > 0) t += QStringLiteral("\n%1 rekening sudah terposting sebelumnya.").arg(before);
  if (notKnown > 0) {
    t += QStringLiteral(
             "\n%1 rekening belum diketahui hasilnya: koneksi ke server database terputus saat menyimpan. "
             "Periksa di %2. Validasi lagi tidak memposting rekening yang sudah terposting.")
             .arg(notKnown)
             .arg(kEntryWhere);
    // the rest of the saved rows were not posted by this press
    if (const int rest = saved - posted - notKnown; rest > 0)
      t += QStringLiteral("\n%1 rekening belum diposting: tekan Validasi lagi.").arg(rest);
  } else if (const int meanwhile = saved - posted; meanwhile > 0)
    t += QStringLiteral("\n%1 rekening sudah terposting sejak daftar dihitung.").arg(meanwhile);
  // Rows whose status is neither SIMPAN nor POSTING have no run row yet.
  if (const int unsaved = all - saved - before; unsaved > 0)
    t += QStringLiteral("\n%1 rekening belum disimpan: tekan Simpan lebih dahulu.").arg(unsaved);
  return t;
}

QString InterestRun::periodText(const InterestQuery& q) {
  bool ok = false;
  const int y = q.tahun.trimmed().toInt(&ok);
  // The year must parse and lie in 1900 to 9999, and the month in 1 to 12. Anything else gives an
  // empty string, which callers treat as invalid.
  if (!ok || y < 1900 || y > 9999 || q.bulan < 1 || q.bulan > 12) return {};
  // Example: year 2024, month 3 gives "202403".
  return QStringLiteral("%1%2").arg(y, 4, 10, QLatin1Char('0')).arg(q.bulan, 2, 10, QLatin1Char('0'));
}

QString InterestRun::firstDay(const InterestQuery& q) {
  const QString p = periodText(q);
  if (p.isEmpty()) return {};
  // Builds the first day of the month from the period. "202403" becomes "2024-03-01".
  return p.left(4) + QLatin1Char('-') + p.mid(4, 2) + QStringLiteral("-01");
}

ServiceOutcome InterestRun::checkList(const InterestQuery& q) {
  // The checks run in a fixed order and stop at the first failure. Each refusal carries the
  // control name it concerns.
  if (q.bulan == 0) return ServiceOutcome::refuse(QStringLiteral("Pilih periode!"), QStringLiteral("cboPeriode"));
  if (q.produk.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Produk belum dipilih!"), QStringLiteral("cboProduk"));
  if (q.tahun.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Tahun belum diisi!"), QStringLiteral("txtTahun"));
  if (periodText(q).isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Tahun tidak valid!"), QStringLiteral("txtTahun"));
  return {};
}

ServiceOutcome InterestRun::checkRun(const InterestQuery& q, int listRows, const InterestQuery& computed) {
  if (q.kantor.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Kantor belum dipilih!"), QStringLiteral("cboKantor"));
  if (q.produk.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Produk tabungan belum dipilih!"), QStringLiteral("cboProduk"));
  if (q.bulan == 0)
    return ServiceOutcome::refuse(QStringLiteral("Periode belum dipilih!"), QStringLiteral("cboPeriode"));
  if (q.tahun.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Tahun harus diisi!"), QStringLiteral("txtTahun"));
  // An empty list is refused without naming a control.
  if (listRows == 0) return ServiceOutcome::refuse(QStringLiteral("Tidak ada data!"));
  // The amounts come from the list: they must belong to the office, product and period at hand.
  if (!(q == computed))
    return ServiceOutcome::refuse(QStringLiteral("Data belum dihitung ulang!"), QStringLiteral("cmdHitung"));
  return {};
}

QString InterestRun::listSql(const InterestQuery& q, QVariantList* params) {
  // Both values feed the placeholders below. periode keys the run rows and awal is the month's
  // first day.
  const QString periode = periodText(q);
  const QString awal = firstDay(q);
  // The figures of HitungTabBunga, HitungTabPajakPersen, HitungTabPajak, GetTabAdmBulanan,
  // GetTabBungaPosting and GetTabSaldoAktif at the month's end, computed from what the month
  // needs: per account the balance before the month (one sum) and the month's legs by day. The
  // arithmetic is theirs, step by step (the basis kept to two decimals, the rate to six).
  const QString accounts =
      QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_status = 1 AND tab_produk = ? %1");
  // The office filter appears twice: inside the accounts subquery (%1) and in the outer WHERE
  // (%3). That is why accountParams is appended twice and q.kantor once more at the end.
  const QString office = q.kantor.isEmpty() ? QString() : QStringLiteral("AND tab_kantor = ?");
  QVariantList accountParams{q.produk};
  if (!q.kantor.isEmpty()) accountParams << q.kantor;
  // The net effect of one leg on the balance: money in less money out and fees.
  const QString amount = QStringLiteral("t.trans_jumlah_masuk - t.trans_jumlah_keluar - t.trans_jumlah_bea");
  // Dasar depends on the method. '2' is the opening balance plus the day-weighted month sum
  // divided by the month's days. '3' is the month-end balance. Any other value is the lower of the
  // opening balance and the lowest running end. Example: 1,000,000 at 3 percent over 31 days gives
  // 2,547.9, which rounds to 2,548. At a 20 percent tax that is 509.6, rounded to 510. Tax applies
  // only when the month-end balance exceeds PajakMinimal.
  QString sql =
      QStringLiteral(
          "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_nasabah, tab_bunga_metode, "
          "produk_bunga_persen, Produk, AdmBulanan, AdmPasif, PostingStatus, Bunga, "
          "PajakPersen, "
          "IF(Persen <= 0, 0, ROUND(Bunga * Persen / 100, 0)) AS Pajak, SaldoAktif, Status, Nama, Alamat "
          "FROM (SELECT x.*, CAST(PajakPersen AS DECIMAL(18,6)) AS Persen, "
          "CAST(IF(Dasar <= 0 OR Dasar < tab_bunga_minsaldo OR BungaPersen <= 0, 0, "
          "ROUND(Dasar * BungaPersen * DAY(Akhir) / 36500, 0)) AS DECIMAL(18,2)) AS Bunga "
          "FROM (SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_nasabah, tab_bunga_metode, "
          "tab_bunga_minsaldo, produk_bunga_persen, COALESCE(p.produk_nama, '') AS Produk, "
          "COALESCE(tab_adm_bulanan, 0) AS AdmBulanan, GetTabAdmPasif(tab_rekening) AS AdmPasif, "
          "COALESCE(IF(r.trans_status = 0, 'SIMPAN', IF(r.trans_status = 1, 'POSTING', '')), '') AS PostingStatus, "
          "CAST(tab_bunga_persen AS DECIMAL(18,6)) AS BungaPersen, a.Akhir, "
          "CAST(CASE WHEN tab_bunga_metode IS NULL THEN 0 "
          "WHEN tab_bunga_metode = '2' THEN COALESCE(h.Awal, 0) + COALESCE(d.Tertimbang, 0) / DAY(a.Akhir) "
          "WHEN tab_bunga_metode = '3' THEN COALESCE(h.Awal, 0) + COALESCE(d.Bulan, 0) "
          "ELSE LEAST(COALESCE(h.Awal, 0), COALESCE(h.Awal, 0) + COALESCE(d.Terendah, 0)) END AS DECIMAL(18,2)) AS "
          "Dasar, "
          "CAST(COALESCE(h.Awal, 0) + COALESCE(d.Bulan, 0) AS DECIMAL(18,2)) AS SaldoAktif, "
          "IF(COALESCE(h.Awal, 0) + COALESCE(d.Bulan, 0) > a.PajakMinimal, a.PajakPersen, 0) AS PajakPersen, "
          "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
          "IF(tab_status=4, 'TUTUP', 'DELETE')))) AS Status, "
          "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
          "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '') AS "
          "Alamat "
          "FROM data_tabungan_master "
          "JOIN (SELECT LAST_DAY(?) AS Akhir, GetAppAngka('PajakSaldoMinimal', 7500000) AS PajakMinimal, "
          "CAST(GetAppAngka('PajakPersen', 20) AS DOUBLE) AS PajakPersen) a "
          "LEFT JOIN data_tabungan_produk p ON p.produk_kode = tab_produk "
          "LEFT JOIN data_nasabah_master n ON n.nasabah_id = tab_nasabah "
          "LEFT JOIN data_tabungan_trans_bunga r ON r.trans_periode = ? AND r.trans_rekening = tab_rekening "
          // the balance at the end of the day before the month
          "LEFT JOIN (SELECT t.trans_rekening, CAST(SUM(%2) AS DECIMAL(18,2)) AS Awal FROM data_tabungan_trans t "
          "WHERE t.trans_rekening IN (%1) AND t.trans_status IN (0, 1) AND t.trans_tanggal < ? "
          "GROUP BY t.trans_rekening) h ON h.trans_rekening = tab_rekening "
          // the month's legs: their sum, their sum weighted by the days each stood, the lowest of the
          // end-of-day running sums
          "LEFT JOIN (SELECT trans_rekening, SUM(Hari) AS Bulan, SUM(Hari * (DATEDIFF(LAST_DAY(?), trans_tanggal) + "
          "1)) AS Tertimbang, "
          "MIN(Berjalan) AS Terendah FROM (SELECT trans_rekening, trans_tanggal, Hari, "
          "SUM(Hari) OVER (PARTITION BY trans_rekening ORDER BY trans_tanggal) AS Berjalan "
          "FROM (SELECT t.trans_rekening, t.trans_tanggal, SUM(%2) AS Hari FROM data_tabungan_trans t "
          "WHERE t.trans_rekening IN (%1) AND t.trans_status IN (0, 1) AND t.trans_tanggal BETWEEN ? AND LAST_DAY(?) "
          "GROUP BY t.trans_rekening, t.trans_tanggal) d0) d1 GROUP BY trans_rekening) d ON d.trans_rekening = "
          "tab_rekening "
          "WHERE tab_status = 1 AND tab_produk = ? %3) x) y "
          "WHERE SaldoAktif > 0")
          .arg(accounts.arg(office), amount, office);
  *params = {awal, periode};
  *params << accountParams << awal << awal << accountParams << awal << awal << q.produk;
  // Parameters follow the placeholder text order. LAST_DAY and the period come first. The
  // opening-balance join takes the accounts and awal. The month join takes awal for Tertimbang,
  // the accounts again, then awal twice for BETWEEN. The outer WHERE takes the product and the
  // optional office.
  if (!q.kantor.isEmpty()) *params << q.kantor;
  return sql;
}

QString InterestRun::listSqlPerAccount(const InterestQuery& q, QVariantList* params) {
  // Same period and first day as listSql. Here the server functions do the arithmetic per account.
  const QString periode = periodText(q);
  const QString awal = firstDay(q);
  // Names, addresses and product names by joins; the balance, interest, tax, fees and run state
  // by the server's functions, each reading the account's legs again.
  QString sql = QStringLiteral(
      "SELECT tab_rekening, tab_kantor, tab_status, tab_alternatif, tab_nasabah, tab_bunga_metode, "
      "produk_bunga_persen, COALESCE(p.produk_nama, '') AS Produk, "
      "GetTabAdmBulanan(tab_rekening) AS AdmBulanan, GetTabAdmPasif(tab_rekening) AS AdmPasif, "
      "GetTabBungaPosting(tab_rekening, ?) AS PostingStatus, "
      "HitungTabBunga(tab_rekening, LAST_DAY(?)) AS Bunga, "
      "HitungTabPajakPersen(tab_rekening, LAST_DAY(?)) AS PajakPersen, "
      "HitungTabPajak(tab_rekening, LAST_DAY(?)) AS Pajak, "
      "GetTabSaldoAktif(tab_rekening, LAST_DAY(?)) AS SaldoAktif, "
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE')))) AS Status, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
      "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '') AS "
      "Alamat "
      "FROM data_tabungan_master "
      "LEFT JOIN data_tabungan_produk p ON p.produk_kode = tab_produk "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = tab_nasabah "
      "WHERE tab_status = 1 AND tab_produk = ? ");
  *params = {periode, awal, awal, awal, awal, q.produk};
  // The office placeholder comes after the product placeholder, so its value is appended after it.
  if (!q.kantor.isEmpty()) {
    sql += QStringLiteral("AND tab_kantor = ? ");
    *params << q.kantor;
  }
  // The filter uses the computed alias SaldoAktif, so it goes in HAVING.
  sql += QStringLiteral("HAVING SaldoAktif > 0");
  return sql;
}

Result<std::vector<InterestRow>> InterestRun::list(const InterestQuery& q) {
  QVariantList params;
  // Both listing paths share listBy, so rows read the same whatever query produced them.
  const QString sql = listSql(q, &params);
  return listBy(sql, params);
}

Result<std::vector<InterestRow>> InterestRun::listPerAccount(const InterestQuery& q) {
  QVariantList params;
  const QString sql = listSqlPerAccount(q, &params);
  return listBy(sql, params);
}

Result<std::vector<InterestRow>> InterestRun::listBy(const QString& sql, const QVariantList& params) {
  // work lives until listBy returns, covering both the query and the reading loop.
  LongWork work(conn_, kRunBoundSeconds);
  DbRecordSource rs;
  if (!rs.Open(sql, conn_, params)) return Result<std::vector<InterestRow>>::failure(rs.lastError());
  std::vector<InterestRow> rows;
  // The vector is reserved from the record count, so the loop does not reallocate.
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    InterestRow r;
    r.rekening = rs.text(QStringLiteral("tab_rekening"));
    r.kantor = rs.text(QStringLiteral("tab_kantor"));
    r.alternatif = rs.text(QStringLiteral("tab_alternatif"));
    r.nama = rs.text(QStringLiteral("Nama"));
    r.alamat = rs.text(QStringLiteral("Alamat"));
    r.produk = rs.text(QStringLiteral("Produk"));
    r.status = rs.text(QStringLiteral("Status"));
    r.metode = rs.text(QStringLiteral("tab_bunga_metode"));
    // The product rate keeps the decimal comma for display. save turns it back to a point before
    // storing it.
    r.bungaPersen = rateText(rs.text(QStringLiteral("produk_bunga_persen")));
    // The tax percent is trimmed, then returned to a point. For example "20.000000" becomes "20"
    // and "12.50" becomes "12.5".
    r.pajakPersen = rateText(rs.text(QStringLiteral("PajakPersen"))).replace(QLatin1Char(','), QLatin1Char('.'));
    r.saldo = rs.money(QStringLiteral("SaldoAktif"));
    r.bunga = rs.money(QStringLiteral("Bunga"));
    r.pajak = rs.money(QStringLiteral("Pajak"));
    r.admBulanan = rs.money(QStringLiteral("AdmBulanan"));
    r.admPasif = rs.money(QStringLiteral("AdmPasif"));
    r.postingStatus = rs.text(QStringLiteral("PostingStatus"));
    r.nasabah = rs.text(QStringLiteral("tab_nasabah"));
    rows.push_back(std::move(r));
  }
  return rows;
}

ServiceOutcome InterestRun::save(const InterestQuery& q, const QDate& buku, const QString& alias,
                                 const std::vector<InterestRow>& rows, const Progress& progress, int* skipped) {
  const QString periode = periodText(q);
  // kept counts rows already POSTING. They still go into the statement, but the update clause
  // leaves them as they were.
  int kept = 0;
  // A posted run row keeps its figures: only a saved one (or none) takes the new ones.
  // The rows go in batches of one statement each (a round trip per batch, not per row).
  const QString head = QStringLiteral(
      "INSERT INTO data_tabungan_trans_bunga (trans_rekening, trans_tanggal, trans_periode, trans_kantor, "
      "trans_saldo_awal, trans_bunga_persen, trans_bunga, trans_pajak, trans_adm_bulanan, trans_adm_pasif, "
      "trans_saldo_akhir, trans_status, trans_reg_date, trans_reg_alias, trans_reg_time) VALUES ");
  // Eleven placeholders per row plus the alias: status is always written as 0 and both reg columns
  // as NOW().
  const QString values = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, NOW(), ?, NOW())");
  // On a duplicate key every column keeps its old value unless the existing row's status is 0.
  // trans_status itself is never updated, so a saved row stays saved and a posted row keeps its
  // figures.
  const QString update = QStringLiteral(
      " ON DUPLICATE KEY UPDATE "
      "trans_tanggal = IF(trans_status = 0, VALUES(trans_tanggal), trans_tanggal), "
      "trans_kantor = IF(trans_status = 0, VALUES(trans_kantor), trans_kantor), "
      "trans_saldo_awal = IF(trans_status = 0, VALUES(trans_saldo_awal), trans_saldo_awal), "
      "trans_bunga_persen = IF(trans_status = 0, VALUES(trans_bunga_persen), trans_bunga_persen), "
      "trans_bunga = IF(trans_status = 0, VALUES(trans_bunga), trans_bunga), "
      "trans_pajak = IF(trans_status = 0, VALUES(trans_pajak), trans_pajak), "
      "trans_adm_bulanan = IF(trans_status = 0, VALUES(trans_adm_bulanan), trans_adm_bulanan), "
      "trans_adm_pasif = IF(trans_status = 0, VALUES(trans_adm_pasif), trans_adm_pasif), "
      "trans_saldo_akhir = IF(trans_status = 0, VALUES(trans_saldo_akhir), trans_saldo_akhir), "
      "trans_reg_date = IF(trans_status = 0, VALUES(trans_reg_date), trans_reg_date), "
      "trans_reg_alias = IF(trans_status = 0, VALUES(trans_reg_alias), trans_reg_alias), "
      "trans_reg_time = IF(trans_status = 0, VALUES(trans_reg_time), trans_reg_time)");
  ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    // kept and all batches restart from zero at the start of the body, so a repeated run of it
    // does not count twice.
    kept = 0;
    const int n = int(rows.size());
    // The batch size is at least 1 even when saveBatch is 0 or negative. Example: 250 rows with
    // saveBatch 100 gives batches 0–99, 100–199 and 200–249, three statements.
    for (int from = 0; from < n; from += qMax(1, saveBatch)) {
      const int to = qMin(n, from + qMax(1, saveBatch));
      QStringList groups;
      QVariantList params;
      for (int i = from; i < to; ++i) {
        const InterestRow& r = rows[size_t(i)];
        bool rateOk = false;
        // The display rate is parsed back with a point. Text that does not parse is stored as
        // NULL.
        const double rate = QString(r.bungaPersen).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&rateOk);
        if (r.postingStatus == QLatin1String("POSTING")) ++kept;
        groups << values;
        // The values go in the insert's column order, one group of twelve per row.
        params << r.rekening << Fmt::tanggalSql(buku) << periode << q.kantor << whole(r.saldo).toDecimalText()
               << (rateOk ? QVariant(rate) : QVariant()) << whole(r.bunga).toDecimalText()
               << whole(r.pajak).toDecimalText() << whole(r.admBulanan).toDecimalText()
               << whole(r.admPasif).toDecimalText() << whole(r.saldoAkhir()).toDecimalText() << alias;
      }
      if (!conn_.Execute(head + groups.join(QStringLiteral(", ")) + update, params))
        return ServiceOutcome::serverError(conn_.lastError());
      // Progress is reported only after the batch's statement succeeds, with 1-based positions.
      if (progress)
        for (int i = from; i < to; ++i) progress(i + 1, rows[size_t(i)]);
    }
    return {};
  });
  // The count is written even when the transaction failed.
  if (skipped) *skipped = kept;
  return o;
}

ServiceOutcome InterestRun::postEachAccount(const InterestQuery& q, const QDate& buku, const QString& alias,
                                            const std::vector<InterestRow>& rows, const Progress& progress,
                                            int* posted) {
  const QString periode = periodText(q);
  // One entry serves every account, with each account's part keyed by its 1-based list position.
  PostingEntry entry(kEntryKind, kEntryWhere);
  int count = 0;
  for (int i = 0; i < int(rows.size()); ++i) {
    const InterestRow& r = rows[i];
    if (r.postingStatus == QLatin1String("SIMPAN")) {
      bool didPost = false;
      TxOptions options;
      options.retryOnDuplicateKey = true;
      options.entry = &entry;
      options.entryKey = entry.partKey(i + 1);
      // Records whether this account's legs were written, as "1" or "0".
      options.entryResult = [&] { return QString::number(didPost ? 1 : 0); };
      ServiceOutcome o = runTransaction(
          conn_,
          [&]() -> ServiceOutcome {
            // didPost is reset on each run of the body, so a repeated run starts clean.
            didPost = false;
            // Only a saved run row is posted, and it is marked posted in the same transaction as
            // its legs: a second run, or a second clerk, finds it posted and passes it over.
            if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 1 "
                                              "WHERE trans_periode = ? AND trans_rekening = ? AND trans_status = 0"),
                               {periode, r.rekening}))
              return ServiceOutcome::serverError(conn_.lastError());
            // The guarded update both claims the row and checks its status. Any count other than 1
            // means no saved row was there. The body then succeeds without legs, and didPost stays
            // false, so the account is not counted.
            if (conn_.affectedRows() != 1) return {};
            DbRecordSource rs;
            // The amounts come from the stored run row, not from the list's figures.
            if (!rs.Open(
                    QStringLiteral("SELECT trans_bunga, trans_pajak, trans_adm_bulanan, trans_adm_pasif "
                                   "FROM data_tabungan_trans_bunga WHERE trans_periode = ? AND trans_rekening = ?"),
                    conn_, {periode, r.rekening}))
              return ServiceOutcome::serverError(rs.lastError());
            struct Kind {
              const char* kode;
              const char* column;
              const char* uraian;
              bool credit;
            };
            static const Kind kinds[] = {
                {"03", "trans_bunga", "Posting Jasa Bulanan No. rek ", true},
                {"06", "trans_pajak", "Pajak Jasa Simpanan No. rek ", false},
                {"04", "trans_adm_bulanan", "Biaya Adm Simpanan No. rek ", false},
                {"05", "trans_adm_pasif", "Biaya Adm Simpanan pasif Rek ", false},
            };
            for (const Kind& k : kinds) {
              const Money amount = rs.money(QString::fromLatin1(k.column));
              // A zero or negative amount gets no leg.
              if (amount <= Money()) continue;
              TransLeg leg;
              // Each code draws its own key for the office and booking date.
              leg.key = TransKeys::bunga(q.kantor, QString::fromLatin1(k.kode), buku);  // widens when full
              leg.tanggal = buku;
              leg.kode = QString::fromLatin1(k.kode);
              leg.kantor = q.kantor;
              leg.rekening = r.rekening;
              leg.nasabah = r.nasabah;
              (k.credit ? leg.masuk : leg.keluar) = amount;
              // Debit legs carry "0" as the other account and the credit leg an empty one.
              leg.obRekening = k.credit ? QString() : QStringLiteral("0");
              leg.kuitansi = periode;
              leg.uraian = QString::fromLatin1(k.uraian) + r.rekening + QStringLiteral(" a.n ") + r.nama;
              leg.alias = alias;
              const ServiceOutcome o = TransPosting::insertLeg(conn_, leg, nullptr);
              // A failed leg ends the body with its outcome, and no later legs of this account are
              // written.
              if (!o.ok()) return o;
            }
            didPost = true;
            return {};
          },
          options);
      // The first failure stops the loop and reports the accounts posted so far.
      if (!o.ok()) {
        if (posted) *posted = count;
        return o;
      }
      if (didPost) ++count;
    }
    // Progress reaches every row, including those not posted.
    if (progress) progress(i + 1, r);
  }
  if (posted) *posted = count;
  return {};
}

namespace {

// The four legs of a posted account, in the order they are written.
struct LegKind {
  const char* kode;
  const char* column;
  const char* uraian;
  bool credit;
};
// The order fixes the leg order within an account and the index k used by post: 0 is 03, 1 is 06,
// 2 is 04, 3 is 05.
constexpr LegKind kLegKinds[] = {
    {"03", "trans_bunga", "Posting Jasa Bulanan No. rek ", true},
    {"06", "trans_pajak", "Pajak Jasa Simpanan No. rek ", false},
    {"04", "trans_adm_bulanan", "Biaya Adm Simpanan No. rek ", false},
    {"05", "trans_adm_pasif", "Biaya Adm Simpanan pasif Rek ", false},
};

// The chunk's accounts as a JSON array the statements read as a table: list position, account,
// name and customer id as the list shows them.
const char* const kChunkTable =
    "JSON_TABLE(?, '$[*]' COLUMNS (pos INT PATH '$.p', rek VARCHAR(20) PATH '$.r', "
    "nama VARCHAR(500) PATH '$.n', cif VARCHAR(20) PATH '$.c')) j";

}  // namespace

ServiceOutcome InterestRun::post(const InterestQuery& q, const QDate& buku, const QString& alias,
                                 const std::vector<InterestRow>& rows, const Progress& progress, int* posted,
                                 PostingEntry* entry, int* notKnown) {
  const QString periode = periodText(q);
  // Reset first, so an early return reports no unknown accounts.
  if (notKnown) *notKnown = 0;
  LongWork work(conn_, kRunBoundSeconds);  // each chunk waited for while the server works on it
  PostingEntry own(kEntryKind, kEntryWhere);
  // The caller's entry is used when given, otherwise a local one.
  PostingEntry& e = entry ? *entry : own;
  e.renew();  // a run is an entry of its own; the run rows' marks keep an account from posting twice
  int part = 0;
  const QString chunkTable = QString::fromLatin1(kChunkTable);
  int count = 0;
  std::vector<int> todo;
  for (int i = 0; i < int(rows.size()); ++i)
    if (rows[i].postingStatus == QLatin1String("SIMPAN")) todo.push_back(i);
  int reported = 0;
  // The chunk size is at least 1 even when chunkSize is 0 or negative.
  const int chunk = qMax(1, chunkSize);
  for (size_t from = 0; from < todo.size(); from += size_t(chunk)) {
    const size_t to = std::min(todo.size(), from + size_t(chunk));
    QJsonArray list;
    for (size_t k = from; k < to; ++k) {
      const InterestRow& r = rows[size_t(todo[k])];
      // The keys p, r, n and c match the JSON_TABLE paths in kChunkTable.
      list.append(QJsonObject{{QStringLiteral("p"), todo[k]},
                              {QStringLiteral("r"), r.rekening},
                              {QStringLiteral("n"), r.nama},
                              {QStringLiteral("c"), r.nasabah}});
    }
    // The compact JSON is bound as a single parameter. Every statement of the chunk binds the same
    // text.
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    int chunkPosted = 0;
    TxOptions options;
    options.retryOnDuplicateKey = true;
    options.entry = &e;
    // Each chunk takes the next part number, 1, 2, 3 and so on, as its entry key.
    options.entryKey = e.partKey(++part);
    options.entryResult = [&] { return QString::number(chunkPosted); };
    ServiceOutcome o = runTransaction(
        conn_,
        [&]() -> ServiceOutcome {
          // chunkPosted is reset on each run of the body.
          chunkPosted = 0;
          // The chunk's saved run rows, locked: what this transaction posts and no one else.
          DbRecordSource saved;
          // Rows already at status 1 drop out here and in every later statement, since each one
          // filters on status 0.
          if (!saved.Open(
                  QStringLiteral("SELECT b.trans_bunga > 0 AS n03, b.trans_pajak > 0 AS n06, "
                                 "b.trans_adm_bulanan > 0 AS n04, b.trans_adm_pasif > 0 AS n05 "
                                 "FROM data_tabungan_trans_bunga b JOIN ") +
                      chunkTable +
                      QStringLiteral(" ON b.trans_rekening = j.rek WHERE b.trans_periode = ? AND b.trans_status = 0 "
                                     "FOR UPDATE"),
                  conn_, {json, periode}))
            return ServiceOutcome::serverError(saved.lastError());
          // If no saved rows are left, the chunk succeeds with 0 posted.
          if (saved.AtEnd()) return {};
          // Each column comes back as 0 or 1, so legsOf[k] counts the accounts that get a leg of
          // code k.
          int legsOf[4] = {0, 0, 0, 0};
          for (; !saved.AtEnd(); saved.MoveNext())
            for (int k = 0; k < 4; ++k)
              legsOf[k] += int(saved.integer(QStringLiteral("n") + QString::fromLatin1(kLegKinds[k].kode)));
          // The first number of each code that has legs here (one read of its largest key).
          QVariantList first, width;
          // A code with no legs draws no key but still pushes a number and a width, so the eight
          // placeholders stay filled.
          for (int k = 0; k < 4; ++k) {
            const KeyDrawSpec keyForm = TransKeys::bunga(q.kantor, QString::fromLatin1(kLegKinds[k].kode), buku);
            qint64 number = 0;
            int w = keyForm.width;
            if (legsOf[k] > 0) {
              const KeyDraw d = drawKey(conn_, keyForm);
              if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
              if (!d.ok()) return ServiceOutcome::serverError(conn_.lastError());
              number = d.number;
              // The width is how many characters the drawn key has beyond its prefix. A width of 6
              // pads later numbers to 6 digits. GREATEST in the insert keeps a longer number
              // whole.
              w = int(d.key.size() - keyForm.prefix.size());
            }
            first << number;
            width << w;
          }
          // Every leg of the chunk in one statement, in list order and within an account in the
          // order 03, 06, 04, 05; each code numbers on from its first number.
          const QString legs =
              QStringLiteral(
                  "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
                  "trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, trans_saldo_akhir, "
                  "trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, "
                  "trans_reg_time, trans_reg_alias) "
                  "SELECT CONCAT(?, x.kode, ?, LPAD(x.nomor, GREATEST(x.lebar, LENGTH(x.nomor)), '0')), ?, x.kode, ?, "
                  "x.rek, "
                  "x.cif, IF(x.kredit, x.jumlah, 0), IF(x.kredit, 0, "
                  "x.jumlah), 0, 0, "
                  "0, IF(x.kredit, '', '0'), ?, CONCAT(CASE x.kode WHEN '03' THEN 'Posting Jasa Bulanan No. rek ' "
                  "WHEN '06' THEN 'Pajak Jasa Simpanan No. rek ' WHEN '04' THEN 'Biaya Adm Simpanan No. rek ' "
                  "ELSE 'Biaya Adm Simpanan pasif Rek ' END, x.rek, ' a.n ', x.nama), 0, NOW(), NOW(), ? "
                  "FROM (SELECT j.pos, j.rek, COALESCE(j.nama, '') AS nama, "
                  "IF(COALESCE(j.cif, '') = '', COALESCE(tm.tab_nasabah, ''), j.cif) AS cif, c.kode, "
                  "c.urut, "
                  "c.kredit, c.lebar, "
                  "CASE c.kode WHEN '03' THEN b.trans_bunga WHEN '06' THEN b.trans_pajak "
                  "WHEN '04' THEN b.trans_adm_bulanan ELSE b.trans_adm_pasif END AS jumlah, "
                  "c.mulai + ROW_NUMBER() OVER (PARTITION BY c.kode ORDER BY j.pos) - 1 AS nomor "
                  "FROM data_tabungan_trans_bunga b JOIN ") +
              chunkTable +
              QStringLiteral(
                  " ON b.trans_rekening = j.rek "
                  "LEFT JOIN data_tabungan_master tm ON tm.tab_rekening = j.rek "
                  "JOIN (SELECT '03' AS kode, 1 AS urut, 1 AS kredit, ? AS mulai, ? AS lebar "
                  "UNION ALL SELECT '06', 2, 0, ?, ? UNION ALL SELECT '04', 3, 0, ?, ? "
                  "UNION ALL SELECT '05', 4, 0, ?, ?) c "
                  "ON CASE c.kode WHEN '03' THEN b.trans_bunga WHEN '06' THEN b.trans_pajak "
                  "WHEN '04' THEN b.trans_adm_bulanan ELSE b.trans_adm_pasif END > 0 "
                  "WHERE b.trans_periode = ? AND b.trans_status = 0) x "
                  "ORDER BY x.pos, x.urut");
          // The values in placeholder order: office and yyyyMMdd for the key, booking date,
          // office, the period as the receipt, alias, the JSON, then four start and width pairs,
          // then the period. The numbering is the first number plus the row's place in its code.
          // Example: first 501 for code 03 over three accounts gives 501, 502, 503.
          QVariantList p{
              q.kantor, buku.toString(QStringLiteral("yyyyMMdd")), Fmt::tanggalSql(buku), q.kantor, periode, alias,
              json};
          for (int k = 0; k < 4; ++k) p << first[k] << width[k];
          p << periode;
          if (!conn_.Execute(legs, p)) return ServiceOutcome::serverError(conn_.lastError());
          // Each stored balance takes its account's legs (the row locked by this update).
          if (!conn_.Execute(
                  QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT b.trans_rekening, "
                                 "IF(b.trans_bunga > 0, b.trans_bunga, 0) - IF(b.trans_pajak > 0, b.trans_pajak, 0) "
                                 "- IF(b.trans_adm_bulanan > 0, b.trans_adm_bulanan, 0) "
                                 "- IF(b.trans_adm_pasif > 0, b.trans_adm_pasif, 0) AS selisih "
                                 "FROM data_tabungan_trans_bunga b JOIN ") +
                      chunkTable +
                      QStringLiteral(" ON b.trans_rekening = j.rek WHERE b.trans_periode = ? AND b.trans_status = 0) x "
                                     "ON m.tab_rekening = x.trans_rekening "
                                     "SET m.tab_saldo_efektif = m.tab_saldo_efektif + x.selisih"),
                  {json, periode}))
            return ServiceOutcome::serverError(conn_.lastError());
          // Status is set last, because the insert and the balance update both pick rows by status
          // 0. The balance change counts only positive amounts: interest 2,548, tax 510, fee 5,000
          // gives 2,548 - 510 - 5,000 = -2,962.
          if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_trans_bunga b JOIN ") + chunkTable +
                                 QStringLiteral(" ON b.trans_rekening = j.rek SET b.trans_status = 1 "
                                                "WHERE b.trans_periode = ? AND b.trans_status = 0"),
                             {json, periode}))
            return ServiceOutcome::serverError(conn_.lastError());
          // The rows this update changed are the accounts posted in this chunk.
          chunkPosted = int(conn_.affectedRows());
          return {};
        },
        options);
    if (o.earlier) {
      // the chunk's key stood already: posted before under it, nothing posted now
      o = {};
      chunkPosted = 0;
    }
    // notKnown takes chunkPosted as the body last left it.
    if (o.kind == ServiceOutcome::NotKnown && notKnown) *notKnown = chunkPosted;
    if (!o.ok()) {
      if (posted) *posted = count;
      return o;
    }
    count += chunkPosted;
    if (progress) {
      const int upTo = to < todo.size() ? todo[to] : int(rows.size());
      for (int i = reported; i < upTo; ++i) progress(i + 1, rows[size_t(i)]);
      reported = upTo;
    }
  }
  // Reports any rows left after the last chunk, or every row when nothing was saved.
  if (progress)
    for (int i = reported; i < int(rows.size()); ++i) progress(i + 1, rows[size_t(i)]);
  if (posted) *posted = count;
  return {};
}
