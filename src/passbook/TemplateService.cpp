/*
 * Supplies the template editor's key lists for the two kinds, reads and writes their values in
 * set_template, and parses those values into numbers for the printouts. keys() returns one of two
 * lists built on first use, or an empty list for any other kind. load() reads every row of a kind
 * into a hash. save() deletes the whole kind and inserts it again inside runTransaction.
 * TemplateValues::number goes through decimal, so both accessors share one rule for what reads as
 * a number and when the fallback applies.
 */
#include "passbook/TemplateService.h"

#include <QLocale>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace Templates {

namespace {

// Built once, by keys(). The order here is the editor's control order. Entries without a fourth
// value keep check = false, so they are number boxes. The four groups hold 12 + 14 + 4 + 14 = 44
// keys.
QList<TemplateKey> tabunganKeys() {
  const QString cover = QStringLiteral("Cover Buku"), mutasi = QStringLiteral("Mutasi Transaksi"),
                validasi = QStringLiteral("Validasi Transaksi"), slip = QStringLiteral("Slip Transaksi");
  return {
      {cover, "CoverUkuran", "Ukuran Font"},
      {cover, "CoverSpasi", "Spasi Baris"},
      {cover, "CoverMarginAtas", "Margin Atas"},
      {cover, "CoverMarginKiri", "Margin Kiri"},
      {cover, "CoverId1", "ID Nasabah 1", true},
      {cover, "CoverId2", "ID Nasabah 2", true},
      {cover, "CoverNoRekening", "No. Rekening", true},
      {cover, "CoverNoKtp", "No. KTP", true},
      {cover, "CoverNamaLengkap", "Nama Lengkap", true},
      {cover, "CoverAlamat", "Alamat", true},
      {cover, "CoverKota", "Kota", true},
      {cover, "CoverTglBuka", "Tanggal Buka", true},
      {mutasi, "MutasiUkuran", "Ukuran Font"},
      {mutasi, "MutasiMarginNomor", "Margin Nomor"},
      {mutasi, "MutasiTanggal", "Margin Tanggal"},
      {mutasi, "MutasiKode", "Margin Kode"},
      {mutasi, "MutasiDebet", "Margin Debet"},
      {mutasi, "MutasiKredit", "Margin Kredit"},
      {mutasi, "MutasiSaldo", "Margin Saldo"},
      {mutasi, "MutasiTeller", "Margin Teller"},
      {mutasi, "MutasiJumlahBarisAtas", "Jml Baris Atas"},
      {mutasi, "MutasiJumlahBarisBawah", "Jml Baris Bawah"},
      {mutasi, "MutasiMarginAtas", "Margin Atas"},
      {mutasi, "MutasiMarginBawah", "Margin Bawah"},
      {mutasi, "MutasiSpasiTengah", "Spasi Tengah"},
      {mutasi, "MutasiSpasiBaris", "Spasi Baris"},
      {validasi, "ValidasiUkuran", "Ukuran Font"},
      {validasi, "ValidasiMarginAtas", "Margin Atas"},
      {validasi, "ValidasiMarginKiri", "Margin Kiri"},
      {validasi, "TanyakanPencetakan", "Tanyakan Pencetakan", true},
      {slip, "SlipUkuran", "Ukuran Font"},
      {slip, "SlipCif", "Margin CIF"},
      {slip, "SlipNoRekening", "Margin No. Rek"},
      {slip, "SlipMarginNama", "Margin Nama"},
      {slip, "SlipMarginAlamat", "Margin Alamat"},
      {slip, "SlipMarginNilai", "Margin Nilai"},
      {slip, "SlipMarginBiaya", "Margin Biaya"},
      {slip, "SlipMarginJumlah1", "Margin Jumlah 1"},
      {slip, "SlipMarginJumlah2", "Margin Jumlah 2"},
      {slip, "SlipMarginTanggal", "Margin Tanggal"},
      {slip, "SlipTtd1", "Tandatangan 1"},
      {slip, "SlipTtd2", "Tandatangan 2"},
      {slip, "SlipTtd3", "Tandatangan 3"},
      {slip, "SlipTtd4", "Tandatangan 4"},
  };
}

// Several slip keys (SlipUkuran, SlipCif and others) share their names with the Tabungan list.
// Rows of the two kinds stay apart in set_template because every statement filters on
// template_jenis. The three groups hold 4 + 4 + 19 = 27 keys.
QList<TemplateKey> kreditKeys() {
  const QString real = QStringLiteral("Validasi Transaksi Realisasi"),
                angs = QStringLiteral("Validasi Transaksi Angsuran"), slip = QStringLiteral("Slip Transaksi Angsuran");
  return {
      {real, "RealisasiUkuran", "Ukuran Font"},
      {real, "RealisasiMarginAtas", "Margin Atas"},
      {real, "RealisasiMarginKiri", "Margin Kiri"},
      {real, "RealisasiTanyakan", "Tanyakan Pencetakan", true},
      {angs, "AngsuranUkuran", "Ukuran Font"},
      {angs, "AngsuranMarginAtas", "Margin Atas"},
      {angs, "AngsuranMarginKiri", "Margin Kiri"},
      {angs, "AngsuranTanyakan", "Tanyakan Pencetakan", true},
      {slip, "SlipUkuran", "Ukuran Font"},
      {slip, "SlipCif", "Margin CIF"},
      {slip, "SlipNoRekening", "Margin No. Rek"},
      {slip, "SlipMarginNama", "Margin Nama"},
      {slip, "SlipMarginAlamat", "Margin Alamat"},
      {slip, "SlipMarginTanggal", "Margin Tanggal"},
      {slip, "SlipMarginAngsuranKe", "Margin Angs. Ke"},
      {slip, "SlipMarginNomorPK", "Margin No. PK"},
      {slip, "SlipMarginPokok", "Margin Pokok"},
      {slip, "SlipMarginBunga", "Margin Bunga"},
      {slip, "SlipMarginDenda", "Margin Denda"},
      {slip, "SlipMarginPinalti", "Margin Pinalti"},
      {slip, "SlipMarginJumlah1", "Margin Jumlah 1"},
      {slip, "SlipMarginJumlah2", "Margin Jumlah 2"},
      {slip, "SlipTtd1", "Tandatangan 1"},
      {slip, "SlipTtd2", "Tandatangan 2"},
      {slip, "SlipTtd3", "Tandatangan 3"},
      {slip, "SlipTtd4", "Tandatangan 4"},
      {slip, "SlipTtd5", "Tandatangan 5"},
  };
}

}  // namespace

// The lists are function-local statics, built on the first call and alive for the rest of the
// program, so the returned reference stays valid. The kind must match exactly: "tabungan" in lower
// case gets the empty list.
const QList<TemplateKey>& keys(const QString& kind) {
  static const QList<TemplateKey> tab = tabunganKeys();
  static const QList<TemplateKey> kre = kreditKeys();
  static const QList<TemplateKey> none;
  if (kind == QLatin1String(kTabungan)) return tab;
  if (kind == QLatin1String(kKredit)) return kre;
  return none;
}

// A kind without rows gives an empty hash, not a failure. The query has no ORDER BY, so when a
// name appears twice, the value kept is whichever row the server returns last (QHash::insert
// replaces).
Result<QHash<QString, QString>> load(DbConnection& conn, const QString& kind) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT template_nama, template_nilai FROM set_template WHERE template_jenis = ?"), conn,
               {kind}))
    return Result<QHash<QString, QString>>::failure(rs.lastError());
  QHash<QString, QString> values;
  for (; !rs.AtEnd(); rs.MoveNext())
    values.insert(rs.text(QStringLiteral("template_nama")), rs.text(QStringLiteral("template_nilai")));
  return values;
}

// Keys are stored as given and only values are trimmed. An empty list leaves the kind with no
// rows. Duplicate keys become separate rows, and load later keeps only one of them.
ServiceOutcome save(DbConnection& conn, const QString& kind, const QList<QPair<QString, QString>>& values) {
  return runTransaction(conn, [&]() -> ServiceOutcome {
    if (!conn.Execute(QStringLiteral("DELETE FROM set_template WHERE template_jenis = ?"), {kind}))
      return ServiceOutcome::serverError(conn.lastError());
    for (const auto& [key, value] : values) {
      if (!conn.Execute(QStringLiteral("INSERT INTO set_template SET template_jenis = ?, template_nama = ?, "
                                       "template_nilai = ?"),
                        {kind, key, value.trimmed()}))
        return ServiceOutcome::serverError(conn.lastError());
    }
    // The lambda returns a default ServiceOutcome only after the delete and every insert have
    // succeeded. Any failing statement returns its server error at once, and later pairs are not
    // inserted.
    return {};
  });
}

}  // namespace Templates

// The value is trimmed and first read with the C locale, so "12.5" reads as 12.5. If that fails,
// every comma becomes a dot, so "12,5" also reads as 12.5, but "1,234,5" becomes "1.234.5" and
// gives the fallback. A missing key or an empty value sets ok to false.
double TemplateValues::decimal(const QString& key, double fallback, bool* ok) const {
  bool good = false;
  double v = 0;
  if (values_.contains(key)) {
    const QString t = values_.value(key).trimmed();
    v = QLocale::c().toDouble(t, &good);
    if (!good) v = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &good);
  }
  if (ok) *ok = good;
  return good ? v : fallback;
}

// decimal is called with fallback 0 only to learn whether the value read as a number. The caller's
// fallback applies otherwise. qRound rounds to the nearest whole number, so "1440.6" gives 1441.
int TemplateValues::number(const QString& key, int fallback, bool* ok) const {
  bool good = false;
  const double v = decimal(key, 0, &good);
  if (ok) *ok = good;
  return good ? qRound(v) : fallback;
}
