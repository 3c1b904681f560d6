/*
 * Inline helpers that insert savings rows straight into the test database. A test first writes a
 * product and a customer, then an account referring to both, then legs, and then calls recompute
 * so the stored balance reflects those legs. stored and sumOf read back two comparable integer
 * texts, one from the stored balance and one from the legs. legs counts legs under a caller-given
 * condition. Customers and legs are always written under office 01.
 */
#pragma once
// Small savings fixture for the bulk runs: customers, products, accounts and legs written as root.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "support/TestDb.h"

namespace Bulk {

// The address and class defaults are the values the daily list test expects to read back.
inline void customer(const QString& id, const QString& nama, const QString& kelas = QStringLiteral("P-7A"),
                     const QString& alamat = QStringLiteral("Jl. Pondok 1")) {
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
                              "nasabah_alamat_lengkap, nasabah_kelas) VALUES (?, '01', ?, ?, ?)"),
               {id, nama, alamat, kelas});
}

// The product name is derived as "Produk " followed by the code, for example "Produk 01".
inline void product(const QString& kode, double rate, int jkwPasif = 0, const QString& admPasif = QStringLiteral("0")) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_produk (produk_kode, produk_nama, produk_bunga_persen, "
                              "produk_jkw_pasif, produk_adm_pasif) VALUES (?, ?, ?, ?, ?)"),
               {kode, QStringLiteral("Produk ") + kode, rate, jkwPasif, admPasif});
}

// An aggregate whose fields tests fill positionally by brace initialisation, so reordering the
// fields would change the meaning of existing initialisers. Fields left out keep their defaults:
// active status 1 and owner kind 1.
struct Account {
  QString rekening;
  QString nasabah;
  QString produk = QStringLiteral("01");
  QString kantor = QStringLiteral("01");
  QString metode = QStringLiteral("1");
  double rate = 12;
  QString adm = QStringLiteral("0");
  int status = 1;
  QString pemilik = QStringLiteral("1");
};

inline void account(const Account& a) {
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_produk, "
                              "tab_pemilik, tab_status, tab_bunga_metode, tab_bunga_persen, tab_adm_bulanan) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {a.rekening, a.kantor, a.nasabah, a.produk, a.pemilik, a.status, a.metode, a.rate, a.adm});
}

// A leg as a peer would write it; a balance recompute afterwards with recompute().
inline void leg(const QString& id, const QString& rekening, const QDate& tanggal, const QString& kode, qint64 masuk,
                qint64 keluar, int status = 1, const QDateTime& reg = {}) {
  // Without an explicit registration time, the leg is stamped at 08:00 on its own date. The ISO
  // 'T' is replaced by a space, and the same date-time text is bound to both registration columns.
  const QDateTime t = reg.isValid() ? reg : QDateTime(tanggal, QTime(8, 0));
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_jumlah_masuk, trans_jumlah_keluar, trans_status, trans_uraian, "
                              "trans_reg_alias, trans_reg_date, trans_reg_time) VALUES (?, ?, ?, '01', ?, ?, ?, ?, ?, "
                              "'kasir', ?, ?)"),
               {id, tanggal.toString(Qt::ISODate), kode, rekening, masuk, keluar, status, QStringLiteral("Leg ") + id,
                t.toString(Qt::ISODate).replace(QLatin1Char('T'), QLatin1Char(' ')),
                t.toString(Qt::ISODate).replace(QLatin1Char('T'), QLatin1Char(' '))});
}

// leg() never touches the balance, so this stored procedure must be called after the legs are
// written.
inline void recompute(const QString& rekening) {
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {rekening});
}

// The cast to SIGNED yields a whole-number text, so the result compares as text with sumOf.
inline QString stored(const QString& rekening) {
  return TestDb::scalar(
             QStringLiteral(
                 "SELECT CAST(tab_saldo_efektif AS SIGNED) FROM data_tabungan_master WHERE tab_rekening = ?"),
             {rekening})
      .toString();
}

// Only statuses 0 and 1 are summed, so a status 9 leg is left out. COALESCE gives "0" for an
// account with no legs.
inline QString sumOf(const QString& rekening) {
  return TestDb::scalar(
             QStringLiteral("SELECT CAST(COALESCE(SUM(trans_jumlah_masuk - trans_jumlah_keluar), 0) AS SIGNED) "
                            "FROM data_tabungan_trans WHERE trans_rekening = ? AND trans_status IN (0, 1)"),
             {rekening})
      .toString();
}

// The condition text is appended after WHERE as given; params bind its placeholders in order.
inline int legs(const QString& where, const QVariantList& params = {}) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_trans WHERE ") + where, params);
}

}  // namespace Bulk
