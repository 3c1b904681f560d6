#include "transactions/InterestRun.h"

#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "ledger/TransPosting.h"

namespace {

Money whole(const Money& m) { return Money::fromRupiah(m.roundedRupiah()); }

// A rate as the server gives it, with a decimal comma and no trailing zeros ("2.50" -> "2,5").
QString rateText(const QString& server) {
  QString t = server;
  if (t.contains(QLatin1Char('.'))) {
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
  }
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t;
}

}  // namespace

QStringList interestCells(const InterestRow& r) {
  return {QString(),          r.rekening,
          r.kantor,           r.alternatif,
          r.nama,             r.alamat,
          r.produk,           r.status,
          r.metode,           r.bungaPersen,
          Fmt::angka(r.saldo), Fmt::angka(r.bunga),
          r.pajakPersen,      Fmt::angka(r.pajak),
          Fmt::angka(r.admBulanan), Fmt::angka(r.admPasif),
          Fmt::angka(r.saldoAkhir()), r.postingStatus,
          r.nasabah};
}

QString InterestRun::periodText(const InterestQuery& q) {
  bool ok = false;
  const int y = q.tahun.trimmed().toInt(&ok);
  if (!ok || y < 1900 || y > 9999 || q.bulan < 1 || q.bulan > 12) return {};
  return QStringLiteral("%1%2").arg(y, 4, 10, QLatin1Char('0')).arg(q.bulan, 2, 10, QLatin1Char('0'));
}

QString InterestRun::firstDay(const InterestQuery& q) {
  const QString p = periodText(q);
  if (p.isEmpty()) return {};
  return p.left(4) + QLatin1Char('-') + p.mid(4, 2) + QStringLiteral("-01");
}

ServiceOutcome InterestRun::checkList(const InterestQuery& q) {
  if (q.bulan == 0) return ServiceOutcome::refuse(QStringLiteral("Pilih periode!"), QStringLiteral("cboPeriode"));
  if (q.produk.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Produk belum dipilih!"), QStringLiteral("cboProduk"));
  if (q.tahun.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Tahun belum diisi!"), QStringLiteral("txtTahun"));
  if (periodText(q).isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Tahun tidak valid!"), QStringLiteral("txtTahun"));
  return {};
}

ServiceOutcome InterestRun::checkRun(const InterestQuery& q, int listRows, const InterestQuery& computed) {
  if (q.kantor.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Kantor belum dipilih!"), QStringLiteral("cboKantor"));
  if (q.produk.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Produk tabungan belum dipilih!"), QStringLiteral("cboProduk"));
  if (q.bulan == 0) return ServiceOutcome::refuse(QStringLiteral("Periode belum dipilih!"), QStringLiteral("cboPeriode"));
  if (q.tahun.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Tahun harus diisi!"), QStringLiteral("txtTahun"));
  if (listRows == 0) return ServiceOutcome::refuse(QStringLiteral("Tidak ada data!"));
  // The amounts come from the list: they must belong to the office, product and period at hand.
  if (!(q == computed))
    return ServiceOutcome::refuse(QStringLiteral("Data belum dihitung ulang!"), QStringLiteral("cmdHitung"));
  return {};
}

QString InterestRun::listSql(const InterestQuery& q, QVariantList* params) {
  const QString periode = periodText(q);
  const QString awal = firstDay(q);
  // Names, addresses and product names come by joins; the balance, interest, tax, fees and run
  // state stay with the server's functions (a balance at a date and the run's own rules). The
  // balance is computed once per account and filtered on by its alias.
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
      "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '') AS Alamat "
      "FROM data_tabungan_master "
      "LEFT JOIN data_tabungan_produk p ON p.produk_kode = tab_produk "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = tab_nasabah "
      "WHERE tab_status = 1 AND tab_produk = ? ");
  *params = {periode, awal, awal, awal, awal, q.produk};
  if (!q.kantor.isEmpty()) {
    sql += QStringLiteral("AND tab_kantor = ? ");
    *params << q.kantor;
  }
  sql += QStringLiteral("HAVING SaldoAktif > 0");
  return sql;
}

bool InterestRun::list(const InterestQuery& q, std::vector<InterestRow>& rows) {
  rows.clear();
  QVariantList params;
  const QString sql = listSql(q, &params);
  DbRecordSource rs;
  if (!rs.Open(sql, conn_, params)) {
    lastError_ = rs.lastError();
    return false;
  }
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
    r.bungaPersen = rateText(rs.text(QStringLiteral("produk_bunga_persen")));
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
  return true;
}

ServiceOutcome InterestRun::save(const InterestQuery& q, const QDate& buku, const QString& alias,
                                 const std::vector<InterestRow>& rows, const Progress& progress, int* skipped) {
  const QString periode = periodText(q);
  int kept = 0;
  // A posted run row keeps its figures: only a saved one (or none) takes the new ones.
  const QString sql = QStringLiteral(
      "INSERT INTO data_tabungan_trans_bunga (trans_rekening, trans_tanggal, trans_periode, trans_kantor, "
      "trans_saldo_awal, trans_bunga_persen, trans_bunga, trans_pajak, trans_adm_bulanan, trans_adm_pasif, "
      "trans_saldo_akhir, trans_status, trans_reg_date, trans_reg_alias, trans_reg_time) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, NOW(), ?, NOW()) "
      "ON DUPLICATE KEY UPDATE "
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
    kept = 0;
    DbRecordSource posted;
    for (int i = 0; i < int(rows.size()); ++i) {
      const InterestRow& r = rows[i];
      bool rateOk = false;
      const double rate = QString(r.bungaPersen).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&rateOk);
      if (r.postingStatus == QLatin1String("POSTING")) ++kept;
      const QVariantList params{r.rekening, Fmt::tanggalSql(buku), periode, q.kantor,
                                whole(r.saldo).toDecimalText(), rateOk ? QVariant(rate) : QVariant(),
                                whole(r.bunga).toDecimalText(), whole(r.pajak).toDecimalText(),
                                whole(r.admBulanan).toDecimalText(), whole(r.admPasif).toDecimalText(),
                                whole(r.saldoAkhir()).toDecimalText(), alias};
      if (!conn_.Execute(sql, params)) return ServiceOutcome::serverError(conn_.lastError());
      if (progress) progress(i + 1, r);
    }
    return {};
  });
  if (skipped) *skipped = kept;
  return o;
}

ServiceOutcome InterestRun::post(const InterestQuery& q, const QDate& buku, const QString& alias,
                                 const std::vector<InterestRow>& rows, const Progress& progress, int* posted) {
  const QString periode = periodText(q);
  int count = 0;
  for (int i = 0; i < int(rows.size()); ++i) {
    const InterestRow& r = rows[i];
    if (r.postingStatus == QLatin1String("SIMPAN")) {
      bool didPost = false;
      ServiceOutcome o = runTransaction(
          conn_,
          [&]() -> ServiceOutcome {
            didPost = false;
            // Only a saved run row is posted, and it is marked posted in the same transaction as
            // its legs: a second run, or a second clerk, finds it posted and passes it over.
            if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_trans_bunga SET trans_status = 1 "
                                              "WHERE trans_periode = ? AND trans_rekening = ? AND trans_status = 0"),
                               {periode, r.rekening}))
              return ServiceOutcome::serverError(conn_.lastError());
            if (conn_.affectedRows() != 1) return {};
            DbRecordSource rs;
            if (!rs.Open(QStringLiteral("SELECT trans_bunga, trans_pajak, trans_adm_bulanan, trans_adm_pasif "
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
              if (amount <= Money()) continue;
              TransLeg leg;
              leg.key = TransKeys::bunga(q.kantor, QString::fromLatin1(k.kode), buku);  // widens when full
              leg.tanggal = buku;
              leg.kode = QString::fromLatin1(k.kode);
              leg.kantor = q.kantor;
              leg.rekening = r.rekening;
              leg.nasabah = r.nasabah;
              (k.credit ? leg.masuk : leg.keluar) = amount;
              leg.obRekening = k.credit ? QString() : QStringLiteral("0");
              leg.kuitansi = periode;
              leg.uraian = QString::fromLatin1(k.uraian) + r.rekening + QStringLiteral(" a.n ") + r.nama;
              leg.alias = alias;
              const ServiceOutcome o = TransPosting::insertLeg(conn_, leg, nullptr);
              if (!o.ok()) return o;
            }
            didPost = true;
            return {};
          },
          TxOptions{6, true, [&] {
                       // the connection died during COMMIT: posted is what the run row says now
                       DbConnection fresh;
                       if (!Koneksi::open(fresh, QString::fromLatin1(kPesanServerUtama))) return false;
                       DbRecordSource st;
                       const bool posted =
                           st.Open(QStringLiteral("SELECT trans_status FROM data_tabungan_trans_bunga "
                                                  "WHERE trans_periode = ? AND trans_rekening = ?"),
                                   fresh, {periode, r.rekening}) &&
                           !st.AtEnd() && st.integer(QStringLiteral("trans_status")) == 1;
                       fresh.Close();
                       if (posted) didPost = true;
                       return posted;
                     }});
      if (!o.ok()) {
        if (posted) *posted = count;
        return o;
      }
      if (didPost) ++count;
    }
    if (progress) progress(i + 1, r);
  }
  if (posted) *posted = count;
  return {};
}
