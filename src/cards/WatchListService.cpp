/*
 * Serves three groups of rows: the watch kinds in data_tabungan_monitor_jenis, the watch-list
 * entries in data_tabungan_monitor, and the SayyidatService rows of data_madamat_master. The
 * entries and Sayyidat rows carry a balance from the server's GetTabSaldoAktif, and totalSaldo
 * adds up the rounded balances, skipping nulls. Each save checks its input first, then in one
 * transaction either inserts a new row (empty key) or locks the existing row with lockRow and
 * updates it. A missing row comes back as not found. Successful writes are announced through
 * DataEvents.
 */
#include "cards/WatchListService.h"

#include "cards/CardCommon.h"
#include "core/DataEvents.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"

namespace {

// Whether the row of that key is there, locked for the update that follows.
ServiceOutcome lockRow(DbConnection& conn, const QString& sql, const QString& key) {
  // The statement is expected to be a SELECT ... FOR UPDATE, so the row stays locked for the rest
  // of the caller's transaction.
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {key})) return ServiceOutcome::serverError(rs.lastError());
  // No row gives notFound, which every save returns unchanged to its caller.
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  return {};
}

}  // namespace

namespace WatchListService {

Result<std::vector<std::pair<QString, QString>>> kinds(DbConnection& conn) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT jenis_kode, jenis_nama FROM data_tabungan_monitor_jenis ORDER BY jenis_kode"),
               conn))
    return Result<std::vector<std::pair<QString, QString>>>::failure(rs.lastError());
  std::vector<std::pair<QString, QString>> out;
  // Pairs of code and name, in code order.
  for (; !rs.AtEnd(); rs.MoveNext())
    out.emplace_back(rs.text(QStringLiteral("jenis_kode")), rs.text(QStringLiteral("jenis_nama")));
  return out;
}

ServiceOutcome saveKind(DbConnection& conn, const QString& kode, const QString& nama) {
  // The name is checked before any statement runs, so a refusal touches nothing.
  if (nama.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Nama belum diisi!"), QStringLiteral("txtNama"));
  const ServiceOutcome r = runTransaction(conn, [&]() -> ServiceOutcome {
    // An empty kode inserts a row without giving any jenis_kode value.
    if (kode.isEmpty()) {
      if (!conn.Execute(QStringLiteral("INSERT INTO data_tabungan_monitor_jenis SET jenis_nama = ?"), {nama}))
        return ServiceOutcome::serverError(conn.lastError());
      return {};
    }
    const ServiceOutcome found = lockRow(
        conn, QStringLiteral("SELECT jenis_kode FROM data_tabungan_monitor_jenis WHERE jenis_kode = ? FOR UPDATE"),
        kode);
    // A kind that is gone ends the transaction with notFound before the update runs.
    if (!found.ok()) return found;
    if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_monitor_jenis SET jenis_nama = ? WHERE jenis_kode = ?"),
                      {nama, kode}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  // The announcement carries kode, which is empty for a newly inserted kind.
  if (r.ok()) DataEvents::announce(Cards::Kind::WatchKinds, kode);
  return r;
}

namespace {

// The entries with the holder's name by a join (the same text GetTabNasabahNama gives); the
// balance at a date stays with the server's function. `where` picks the rows.
QString entriesStatement(const char* where) {
  // The LEFT JOINs keep an entry whose account or holder is missing, and COALESCE then gives an
  // empty name; `where` is appended as text while callers bind its placeholder.
  return QStringLiteral(
             "SELECT w.monitor_kode, w.monitor_jenis, w.monitor_rekening, "
             "COALESCE(n.nasabah_nama_lengkap, '') AS Nama, "
             "GetTabSaldoAktif(w.monitor_rekening, CURDATE()) AS Saldo "
             "FROM data_tabungan_monitor w "
             "LEFT JOIN data_tabungan_master m ON m.tab_rekening = w.monitor_rekening "
             "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah WHERE ") +
         QLatin1String(where);
}

WatchRow watchRowOf(const DbRecordSource& rs) {
  WatchRow r;
  r.kode = rs.text(QStringLiteral("monitor_kode"));
  r.jenis = rs.text(QStringLiteral("monitor_jenis"));
  r.rekening = rs.text(QStringLiteral("monitor_rekening"));
  r.nama = rs.text(QStringLiteral("Nama"));
  // saldoNull is read apart from the Money value, so a null balance is not counted as zero in
  // totalSaldo.
  r.saldoNull = rs.isNull(QStringLiteral("Saldo"));
  r.saldo = rs.money(QStringLiteral("Saldo"));
  return r;
}

}  // namespace

Result<std::vector<WatchRow>> entries(DbConnection& conn, const QString& jenis) {
  DbRecordSource rs;
  if (!rs.Open(entriesStatement("w.monitor_jenis = ?"), conn, {jenis}))
    return Result<std::vector<WatchRow>>::failure(rs.lastError());
  std::vector<WatchRow> rows;
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) rows.push_back(watchRowOf(rs));
  return rows;
}

Result<std::optional<WatchRow>> entry(DbConnection& conn, const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(entriesStatement("w.monitor_kode = ?"), conn, {kode}))
    return Result<std::optional<WatchRow>>::failure(rs.lastError());
  // No row is a success with an empty optional, not a failure.
  if (rs.AtEnd()) return std::optional<WatchRow>();
  return std::optional<WatchRow>(watchRowOf(rs));
}

Result<std::optional<std::pair<QString, QString>>> kind(DbConnection& conn, const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT jenis_kode, jenis_nama FROM data_tabungan_monitor_jenis WHERE jenis_kode = ?"),
               conn, {kode}))
    return Result<std::optional<std::pair<QString, QString>>>::failure(rs.lastError());
  // Here too a missing kind gives an empty optional rather than an error.
  if (rs.AtEnd()) return std::optional<std::pair<QString, QString>>();
  return std::optional<std::pair<QString, QString>>(
      std::pair{rs.text(QStringLiteral("jenis_kode")), rs.text(QStringLiteral("jenis_nama"))});
}

qint64 totalSaldo(const std::vector<WatchRow>& rows) {
  qint64 sum = 0;
  // Each non-null balance is rounded to whole rupiah before it is added, so the total is the sum
  // of the rounded values, not the rounded sum.
  for (const WatchRow& r : rows)
    if (!r.saldoNull) sum += r.saldo.roundedRupiah();
  return sum;
}

ServiceOutcome save(DbConnection& conn, const QString& kode, const QString& jenis, const QString& rekening,
                    const QString& nama) {
  // The kind is checked first; an empty name then counts as a missing account number just like an
  // empty one, with focus sent to txtNorek.
  if (jenis.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Pilih jenis!"), QStringLiteral("cboJenis"));
  if (nama.isEmpty() || rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Norek belum diisi!"), QStringLiteral("txtNorek"));
  const ServiceOutcome r = runTransaction(conn, [&]() -> ServiceOutcome {
    if (kode.isEmpty()) {
      // A new entry is inserted without any monitor_kode value.
      if (!conn.Execute(QStringLiteral("INSERT INTO data_tabungan_monitor SET monitor_jenis = ?, monitor_rekening = ?"),
                        {jenis, rekening}))
        return ServiceOutcome::serverError(conn.lastError());
      return {};
    }
    const ServiceOutcome found = lockRow(
        conn, QStringLiteral("SELECT monitor_kode FROM data_tabungan_monitor WHERE monitor_kode = ? FOR UPDATE"), kode);
    if (!found.ok()) return found;
    if (!conn.Execute(QStringLiteral("UPDATE data_tabungan_monitor SET monitor_jenis = ?, monitor_rekening = ? "
                                     "WHERE monitor_kode = ?"),
                      {jenis, rekening, kode}))
      return ServiceOutcome::serverError(conn.lastError());
    return {};
  });
  // The announcement carries kode, which is empty for a new entry.
  if (r.ok()) DataEvents::announce(Cards::Kind::WatchLists, kode);
  return r;
}

ServiceOutcome remove(DbConnection& conn, const QString& kode) {
  if (!conn.Execute(QStringLiteral("DELETE FROM data_tabungan_monitor WHERE monitor_kode = ?"), {kode}))
    return ServiceOutcome::serverError(conn.lastError());
  // A delete that touched no row reports not found.
  if (conn.affectedRows() == 0) return ServiceOutcome::notFound();
  DataEvents::announce(Cards::Kind::WatchLists, kode);
  return {};
}

Result<QString> holderName(DbConnection& conn, const QString& rekening) {
  DbRecordSource rs;
  // The name comes from the server's GetTabNasabahNama; a result with no row gives an empty name.
  if (!rs.Open(QStringLiteral("SELECT GetTabNasabahNama(?) as Nama"), conn, {rekening}))
    return Result<QString>::failure(rs.lastError());
  return rs.AtEnd() ? QString() : rs.text(QStringLiteral("Nama"));
}

}  // namespace WatchListService

namespace SayyidatService {

namespace {

SayyidatRow sayyidatRowOf(const DbRecordSource& rs) {
  SayyidatRow r;
  r.kode = rs.text(QStringLiteral("madamat_kode"));
  r.nama = rs.text(QStringLiteral("madamat_nama"));
  r.rekening = rs.text(QStringLiteral("madamat_rekening"));
  r.status = rs.text(QStringLiteral("madamat_status"));
  r.regDate = Cells::cell(rs, QStringLiteral("madamat_reg_date"));
  r.regAlias = rs.text(QStringLiteral("madamat_reg_alias"));
  r.updDate = Cells::cell(rs, QStringLiteral("madamat_upd_date"));
  r.updAlias = rs.text(QStringLiteral("madamat_upd_alias"));
  r.saldoNull = rs.isNull(QStringLiteral("Saldo"));
  r.saldo = rs.money(QStringLiteral("Saldo"));
  return r;
}

}  // namespace

Result<std::vector<SayyidatRow>> list(DbConnection& conn) {
  DbRecordSource rs;
  // SELECT * gives every madamat column, plus the balance at today's server date as Saldo.
  if (!rs.Open(QStringLiteral("SELECT *, GetTabSaldoAktif(madamat_rekening, CURDATE()) as Saldo "
                              "FROM data_madamat_master"),
               conn))
    return Result<std::vector<SayyidatRow>>::failure(rs.lastError());
  std::vector<SayyidatRow> rows;
  rows.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) rows.push_back(sayyidatRowOf(rs));
  return rows;
}

Result<std::optional<SayyidatRow>> find(DbConnection& conn, const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT *, GetTabSaldoAktif(madamat_rekening, CURDATE()) as Saldo "
                              "FROM data_madamat_master WHERE madamat_kode = ?"),
               conn, {kode}))
    return Result<std::optional<SayyidatRow>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<SayyidatRow>();
  return std::optional<SayyidatRow>(sayyidatRowOf(rs));
}

qint64 totalSaldo(const std::vector<SayyidatRow>& rows) {
  qint64 sum = 0;
  for (const SayyidatRow& r : rows)
    if (!r.saldoNull) sum += r.saldo.roundedRupiah();
  return sum;
}

ServiceOutcome save(DbConnection& conn, const QString& kode, const QString& nama, const QString& rekening,
                    const QString& status, const QString& alias, QString* key) {
  // The checks run in order (name, account, status), and only the first failure is reported.
  if (nama.isEmpty()) return ServiceOutcome::refuse(QStringLiteral("Nama belum diisi!"), QStringLiteral("txtNama"));
  // an account that does not exist counts as not filled in, as on the watch list
  if (rekening.isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening harus diisi!"), QStringLiteral("txtRekening"));
  {
    DbRecordSource rs;
    // The account's existence is checked outside the transaction, and a number that matches no
    // account gets the same refusal as an empty one.
    if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ?"), conn,
                 {rekening}))
      return ServiceOutcome::serverError(rs.lastError());
    if (rs.AtEnd())
      return ServiceOutcome::refuse(QStringLiteral("Rekening harus diisi!"), QStringLiteral("txtRekening"));
  }
  // Only the texts "0" and "1" are accepted as status.
  if (status != QLatin1String("0") && status != QLatin1String("1"))
    return ServiceOutcome::refuse(QStringLiteral("Status belum dipilih!"), QStringLiteral("cboStatus"));
  // saved starts as the given key; for an insert it becomes the drawn key.
  QString saved = kode;
  TxOptions opt;
  // Retries on a duplicate key are turned on only for inserts, the only path that draws a key.
  opt.retryOnDuplicateKey = kode.isEmpty();
  const ServiceOutcome r = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        if (!kode.isEmpty()) {
          const ServiceOutcome found = lockRow(
              conn, QStringLiteral("SELECT madamat_kode FROM data_madamat_master WHERE madamat_kode = ? FOR UPDATE"),
              kode);
          if (!found.ok()) return found;
          if (!conn.Execute(QStringLiteral("UPDATE data_madamat_master SET madamat_nama = ?, madamat_rekening = ?, "
                                           "madamat_status = ?, madamat_upd_date = NOW(), madamat_upd_alias = ? "
                                           "WHERE madamat_kode = ?"),
                            {nama, rekening, status, alias, kode}))
            return ServiceOutcome::serverError(conn.lastError());
          return {};
        }
        // The draw has an empty prefix, unlike the topup keys, which start with the date.
        const KeyDraw d =
            drawKey(conn, {QStringLiteral("data_madamat_master"), QStringLiteral("madamat_kode"), QString(), 3, true});
        if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
        if (!d.ok()) return ServiceOutcome::serverError(conn.lastError());
        if (!conn.Execute(QStringLiteral("INSERT INTO data_madamat_master SET madamat_kode = ?, madamat_nama = ?, "
                                         "madamat_rekening = ?, madamat_status = ?, madamat_reg_date = NOW(), "
                                         "madamat_reg_alias = ?"),
                          {d.key, nama, rekening, status, alias}))
          return ServiceOutcome::serverError(conn.lastError());
        saved = d.key;
        return {};
      },
      opt);
  if (r.ok()) {
    if (key) *key = saved;
    // The announcement carries saved, so a new row is announced under its drawn key and not under
    // an empty one.
    DataEvents::announce(Cards::Kind::Sayyidat, saved);
  }
  return r;
}

}  // namespace SayyidatService
