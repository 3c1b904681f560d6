#include "transactions/CollectiveRun.h"

#include "core/Format.h"
#include "core/FormProcs.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "transactions/TransPosting.h"

namespace {

// After the connection died during COMMIT: is the leg of that key on the server? Asked on a
// fresh connection, so that a unit that did land is marked posted and never posted again.
bool legLanded(const QString& key) {
  if (key.isEmpty()) return false;
  DbConnection fresh;
  if (!Koneksi::open(fresh, QString::fromLatin1(kPesanServerUtama))) return false;
  DbRecordSource rs;
  const bool found = rs.Open(QStringLiteral("SELECT trans_id FROM data_tabungan_trans WHERE trans_id = ?"), fresh, {key}) &&
                     !rs.AtEnd();
  fresh.Close();
  return found;
}

// The balance of all counted legs of an account (status 0 and 1), read from the legs themselves.
bool currentBalance(DbConnection& conn, const QString& rekening, Money* balance, QString* error) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar - trans_jumlah_bea), 0) AS saldo "
                              "FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
               conn, {rekening})) {
    *error = rs.lastError();
    return false;
  }
  *balance = rs.money(QStringLiteral("saldo"));
  return true;
}

}  // namespace

bool CollectiveRun::load(const QString& pemilik, const QString& kelas, std::vector<QStringList>& rows) {
  rows.clear();
  QString sql = QStringLiteral(
      "SELECT tab_rekening, tab_kantor, tab_alternatif, COALESCE(p.produk_nama, '') AS Produk, tab_saldo_efektif, "
      "COALESCE(n.nasabah_kelas, '') AS Kelas, "
      "IF(tab_status=0, 'NONE', IF(tab_status=1, 'AKTIF', IF(tab_status=2, 'BLOKIR', "
      "IF(tab_status=4, 'TUTUP', 'DELETE')))) AS Status, "
      "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
      "COALESCE(REPLACE(REPLACE(REPLACE(n.nasabah_alamat_lengkap, '\\r\\n', ' '), '\\r', ' '), '\\n', ' '), '') AS Alamat "
      "FROM data_tabungan_master "
      "LEFT JOIN data_tabungan_produk p ON p.produk_kode = tab_produk "
      "LEFT JOIN data_nasabah_master n ON n.nasabah_id = tab_nasabah "
      "WHERE tab_status = 1 ");
  QVariantList params;
  if (!pemilik.isEmpty()) {
    sql += QStringLiteral(" AND tab_pemilik = ? ");
    params << pemilik;
  }
  if (!kelas.isEmpty()) {
    sql += QStringLiteral(" AND COALESCE(n.nasabah_kelas, '') = ? ");
    params << kelas;
  }
  DbRecordSource rs;
  if (!rs.Open(sql, conn_, params)) {
    lastError_ = rs.lastError();
    return false;
  }
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    rows.push_back({QString(), rs.text(QStringLiteral("tab_rekening")), rs.text(QStringLiteral("tab_kantor")),
                    rs.text(QStringLiteral("tab_alternatif")), rs.text(QStringLiteral("Nama")),
                    rs.text(QStringLiteral("Alamat")), rs.text(QStringLiteral("Produk")),
                    rs.text(QStringLiteral("Status")), Fmt::angka(rs.money(QStringLiteral("tab_saldo_efektif"))),
                    rs.text(QStringLiteral("Kelas")), QString(), QStringLiteral("0"), QStringLiteral("0"), QString()});
  }
  return true;
}

ServiceOutcome CollectiveRun::check(const KolektifInput& in, int listRows) {
  if (listRows == 0) return ServiceOutcome::refuse(QStringLiteral("Tidak ada data!"));
  if (in.kode.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih jenis transaksi!"), QStringLiteral("cboTransaksi"));
  if (in.kode == QLatin1String("14") && in.target.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening pemindahbukuan harus diisi!"), QStringLiteral("txtNorek"));
  bool okMasuk = false, okKeluar = false;
  const Money masuk = Money::fromAmountText(in.masukText, &okMasuk);
  const Money keluar = Money::fromAmountText(in.keluarText, &okKeluar);
  // A box that holds no number is that box's invalid amount.
  if (!okMasuk || masuk < Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah masuk tidak valid!"), QStringLiteral("txtMasuk"));
  if (!okKeluar || keluar < Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah keluar tidak valid!"), QStringLiteral("txtKeluar"));
  if (in.kode == QLatin1String("01") && masuk <= Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah masuk tidak valid!"), QStringLiteral("txtMasuk"));
  if ((in.kode == QLatin1String("02") || in.kode == QLatin1String("14")) && keluar <= Money())
    return ServiceOutcome::refuse(QStringLiteral("Jumlah keluar tidak valid!"), QStringLiteral("txtKeluar"));
  if (in.kode == QLatin1String("14")) {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ?"), conn_,
                 {in.target}))
      return ServiceOutcome::serverError(rs.lastError());
    if (rs.AtEnd())
      return ServiceOutcome::refuse(QStringLiteral("Rekening pemindahbukuan tidak ditemukan!"), QStringLiteral("txtNorek"));
  }
  return {};
}

KolektifResult CollectiveRun::postRow(const KolektifInput& in, const QString& rekening, const QString& nama) {
  KolektifResult res;
  const bool deposit = in.kode == QLatin1String("01");
  const bool withdrawal = in.kode == QLatin1String("02");
  const bool transfer = in.kode == QLatin1String("14");
  if (!deposit && !withdrawal && !transfer) return res;
  const Money amount = Money::fromAmountText(deposit ? in.masukText : in.keluarText);
  const QString amountText = Fmt::angka(amount);
  const QString kuitansi = QStringLiteral("MSL-") + rekeningTanpaTitik(rekening);
  bool refused = false;
  QString lastId;
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        refused = false;
        // The account row is locked for the unit: its status and balance are read now, not as
        // the list showed them.
        DbRecordSource acc;
        if (!acc.Open(QStringLiteral("SELECT tab_status FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                      conn_, {rekening}))
          return ServiceOutcome::serverError(acc.lastError());
        if (acc.AtEnd() || acc.integer(QStringLiteral("tab_status")) != 1) {
          refused = true;
          return ServiceOutcome::refuse(QString());
        }
        if (!deposit) {
          Money saldo;
          QString error;
          if (!currentBalance(conn_, rekening, &saldo, &error)) return ServiceOutcome::serverError(error);
          if (!(saldo - amount > Money())) {
            refused = true;
            return ServiceOutcome::refuse(QString());
          }
        }
        TransLeg leg;
        leg.key = TransKeys::kolektif(in.kode, in.tanggal);
        leg.tanggal = in.tanggal;
        leg.kode = in.kode;
        leg.kantor = QStringLiteral("01");
        leg.rekening = rekening;  // holder: the server's GetTabNasabahID
        (deposit ? leg.masuk : leg.keluar) = amount;
        if (transfer) leg.obRekening = in.target;
        leg.kuitansi = kuitansi;
        leg.uraian = (deposit ? QStringLiteral("Setor tunai kolektif ") : QStringLiteral("Tarik tunai kolektif ")) +
                     rekening + QStringLiteral(" a/n ") + nama;
        leg.alias = in.alias;
        ServiceOutcome o = TransPosting::insertLeg(conn_, leg, &lastId);
        if (!o.ok()) return o;
        if (transfer) {
          // the credit leg on the target, numbered next under the prefix of code 14
          TransLeg credit = leg;
          credit.kode = QStringLiteral("15");
          credit.rekening = in.target;
          credit.masuk = amount;
          credit.keluar = Money();
          credit.obRekening.clear();
          credit.uraian = QStringLiteral("Transfer kolektif dari ") + rekening + QStringLiteral(" a/n ") + nama;
          o = TransPosting::insertLeg(conn_, credit, &lastId);
          if (!o.ok()) return o;
        }
        o = TransPosting::recompute(conn_, {rekening});
        if (!o.ok()) return o;
        if (transfer && recomputeTargetPerRow) {
          o = TransPosting::recompute(conn_, {in.target});
          if (!o.ok()) return o;
        }
        return {};
      },
      TxOptions{6, true, [&lastId] { return legLanded(lastId); }});
  if (o.ok()) {
    res.transId = lastId;
    if (deposit)
      res.masuk = amountText;
    else
      res.keluar = amountText;
    res.hasil = QStringLiteral("VALIDASI");
  } else {
    res.hasil = QStringLiteral("GAGAL");
    if (!refused) res.error = o.message;
  }
  return res;
}

bool CollectiveRun::recomputeTarget(const QString& target) {
  if (target.isEmpty()) return true;
  const ServiceOutcome o = TransPosting::recompute(conn_, {target});
  if (!o.ok()) lastError_ = o.message;
  return o.ok();
}
