#include "programmes/BeasiswaService.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace Beasiswa {

namespace {

ServiceOutcome failed(const QString& error) { return ServiceOutcome::serverError(error); }

Row rowOf(const DbRecordSource& r) {
  Row x;
  x.id = r.text(QStringLiteral("beasiswa_id"));
  x.periode = r.text(QStringLiteral("beasiswa_periode"));
  x.rekening = r.text(QStringLiteral("beasiswa_rekening"));
  x.nama = r.text(QStringLiteral("beasiswa_nama"));
  x.kelas = r.text(QStringLiteral("beasiswa_kelas"));
  x.rekSumber = r.text(QStringLiteral("beasiswa_rek_sumber"));
  x.rekSekolah = r.text(QStringLiteral("beasiswa_rek_sekolah"));
  x.rekMakan = r.text(QStringLiteral("beasiswa_rek_makan"));
  x.rekCashout = r.text(QStringLiteral("beasiswa_rek_cashout"));
  x.sumber = r.money(QStringLiteral("beasiswa_bayar_sumber"));
  x.sekolah = r.money(QStringLiteral("beasiswa_bayar_sekolah"));
  x.makan = r.money(QStringLiteral("beasiswa_bayar_makan"));
  x.cashout = r.money(QStringLiteral("beasiswa_bayar_cashout"));
  x.transSumber = r.text(QStringLiteral("beasiswa_transid_sumber"));
  x.transSekolah = r.text(QStringLiteral("beasiswa_transid_sekolah"));
  x.transMakan = r.text(QStringLiteral("beasiswa_transid_makan"));
  x.transCashout = r.text(QStringLiteral("beasiswa_transid_cashout"));
  x.status = int(r.integer(QStringLiteral("beasiswa_status")));
  x.regDate = Cells::cell(r, "beasiswa_reg_date");
  x.regAlias = r.text(QStringLiteral("beasiswa_reg_alias"));
  x.updDate = Cells::cell(r, "beasiswa_upd_date");
  x.updAlias = r.text(QStringLiteral("beasiswa_upd_alias"));
  return x;
}

}  // namespace

Result<std::vector<Row>> list(DbConnection& conn, const QString& periode) {
  std::vector<Row> out;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(QStringLiteral("SELECT * FROM data_trans_beasiswa WHERE beasiswa_periode = ? "
                                             "AND beasiswa_status <> 9 ORDER BY beasiswa_id"),
                              conn, {periode}, [&](const DbRecordSource& r) {
                                out.push_back(rowOf(r));
                                return true;
                              });
  if (!ok) return Result<std::vector<Row>>::failure(rs.lastError());
  return out;
}

Result<std::optional<Row>> find(DbConnection& conn, const QString& id, bool lock, QDate* hariIni) {
  DbRecordSource rs;
  if (!rs.Open(lock ? QStringLiteral(
                          "SELECT *, CURDATE() AS hari_ini FROM data_trans_beasiswa WHERE beasiswa_id = ? FOR UPDATE")
                    : QStringLiteral("SELECT * FROM data_trans_beasiswa WHERE beasiswa_id = ?"),
               conn, {id}))
    return Result<std::optional<Row>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<Row>();
  if (hariIni) *hariIni = rs.Value(QStringLiteral("hari_ini")).toDate();
  return std::optional<Row>(rowOf(rs));
}

QStringList rowCells(const Row& r) {
  return {QString(),
          r.id,
          r.rekening,
          r.nama,
          r.kelas,
          r.rekSumber,
          r.rekSekolah,
          r.rekMakan,
          r.rekCashout,
          Fmt::angka(r.sumber),
          Fmt::angka(r.sekolah),
          Fmt::angka(r.makan),
          Fmt::angka(r.cashout),
          r.transSumber,
          r.transSekolah,
          r.transMakan,
          r.transCashout,
          QString::number(r.status),
          r.regDate,
          r.regAlias,
          r.updDate,
          r.updAlias};
}

Accounts accountsOfSession() {
  const Session& s = session();
  return {s.xRekSumber, s.xRekSekolah, s.xRekMakan, s.xRekCashout};
}

ServiceOutcome save(DbConnection& conn, const Input& in, const Accounts& a, const QString& alias) {
  if (in.rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih rekening"), QStringLiteral("txtNoRekening"));
  bool okSumber = false;
  const Money sumber = Money::fromAmountText(in.sumber, &okSumber);
  if (!okSumber || sumber.isZero())
    return ServiceOutcome::refuse(QStringLiteral("Sumber Rp. harus diisi"), QStringLiteral("txtSumber"));
  if (in.cashout != in.sumber)
    return ServiceOutcome::refuse(QStringLiteral("Sumber Rp. harus sama dengan Cashout Rp."),
                                  QStringLiteral("txtSumber"));
  bool okSekolah = false, okMakan = false;
  const Money sekolah = Money::fromAmountText(in.sekolah, &okSekolah);
  const Money makan = Money::fromAmountText(in.makan, &okMakan);
  if (!okSekolah || !okMakan || sekolah + makan != sumber)
    return ServiceOutcome::refuse(QStringLiteral("Sekolah Rp. + Makan Rp. harus sama dengan Cashout Rp."),
                                  QStringLiteral("txtSekolah"));
  if (in.periode.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Pilih periode!"));

  const QVariantList values{in.periode,
                            in.rekening,
                            in.nama,
                            in.kelas,
                            a.sumber,
                            a.sekolah,
                            a.makan,
                            a.cashout,
                            sumber.toDecimalText(),
                            sekolah.toDecimalText(),
                            makan.toDecimalText(),
                            sumber.toDecimalText(),
                            alias};
  const QString columns = QStringLiteral(
      "beasiswa_periode = ?, beasiswa_rekening = ?, beasiswa_nama = ?, beasiswa_kelas = ?, "
      "beasiswa_rek_sumber = ?, beasiswa_rek_sekolah = ?, beasiswa_rek_makan = ?, beasiswa_rek_cashout = ?, "
      "beasiswa_bayar_sumber = ?, beasiswa_bayar_sekolah = ?, beasiswa_bayar_makan = ?, beasiswa_bayar_cashout = ?, ");
  return runTransaction(conn, [&]() -> ServiceOutcome {
    if (!in.kode.isEmpty()) {
      QVariantList p = values;
      p << in.kode;
      if (!conn.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET ") + columns +
                            QStringLiteral("beasiswa_upd_alias = ?, beasiswa_upd_date = NOW() "
                                           "WHERE beasiswa_id = ? AND beasiswa_status <> 9"),
                        p))
        return failed(conn.lastError());
      if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
      return {};
    }
    // A posted scholarship stays: a fresh row in its place would be posted a second time.
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT beasiswa_id FROM data_trans_beasiswa WHERE beasiswa_periode = ? "
                                "AND beasiswa_rekening = ? AND beasiswa_status = 1 LIMIT 1 FOR UPDATE"),
                 conn, {in.periode, in.rekening}))
      return failed(rs.lastError());
    if (!rs.AtEnd()) return ServiceOutcome::refuse(kSudahDivalidasi, QStringLiteral("cmdCari"));
    if (!conn.Execute(
            QStringLiteral("DELETE FROM data_trans_beasiswa WHERE beasiswa_periode = ? AND beasiswa_rekening = ?"),
            {in.periode, in.rekening}))
      return failed(conn.lastError());
    if (!conn.Execute(QStringLiteral("INSERT INTO data_trans_beasiswa SET ") + columns +
                          QStringLiteral("beasiswa_status = 0, beasiswa_reg_alias = ?, beasiswa_reg_date = NOW()"),
                      values))
      return failed(conn.lastError());
    return {};
  });
}

ServiceOutcome remove(DbConnection& conn, const QString& id) {
  if (!conn.Execute(QStringLiteral("UPDATE data_trans_beasiswa SET beasiswa_status = 9 WHERE beasiswa_id = ? "
                                   "AND beasiswa_status <> 9"),
                    {id}))
    return failed(conn.lastError());
  if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
  return {};
}

ServiceOutcome checkAccounts(DbConnection& conn, const Accounts& a) {
  QStringList accounts = a.all();
  for (const QString& x : accounts)
    if (x.trimmed().isEmpty()) return ServiceOutcome::refuse(kRekeningBelum);
  accounts.removeDuplicates();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master WHERE tab_rekening IN (?, ?, ?, ?)"),
               conn, {a.sumber, a.sekolah, a.makan, a.cashout}))
    return failed(rs.lastError());
  if (rs.integer(QStringLiteral("n")) != accounts.size()) return ServiceOutcome::refuse(kRekeningBelum);
  return {};
}

QString runMessage(const RunResult& r, bool* warning) {
  *warning = r.failed > 0;
  QString text;
  if (r.failed == 0) {
    text = QStringLiteral("Validasi Sukses");
  } else {
    text = QStringLiteral("Validasi selesai: %1 data tervalidasi, %2 data gagal.").arg(r.posted).arg(r.failed);
    if (!r.failures.isEmpty()) text += QStringLiteral("\r\n") + r.failures.first();
  }
  if (r.skipped > 0) text += QStringLiteral("\r\n%1 data sudah divalidasi sebelumnya dan dilewati.").arg(r.skipped);
  return text;
}

}  // namespace Beasiswa
