/*
 * Reads and writes the chart of accounts in kode_perkiraan. list() gives the browse rows. load()
 * gives one account with a version digest of the columns kAccount selects. save() compares that
 * digest under a row lock, then deletes and reinserts the account by its code. A successful save
 * or delete announces a Settings change with the code; refusals and server errors announce
 * nothing.
 */
#include "admin/CoaService.h"

#include "admin/AdminKeys.h"
#include "admin/RowVersion.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"

namespace {
ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// What the editor shows and a save writes of an account, as its version digests it.
const char* const kAccount =
    "SELECT perk_kode, perk_parent, perk_nama, perk_jenis, perk_d_or_k, perk_jurnal FROM kode_perkiraan "
    "WHERE perk_kode = ?";
}  // namespace

CoaService::CoaService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

// Indents by the code's length. A code of 11 characters gets six blanks before its name. A code of
// 6 characters returns an empty string, not the bare name.
QString CoaService::listedName(const QString& kode, const QString& nama) {
  switch (kode.size()) {
    case 5:
      return nama;
    case 8:
      return QStringLiteral("   ") + nama;
    case 11:
      return QStringLiteral("      ") + nama;
    case 14:
      return QStringLiteral("         ") + nama;
    case 17:
      return QStringLiteral("            ") + nama;
    default:
      return {};
  }
}

Result<QList<QStringList>> CoaService::list() {
  QList<QStringList> rows;
  DbRecordSource rs;
  const bool ok = rs.OpenEach(
      QStringLiteral("SELECT perk_kode, perk_parent, perk_nama, perk_d_or_k, perk_jurnal, perk_jenis, perk_reg_date, "
                     "perk_reg_alias FROM kode_perkiraan ORDER BY perk_kode ASC "),
      conn_, {}, [&rows](const DbRecordSource& r) {
        using Cells::cell;
        const QString kode = cell(r, "perk_kode");
        // Cell 0 stays empty, and the name cell holds the indented form. A code of an unlisted
        // length therefore shows a blank name while its code cell is still filled.
        rows.append({QString(), kode, cell(r, "perk_parent"), listedName(kode, cell(r, "perk_nama")),
                     cell(r, "perk_d_or_k"), cell(r, "perk_jurnal"), cell(r, "perk_jenis"), cell(r, "perk_reg_date"),
                     cell(r, "perk_reg_alias")});
        return true;
      });
  if (!ok) return Result<QList<QStringList>>::failure(rs.lastError());
  return rows;
}

Result<std::optional<CoaInput>> CoaService::load(const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kAccount), conn_, {kode})) return Result<std::optional<CoaInput>>::failure(rs.lastError());
  // No row for the code is a success holding nothing, kept apart from a failed read.
  if (rs.AtEnd()) return std::optional<CoaInput>();
  using Cells::cell;
  return std::optional<CoaInput>(CoaInput{cell(rs, "perk_kode"), cell(rs, "perk_parent"), cell(rs, "perk_nama"),
                                          cell(rs, "perk_jenis"), cell(rs, "perk_d_or_k"), cell(rs, "perk_jurnal"),
                                          RowVersion::ofRow(rs)});
}

ServiceOutcome CoaService::save(CoaInput& in) {
  if (in.kode.isEmpty()) return refused("Kode CoA belum diisi!", "txtKode");
  if (in.nama.trimmed().isEmpty()) return refused("Nama belum diisi!", "txtNama");
  if (in.jenis.isEmpty()) return refused("Jenis belum diisi!", "cboJenis");
  if (in.dk.isEmpty()) return refused("D/K belum diisi!", "cboDK");
  if (in.jurnal.isEmpty()) return refused("Jurnal belum diisi!", "cboJurnal");
  // Trimming comes after the emptiness checks. A name of blanks is caught by the trimmed() test
  // above, but a code of blanks passes the first check and needs the second one below.
  in.nama = in.nama.trimmed();
  in.kode = in.kode.trimmed();
  in.parent = in.parent.trimmed();
  // A code of blanks would be stored as an empty code.
  if (in.kode.isEmpty()) return refused("Kode CoA belum diisi!", "txtKode");
  const ServiceOutcome r = runTransaction(conn_, [&]() -> ServiceOutcome {
    if (!in.version.isNull()) {
      // the account the editor loaded, changed or deleted by another administrator since
      DbRecordSource rs;
      // FOR UPDATE holds the row until commit. A second save of the same code waits here and is
      // then compared against the row this save wrote.
      if (!rs.Open(QLatin1String(kAccount) + QStringLiteral(" FOR UPDATE"), conn_, {in.kode}))
        return ServiceOutcome::serverError(rs.lastError());
      // A row deleted since load() is refused the same way as a changed one.
      if (rs.AtEnd() || RowVersion::ofRow(rs) != in.version) return ServiceOutcome::refuse(AdminKeys::changedText());
    }
    // Delete then insert replaces every column, so perk_reg_date and perk_reg_alias name the last
    // save. For a new code the delete simply removes nothing.
    if (!conn_.Execute(QStringLiteral("DELETE FROM kode_perkiraan WHERE perk_kode = ?"), {in.kode}))
      return ServiceOutcome::serverError(conn_.lastError());
    if (!conn_.Execute(QStringLiteral("INSERT INTO kode_perkiraan SET perk_kode = ?, perk_parent = ?, perk_nama = ?, "
                                      "perk_jenis = ?, perk_d_or_k = ?, perk_jurnal = ?, perk_reg_date = NOW(), "
                                      "perk_reg_alias = ?, perk_reg_ip = ?"),
                       {in.kode, in.parent, in.nama, in.jenis, in.dk, in.jurnal, session_.xUserAlias, session_.xIp}))
      return ServiceOutcome::serverError(conn_.lastError());
    return {};
  });
  // Announced only once the transaction has returned success.
  if (r.ok()) DataEvents::announce(DataKind::Settings, in.kode);
  return r;
}

ServiceOutcome CoaService::checkRemove(const QString& kode) {
  if (kode.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Pilih kode!"));
  return {};
}

ServiceOutcome CoaService::remove(const QString& kode) {
  if (ServiceOutcome c = checkRemove(kode); !c.ok()) return c;
  if (!conn_.Execute(QStringLiteral("DELETE FROM kode_perkiraan WHERE perk_kode = ?"), {kode}))
    return ServiceOutcome::serverError(conn_.lastError());
  // The delete runs outside any transaction and with no version check. Zero affected rows means no
  // account has the code, which is reported as not found and not announced.
  if (conn_.affectedRows() == 0) return ServiceOutcome::notFound();
  DataEvents::announce(DataKind::Settings, kode);
  return {};
}
