#include "virtual_accounts/VaKolektifService.h"

#include <QHash>
#include <algorithm>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "virtual_accounts/VaEditorService.h"

namespace {
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }
QString dt(const QVariant& v) {
  return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}  // namespace

QString VaKolektifService::numberFor(const QString& vaPrefix, const QString& stambuk) {
  QString n = vaPrefix + stambuk;
  for (QChar c : {QLatin1Char('.'), QLatin1Char(','), QLatin1Char(' ')}) n.remove(c);
  return n.trimmed();
}

QString VaKolektifService::lengthWarning(const QString& number, const QString& nama) {
  if (number.size() == 16) return {};
  return QStringLiteral("Nomor VA harus 16 digit ") + number + QStringLiteral(" an. ") + nama;
}

ServiceOutcome VaKolektifService::checkBoxes(const QString& expired, const QString& deskripsi, QString* expiredOut) {
  if (expired.trimmed().isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Expired harus diisi!"), QStringLiteral("txtExpired"));
  if (deskripsi.trimmed().isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Deskripsi harus diisi!"), QStringLiteral("txtDeskripsi"));
  const std::optional<QDateTime> e = VaEditorService::parseExpired(expired);
  if (!e)
    return ServiceOutcome::refuse(QStringLiteral("Format Expired harus yyyy-mm-dd hh:mm:ss!"),
                                  QStringLiteral("txtExpired"));
  if (expiredOut) *expiredOut = e->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return {};
}

ServiceOutcome VaKolektifService::clearOwn() {
  return conn_.Execute(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = ?"), {alias_})
             ? ServiceOutcome{}
             : failed(conn_);
}

Result<std::vector<VaCandidate>> VaKolektifService::candidates() {
  DbRecordSource rs;
  if (!rs.Open(
          QStringLiteral("SELECT m.tab_rekening, COALESCE(n.nasabah_nama_lengkap, '') as Nama, "
                         "COALESCE(n.nasabah_alt2, '') as Stambuk, COALESCE(n.nasabah_kelas, '') as Kelas "
                         "FROM data_tabungan_master m LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                         "WHERE m.tab_status=1 AND m.tab_va_bni = '' "),
          conn_))
    return Result<std::vector<VaCandidate>>::failure(rs.lastError());
  std::vector<VaCandidate> out;
  out.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({rs.text(QStringLiteral("tab_rekening")), rs.text(QStringLiteral("Nama")),
                   rs.text(QStringLiteral("Stambuk")), rs.text(QStringLiteral("Kelas"))});
  return out;
}

Result<std::vector<VaStagedRow>> VaKolektifService::staged() {
  DbRecordSource rs;
  if (!rs.Open(
          QStringLiteral("SELECT s.*, COALESCE(n.nasabah_nama_lengkap, '') as Nama, COALESCE(n.nasabah_alt2, '') "
                         "as Stambuk, IF(s.va_status=0, 'None', 'Create') as Status, COALESCE(n.nasabah_kelas, '') "
                         "as Kelas FROM temp_va_kolektif s "
                         "LEFT JOIN data_tabungan_master m ON m.tab_rekening = s.va_rekening "
                         "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                         "WHERE s.va_reg_alias = ? ORDER BY s.va_id"),
          conn_, {alias_}))
    return Result<std::vector<VaStagedRow>>::failure(rs.lastError());
  std::vector<VaStagedRow> out;
  out.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    VaStagedRow r;
    r.rekening = rs.text(QStringLiteral("va_rekening"));
    r.stambuk = rs.text(QStringLiteral("Stambuk"));
    r.nama = rs.text(QStringLiteral("Nama"));
    r.kelas = rs.text(QStringLiteral("Kelas"));
    r.number = rs.text(QStringLiteral("va_number"));
    r.deskripsi = rs.text(QStringLiteral("va_description"));
    r.ammount = rs.text(QStringLiteral("va_ammount"));
    r.expired = dt(rs.Value(QStringLiteral("va_expired")));
    r.status = rs.text(QStringLiteral("Status"));
    r.id = rs.text(QStringLiteral("va_id"));
    r.regDate = dt(rs.Value(QStringLiteral("va_reg_date")));
    r.regAlias = rs.text(QStringLiteral("va_reg_alias"));
    out.push_back(r);
  }
  return out;
}

ServiceOutcome VaKolektifService::post(const std::vector<VaCandidate>& ticked, const QString& vaPrefix,
                                       const QString& expired, const QString& deskripsi) {
  QString exp;
  const ServiceOutcome c = checkBoxes(expired, deskripsi, &exp);
  if (!c.ok()) return c;
  // The rows to write: a number posted twice keeps the last of its accounts.
  struct Row {
    QString number, rekening, stambuk, nama;
    bool replaced = false;
  };
  std::vector<Row> rows;
  QHash<QString, int> at;
  for (const VaCandidate& t : ticked) {
    QString nama = t.nama;
    nama.remove(QLatin1Char('`'));
    Row r{numberFor(vaPrefix, t.stambuk), t.rekening, t.stambuk, nama, false};
    if (const auto it = at.constFind(r.number); it != at.constEnd()) rows[*it].replaced = true;
    at.insert(r.number, int(rows.size()));
    rows.push_back(r);
  }
  std::erase_if(rows, [](const Row& r) { return r.replaced; });
  constexpr int kChunk = 500;
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    for (size_t from = 0; from < rows.size(); from += kChunk) {
      const size_t to = std::min(rows.size(), from + kChunk);
      QString marks, values;
      QVariantList numbers{alias_}, params;
      for (size_t i = from; i < to; ++i) {
        const Row& r = rows[i];
        marks += i == from ? QStringLiteral("?") : QStringLiteral(", ?");
        numbers << r.number;
        values += QLatin1String(i == from ? "" : ", ") +
                  QStringLiteral("(?, ?, ?, '01', 'o', 0, ?, '', '', ?, ?, 0, NOW(), ?)");
        params << r.number << r.rekening << r.stambuk << r.nama << (deskripsi + QLatin1Char(' ') + r.nama).left(255)
               << exp << alias_;
      }
      // A number staged again replaces the clerk's row of that number.
      if (!conn_.Execute(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = ? AND va_number IN (") +
                             marks + QStringLiteral(")"),
                         numbers))
        return failed(conn_);
      if (!conn_.Execute(QStringLiteral("INSERT INTO temp_va_kolektif (va_number, va_rekening, va_stambuk, va_bank, "
                                        "va_type, va_ammount, va_nama, va_email, va_phone, va_description, va_expired, "
                                        "va_status, va_reg_date, va_reg_alias) VALUES ") +
                             values,
                         params))
        return failed(conn_);
    }
    return {};
  });
}

ServiceOutcome VaKolektifService::create(const QString& expired, const QString& deskripsi, int* created) {
  QString exp;
  const ServiceOutcome c = checkBoxes(expired, deskripsi, &exp);
  if (!c.ok()) return c;
  int n = 0;
  const ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    // The accounts of the clerk's rows, locked, so that no editor links them meanwhile.
    DbRecordSource lock;
    if (!lock.Open(QStringLiteral("SELECT m.tab_rekening FROM data_tabungan_master m JOIN temp_va_kolektif s "
                                  "ON s.va_rekening = m.tab_rekening WHERE s.va_reg_alias = ? AND s.va_status = 0 "
                                  "ORDER BY m.tab_rekening FOR UPDATE"),
                   conn_, {alias_}))
      return failed(conn_);
    if (!conn_.Execute(
            QStringLiteral("INSERT IGNORE INTO va_master (va_number, va_rekening, va_stambuk, va_bank, va_type, "
                           "va_ammount, va_nama, va_email, va_phone, va_description, va_expired, va_status, "
                           "va_reg_date, va_reg_alias) "
                           "SELECT s.va_number, s.va_rekening, s.va_stambuk, '01', 'o', 0, "
                           "COALESCE(n.nasabah_nama_lengkap, ''), '', '', LEFT(CONCAT(?, ' ', "
                           "COALESCE(n.nasabah_nama_lengkap, '')), 255), ?, 0, NOW(), ? "
                           "FROM temp_va_kolektif s JOIN data_tabungan_master m ON m.tab_rekening = s.va_rekening "
                           "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                           "WHERE s.va_reg_alias = ? AND s.va_status = 0 AND s.va_number REGEXP '^[0-9]{16}$' "
                           "AND m.tab_va_bni IN ('', s.va_number) ORDER BY s.va_id"),
            {deskripsi, exp, alias_, alias_}))
      return failed(conn_);
    n = int(conn_.affectedRows());
    // Each account takes its number only where va_master holds that number for that account.
    if (!conn_.Execute(
            QStringLiteral("UPDATE data_tabungan_master m JOIN temp_va_kolektif s "
                           "ON s.va_rekening = m.tab_rekening AND s.va_reg_alias = ? AND s.va_status = 0 "
                           "JOIN va_master v ON v.va_number = s.va_number AND v.va_rekening = m.tab_rekening "
                           "SET m.tab_va_bni = s.va_number WHERE m.tab_va_bni = ''"),
            {alias_}))
      return failed(conn_);
    return {};
  });
  if (o.ok() && created) *created = n;
  return o;
}
