/*
 * Reads a class's students for a period from data_kelas, with names from the customer table, and
 * moves or removes a student's class row for a period. move runs checkMove first and then, in one
 * transaction, deletes the student's rows of the new period before inserting the single new row.
 * remove deletes without a transaction and reports notFound when nothing matched.
 */
#include "programmes/KelasMigrasiService.h"

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace KelasMigrasi {

Result<std::vector<Student>> students(DbConnection& conn, const QString& kelas, const QString& periode) {
  std::vector<Student> out;
  DbRecordSource rs;
  const bool ok =
      rs.OpenEach(QStringLiteral("SELECT k.kelas_cif, k.kelas_stambuk, COALESCE(n.nasabah_nama_lengkap, '') AS Nama "
                                 "FROM data_kelas k "
                                 "LEFT JOIN data_nasabah_master n ON n.nasabah_id = k.kelas_cif "
                                 "WHERE k.kelas_nama = ? AND k.kelas_periode = ?"),
                  conn, {kelas, periode}, [&](const DbRecordSource& r) {
                    // the columns by their place in the statement: a class lists many rows
                    out.push_back({r.valueAt(0, 0).toString(), r.valueAt(0, 1).toString(), r.valueAt(0, 2).toString()});
                    return true;
                  });
  // On a failed query the rows read so far are discarded.
  if (!ok) return Result<std::vector<Student>>::failure(rs.lastError());
  return out;
}

ServiceOutcome checkMove(const QString& awal, const QString& akhir, const QString& kelasAkhir) {
  // each refusal puts the focus where it is mended, so the road goes on by keyboard
  if (awal.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Periode tidak boleh kosong!"), QStringLiteral("cboPeriodeAwal"));
  if (akhir.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Periode tidak boleh kosong!"), QStringLiteral("cboPeriodeAkhir"));
  // texts compared by character code: a move goes from an earlier period into a later one
  if (awal == akhir || QString::compare(awal, akhir, Qt::CaseSensitive) > 0)
    return ServiceOutcome::refuse(QStringLiteral("Periode tidak boleh sama!"), QStringLiteral("cboPeriodeAkhir"));
  if (kelasAkhir.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Pilih kelas akhir!"), QStringLiteral("cboKelasAkhir"));
  return {};
}

ServiceOutcome move(DbConnection& conn, const Student& s, const QString& awal, const QString& akhir,
                    const QString& kelasAkhir) {
  ServiceOutcome o = checkMove(awal, akhir, kelasAkhir);
  if (!o.ok()) return o;
  return runTransaction(conn, [&]() -> ServiceOutcome {
    // Deleting the new period's rows first makes a repeated move leave one row, not two; the old
    // period's row is untouched, so the student keeps that class as well.
    if (!conn.Execute(QStringLiteral("DELETE FROM data_kelas WHERE kelas_cif = ? AND kelas_periode = ?"),
                      {s.cif, akhir}))
      return ServiceOutcome::serverError(conn.lastError());
    if (!conn.Execute(QStringLiteral("INSERT INTO data_kelas SET kelas_cif = ?, kelas_stambuk = ?, kelas_nama = ?, "
                                     "kelas_periode = ?"),
                      {s.cif, s.stambuk, kelasAkhir, akhir}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
}

ServiceOutcome remove(DbConnection& conn, const QString& cif, const QString& periode) {
  if (!conn.Execute(QStringLiteral("DELETE FROM data_kelas WHERE kelas_cif = ? AND kelas_periode = ?"), {cif, periode}))
    return ServiceOutcome::serverError(conn.lastError());
  // Deletes every row of the student in that period; none deleted means the student was no longer
  // there.
  if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
  return {};
}

}  // namespace KelasMigrasi
