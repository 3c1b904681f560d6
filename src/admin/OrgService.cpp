/*
 * Keeps the institution's offices, its single institution record and its channels. Each loader
 * reads one row through a parameterized statement, and for offices and channels it attaches a
 * RowVersion digest of that row. The matching save hands the same statement to
 * RowVersion::unchanged under the row lock, so an edit goes through only while the row still
 * digests to what the editor read. Adds draw the next two-digit code inside the transaction that
 * inserts it. Every save checks its required texts first and refuses with the widget to focus. The
 * institution and channel saves then announce a Settings change; the office save announces
 * nothing.
 */
#include "admin/OrgService.h"

#include "admin/AdminKeys.h"
#include "admin/RowVersion.h"
#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"

namespace {

// The message is read as UTF-8 and the focus as a Latin-1 widget object name, and the result is a
// refusal rather than a server error.
ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// Draws the next two-digit code of a table inside the open transaction.
ServiceOutcome drawTwoDigits(DbConnection& conn, const QString& table, const QString& column, QString* code) {
  // Draws a two-wide key. A Full draw becomes the key-full refusal, and any other failed draw
  // becomes a server error carrying the connection's last message.
  const KeyDraw d = drawKey(conn, {table, column, QString(), 2, false});
  if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(AdminKeys::keyFullText());
  if (!d.ok()) return ServiceOutcome::serverError(conn.lastError());
  *code = d.key;
  return {};
}

// What the editors show and write of a record, as its version digests it.
const char* const kOffice =
    "SELECT kantor_kode, kantor_nama, kantor_alamat, kantor_kota, kantor_telpon, kantor_fax, kantor_email "
    "FROM data_kantor_master WHERE kantor_kode = ?";
// The loaders read with the same statements that the edits pass to RowVersion::unchanged, so both
// digests cover the same columns in the same order, and a column added here joins the comparison.
const char* const kChannel = "SELECT channel_kode, channel_nama FROM set_channel WHERE channel_kode = ?";

// Shared by the office and channel adds, whose drawn code can collide with one inserted at the
// same moment from another workstation.
TxOptions drawing() {
  TxOptions o;
  o.retryOnDuplicateKey = true;  // another workstation took the code first
  return o;
}

}  // namespace

OrgService::OrgService(DbConnection& conn) : conn_(conn) {}

// A missing office gives an empty optional, not a failure. The version digests all seven selected
// columns as text, the same form RowVersion::unchanged compares.
Result<std::optional<OfficeInput>> OrgService::loadOffice(const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kOffice), conn_, {kode}))
    return Result<std::optional<OfficeInput>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<OfficeInput>();
  using Cells::cell;
  return std::optional<OfficeInput>(
      OfficeInput{cell(rs, "kantor_kode"), cell(rs, "kantor_nama"), cell(rs, "kantor_alamat"), cell(rs, "kantor_kota"),
                  cell(rs, "kantor_telpon"), cell(rs, "kantor_fax"), cell(rs, "kantor_email"), RowVersion::ofRow(rs)});
}

ServiceOutcome OrgService::saveOffice(const QString& view, OfficeInput& in) {
  // The name is checked before the address, so a form missing both focuses the name, and nothing
  // is written on a refusal.
  if (in.nama.isEmpty()) return refused("Nama belum diisi!", "txtNama");
  if (in.alamat.isEmpty()) return refused("Alamat belum diisi!", "txtAlamat");
  ServiceOutcome r;
  // Only the exact view "tambah" adds; every other view, an empty one included, edits the office
  // of in.kode.
  if (view == QLatin1String("tambah")) {
    QString kode;
    r = runTransaction(
        conn_,
        [&]() -> ServiceOutcome {
          if (ServiceOutcome d =
                  drawTwoDigits(conn_, QStringLiteral("data_kantor_master"), QStringLiteral("kantor_kode"), &kode);
              !d.ok())
            return d;
          if (!conn_.Execute(QStringLiteral("INSERT INTO data_kantor_master SET kantor_nama = ?, kantor_kode = ?, "
                                            "kantor_alamat = ?, kantor_kota = ?, kantor_telpon = ?, kantor_fax = ?, "
                                            "kantor_email = ?"),
                             {in.nama, kode, in.alamat, in.kota, in.telpon, in.fax, in.email}))
            return ServiceOutcome::serverError(conn_.lastError());
          return {};
        },
        drawing());
    // The drawn code reaches the input only once the transaction succeeds; a refused or failed add
    // leaves in.kode as it was.
    if (r.ok()) in.kode = kode;
  } else {
    QString saved;  // the office's version as this save leaves it
    r = runTransaction(conn_, [&]() -> ServiceOutcome {
      // Locks the row and compares it with what the editor read. A null version skips the
      // comparison, and a vanished office returns NotFound.
      if (ServiceOutcome u = RowVersion::unchanged(conn_, QLatin1String(kOffice), in.kode, in.version); !u.ok())
        return u;
      if (!conn_.Execute(QStringLiteral("UPDATE data_kantor_master SET kantor_nama = ?, kantor_alamat = ?, "
                                        "kantor_kota = ?, kantor_telpon = ?, kantor_fax = ?, kantor_email = ? "
                                        "WHERE kantor_kode = ?"),
                         {in.nama, in.alamat, in.kota, in.telpon, in.fax, in.email, in.kode}))
        return ServiceOutcome::serverError(conn_.lastError());
      // Re-read inside the same transaction, so the new version describes the row as this save
      // left it. If no row is found, saved stays null and the next save of this input is not
      // compared.
      const auto now = loadOffice(in.kode);
      if (!now) return ServiceOutcome::serverError(now.error());
      if (*now) saved = (*now)->version;
      return {};
    });
    // Written back only on success, so after a refusal the input still carries the version the
    // editor read.
    if (r.ok()) in.version = saved;
  }
  return r;  // the office list is not reloaded by this editor
}

// Reads the row with the lowest lembaga_id. An empty table gives an all-empty input rather than a
// failure.
Result<InstitutionInput> OrgService::loadInstitution() {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT lembaga_nama, lembaga_alamat, lembaga_kota, lembaga_telpon, lembaga_fax, "
                              "lembaga_email FROM set_lembaga ORDER BY lembaga_id LIMIT 1"),
               conn_))
    return Result<InstitutionInput>::failure(rs.lastError());
  using Cells::cell;
  if (rs.AtEnd()) return InstitutionInput{};
  return InstitutionInput{cell(rs, "lembaga_nama"),   cell(rs, "lembaga_alamat"), cell(rs, "lembaga_kota"),
                          cell(rs, "lembaga_telpon"), cell(rs, "lembaga_fax"),    cell(rs, "lembaga_email")};
}

ServiceOutcome OrgService::saveInstitution(const InstitutionInput& in) {
  if (in.nama.isEmpty()) return refused("Nama belum diisi!", "txtNama");
  if (in.alamat.isEmpty()) return refused("Alamat belum diisi!", "txtAlamat");
  // Updates first, then counts. The UPDATE has no WHERE, so it writes every row there is. On an
  // empty table it touches nothing, the count is 0, and the same six values are inserted as the
  // one row.
  const ServiceOutcome r = runTransaction(conn_, [&]() -> ServiceOutcome {
    const QVariantList v{in.nama, in.alamat, in.kota, in.telpon, in.fax, in.email};
    if (!conn_.Execute(QStringLiteral("UPDATE set_lembaga SET lembaga_nama = ?, lembaga_alamat = ?, lembaga_kota = ?, "
                                      "lembaga_telpon = ?, lembaga_fax = ?, lembaga_email = ?"),
                       v))
      return ServiceOutcome::serverError(conn_.lastError());
    // A table without its row: the save that says it saved writes the row.
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM set_lembaga"), conn_))
      return ServiceOutcome::serverError(rs.lastError());
    if (rs.integer(QStringLiteral("n")) == 0 &&
        !conn_.Execute(QStringLiteral("INSERT INTO set_lembaga (lembaga_nama, lembaga_alamat, lembaga_kota, "
                                      "lembaga_telpon, lembaga_fax, lembaga_email) VALUES (?, ?, ?, ?, ?, ?)"),
                       v))
      return ServiceOutcome::serverError(conn_.lastError());
    return {};
  });
  // The Settings event follows only a successful save.
  if (r.ok()) DataEvents::announce(DataKind::Settings);
  return r;
}

// Same shape as loadOffice: an empty optional for a missing code, and a version over both selected
// columns.
Result<std::optional<ChannelInput>> OrgService::channel(const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QLatin1String(kChannel), conn_, {kode}))
    return Result<std::optional<ChannelInput>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<ChannelInput>();
  return std::optional<ChannelInput>(
      ChannelInput{Cells::cell(rs, "channel_kode"), Cells::cell(rs, "channel_nama"), RowVersion::ofRow(rs)});
}

Result<QList<QStringList>> OrgService::channels() {
  QList<QStringList> rows;
  DbRecordSource rs;
  const bool ok =
      rs.OpenEach(QStringLiteral("SELECT channel_kode, channel_nama FROM set_channel "), conn_, {},
                  [&rows](const DbRecordSource& r) {
                    // The leading empty text fills each row's first column. The statement has no
                    // ORDER BY, so rows come in the server's order.
                    rows.append({QString(), Cells::cell(r, "channel_kode"), Cells::cell(r, "channel_nama")});
                    return true;
                  });
  if (!ok) return Result<QList<QStringList>>::failure(rs.lastError());
  return rows;
}

ServiceOutcome OrgService::saveChannel(ChannelInput& in) {
  if (in.nama.isEmpty()) return refused("Nama channel belum diisi!", "txtNama");
  ServiceOutcome r;
  // A channel with a code is edited and one without is added, unlike saveOffice, which chooses by
  // view.
  if (!in.kode.isEmpty()) {
    r = runTransaction(conn_, [&]() -> ServiceOutcome {
      if (ServiceOutcome u = RowVersion::unchanged(conn_, QLatin1String(kChannel), in.kode, in.version); !u.ok())
        return u;
      if (!conn_.Execute(QStringLiteral("UPDATE set_channel SET channel_nama = ? WHERE channel_kode = ?"),
                         {in.nama, in.kode}))
        return ServiceOutcome::serverError(conn_.lastError());
      return {};
    });
  } else {
    QString kode;
    r = runTransaction(
        conn_,
        [&]() -> ServiceOutcome {
          if (ServiceOutcome d =
                  drawTwoDigits(conn_, QStringLiteral("set_channel"), QStringLiteral("channel_kode"), &kode);
              !d.ok())
            return d;
          if (!conn_.Execute(QStringLiteral("INSERT INTO set_channel SET channel_kode = ?, channel_nama = ?"),
                             {kode, in.nama}))
            return ServiceOutcome::serverError(conn_.lastError());
          return {};
        },
        drawing());
    if (r.ok()) in.kode = kode;
  }
  // For an add, in.kode is by now the drawn code, so the event names the new channel.
  if (r.ok()) DataEvents::announce(DataKind::Settings, in.kode);
  return r;
}
