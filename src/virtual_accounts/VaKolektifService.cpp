/*
 * Stages and creates virtual-account numbers for one clerk (alias_) in bulk. candidates() lists
 * active accounts without a number. post() writes the ticked ones into temp_va_kolektif in chunks.
 * create() turns the clerk's staged rows of status 0 into va_master requests and writes each
 * number into its account, under row locks. Both runs go through runTransaction with a
 * PostingEntry whose figures describe the run, so a run found from before is told by `earlier`.
 * reportText turns each run's report into the clerk's message.
 */
#include "virtual_accounts/VaKolektifService.h"

#include <QHash>
#include <optional>
#include <algorithm>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "virtual_accounts/VaEditorService.h"
#include "virtual_accounts/VaEntry.h"

namespace {
// Called right after the failing statement, so lastError() is that statement's error.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }
// Null gives empty text; otherwise the second-precision form. post() compares a staged expiry with
// checkBoxes' output in this same form.
QString dt(const QVariant& v) {
  return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}  // namespace

QString VaKolektifService::postWhere() { return QStringLiteral("daftar VA yang diposting di FORM VA KOLEKTIF"); }
QString VaKolektifService::createWhere() {
  return QStringLiteral("status daftar VA yang diposting di FORM VA KOLEKTIF (Create) atau di FORM VIRTUAL ACCOUNT");
}

// Dots, commas and spaces go anywhere in the joined text; trimming then drops other whitespace at
// the ends. Example: "988 1" and "12.345" give "988112345".
QString VaKolektifService::numberFor(const QString& vaPrefix, const QString& stambuk) {
  QString n = vaPrefix + stambuk;
  for (QChar c : {QLatin1Char('.'), QLatin1Char(','), QLatin1Char(' ')}) n.remove(c);
  return n.trimmed();
}

// Checks only the count of characters, not that they are digits; an empty result means no warning.
QString VaKolektifService::lengthWarning(const QString& number, const QString& nama) {
  if (number.size() == 16) return {};
  return QStringLiteral("Nomor VA harus 16 digit ") + number + QStringLiteral(" an. ") + nama;
}

// The checks run in this order: expiry empty, description empty, then expiry format. The second
// argument of refuse names the box concerned. expiredOut is written only when all three pass.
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

// While a posting entry of kPostKind is held, nothing is deleted and success is returned. post()
// then still finds that run's staged rows when it compares them.
ServiceOutcome VaKolektifService::clearOwn() {
  const QList<PendingEntry> held = EntryBook::instance().entries();
  if (std::any_of(held.begin(), held.end(), [](const PendingEntry& e) { return e.kind == kPostKind; })) return {};
  return conn_.Execute(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = ?"), {alias_})
             ? ServiceOutcome{}
             : failed(conn_);
}

// The LEFT JOIN keeps accounts without a customer row, with empty name, stambuk and class.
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
  // Count() serves only to size the vector.
  out.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({rs.text(QStringLiteral("tab_rekening")), rs.text(QStringLiteral("Nama")),
                   rs.text(QStringLiteral("Stambuk")), rs.text(QStringLiteral("Kelas"))});
  return out;
}

// Only this clerk's rows, in va_id order. va_status 0 shows "None" and any other value "Create".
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

// The boxes trimmed and the alias, then account, stambuk and name of each ticked candidate in tick
// order. These are the figures handed to VaEntry::enter.
QStringList VaKolektifService::postFigures(const std::vector<VaCandidate>& ticked, const QString& vaPrefix,
                                           const QString& expired, const QString& deskripsi) const {
  QStringList f{vaPrefix.trimmed(), expired.trimmed(), deskripsi.trimmed(), alias_};
  for (const VaCandidate& t : ticked) f << t.rekening << t.stambuk << t.nama;
  return f;
}

ServiceOutcome VaKolektifService::post(const std::vector<VaCandidate>& ticked, const QString& vaPrefix,
                                       const QString& expired, const QString& deskripsi, VaPostReport* report,
                                       PostingEntry* entry) {
  // The entry first: the same rows and boxes as a posting not known yet take its key.
  std::optional<PostingEntry> own;
  TxOptions opts;
  // The entry is taken before the boxes are checked. When enter yields none, nothing is written
  // and the call is declined.
  opts.entry = VaEntry::enter(entry, own, kPostKind, postWhere(), postFigures(ticked, vaPrefix, expired, deskripsi),
                              QStringLiteral("Posting VA kolektif %1 rekening").arg(ticked.size()));
  if (!opts.entry) return ServiceOutcome::declined();
  QString exp;
  // Box failures refuse here, after the entry is taken.
  const ServiceOutcome c = checkBoxes(expired, deskripsi, &exp);
  if (!c.ok()) return c;
  VaPostReport out;
  // The rows to write: a number posted twice keeps the last of its accounts.
  struct Row {
    QString number, rekening, stambuk, nama;
    bool replaced = false;
  };
  std::vector<Row> rows;
  QHash<QString, int> at;
  for (const VaCandidate& t : ticked) {
    QString nama = t.nama;
    // Backticks are dropped from the name, which is used both as va_nama and inside the
    // description.
    nama.remove(QLatin1Char('`'));
    Row r{numberFor(vaPrefix, t.stambuk), t.rekening, t.stambuk, nama, false};
    // A number longer than kNumberMax is reported as not staged with its length. Shorter numbers
    // are staged whatever their length.
    if (r.number.size() > kNumberMax) {
      out.notStaged.push_back({r.number, nama,
                               QStringLiteral("nomor VA %1 karakter, paling banyak %2").arg(r.number.size()).arg(kNumberMax)});
      continue;
    }
    // A repeated number marks its earlier row replaced; `at` always points at the latest. Example:
    // ticks A and B both giving N stage only B, and A appears in no report.
    if (const auto it = at.constFind(r.number); it != at.constEnd()) rows[*it].replaced = true;
    at.insert(r.number, int(rows.size()));
    rows.push_back(r);
  }
  std::erase_if(rows, [](const Row& r) { return r.replaced; });
  out.staged = int(rows.size());
  // Each row binds seven parameters, so a chunk binds up to 3500, plus the alias and 500 numbers
  // for its delete.
  constexpr int kChunk = 500;
  // Evaluated later, reading out.staged by reference.
  opts.entryResult = [&] { return QStringLiteral("%1 VA diposting").arg(out.staged); };
  // The box text, a space and the name, cut to 255 characters. The same function builds the
  // inserted value and the value the standing check compares.
  auto describe = [&](const Row& r) { return (deskripsi + QLatin1Char(' ') + r.nama).left(255); };
  // May run twice in one call (see below). It reads only rows, exp and the boxes, so a second run
  // writes the same rows again.
  auto stage = [&]() -> ServiceOutcome {
    for (size_t from = 0; from < rows.size(); from += kChunk) {
      const size_t to = std::min(rows.size(), from + kChunk);
      QString marks, values;
      QVariantList numbers{alias_}, params;
      for (size_t i = from; i < to; ++i) {
        const Row& r = rows[i];
        marks += i == from ? QStringLiteral("?") : QStringLiteral(", ?");
        numbers << r.number;
        // The fixed values are bank '01', type 'o', amount 0, empty email and phone, status 0 and
        // NOW(). The placeholders bind number, account, stambuk, name, description, expiry and
        // alias in that order.
        values += QLatin1String(i == from ? "" : ", ") +
                  QStringLiteral("(?, ?, ?, '01', 'o', 0, ?, '', '', ?, ?, 0, NOW(), ?)");
        params << r.number << r.rekening << r.stambuk << r.nama << describe(r) << exp << alias_;
      }
      // A number staged again replaces the clerk's row of that number.
      if (!conn_.Execute(QStringLiteral("DELETE FROM temp_va_kolektif WHERE va_reg_alias = ? AND va_number IN (") +
                             marks + QStringLiteral(")"),
                         numbers))
        return failed(conn_);
      // Coming after the chunk's delete, the insert leaves one row per number for this clerk. Rows
      // of other aliases are not touched.
      if (!conn_.Execute(QStringLiteral("INSERT INTO temp_va_kolektif (va_number, va_rekening, va_stambuk, va_bank, "
                                        "va_type, va_ammount, va_nama, va_email, va_phone, va_description, va_expired, "
                                        "va_status, va_reg_date, va_reg_alias) VALUES ") +
                             values,
                         params))
        return failed(conn_);
    }
    return {};
  };
  // o.earlier marks a run the entry found from before rather than one executed now.
  ServiceOutcome o = runTransaction(conn_, stage, opts);
  if (o.ok() && o.earlier) {
    // Found from before: it stands only while its rows are staged as it wrote them. A posting of
    // the same numbers with other boxes since replaced them: they are staged again, under the
    // entry's next key.
    const Result<std::vector<VaStagedRow>> now = staged();
    if (!now) return ServiceOutcome::serverError(now.error());
    // After the deletes, the clerk has one staged row per number. The pointers refer into *now,
    // which outlives this block.
    QHash<QString, const VaStagedRow*> byNumber;
    for (const VaStagedRow& s : *now) byNumber.insert(s.number, &s);
    // A row stands only if its account, description and expiry all match. With no rows to write,
    // all_of is true and the earlier run stands.
    const bool standing = std::all_of(rows.begin(), rows.end(), [&](const Row& r) {
      const VaStagedRow* s = byNumber.value(r.number);
      return s && s->rekening == r.rekening && s->deskripsi == describe(r) && s->expired == exp;
    });
    // The second run goes through the same options, and so through the entry as well.
    if (!standing) o = runTransaction(conn_, stage, opts);
  }
  // The report is filled only when this call did the staging; a run found from before leaves it
  // untouched.
  if (o.ok() && !o.earlier && report) *report = out;
  return o;
}

namespace {
// "<head>: n <done>, m <not done>:" and a line for each row left out (the first twenty).
QString leftOutText(const QString& head, int done, const QString& doneWord, const QString& notDoneWord,
                    const std::vector<VaLeftOut>& rows) {
  // Example: head "Posting", done 3 and 25 rows give "Posting: 3 diposting, 25 tidak diposting:",
  // then 20 lines and "... dan 5 lainnya".
  constexpr size_t kShown = 20;
  QString text = QStringLiteral("%1: %2 %3, %4 %5:").arg(head).arg(done).arg(doneWord).arg(rows.size()).arg(notDoneWord);
  for (size_t i = 0; i < rows.size() && i < kShown; ++i) {
    const auto& n = rows[i];
    text += QStringLiteral("\n- ") + n.number + QStringLiteral(" an. ") + n.nama + QStringLiteral(": ") + n.reason;
  }
  if (rows.size() > kShown) text += QStringLiteral("\n... dan %1 lainnya").arg(rows.size() - kShown);
  return text;
}
}  // namespace

// Any report with no row left out reads "Posting Sukses", whatever the staged count. Rows dropped
// as replaced are never listed.
QString VaKolektifService::reportText(const VaPostReport& report) {
  if (report.notStaged.empty()) return QStringLiteral("Posting Sukses");
  return leftOutText(QStringLiteral("Posting"), report.staged, QStringLiteral("diposting"),
                     QStringLiteral("tidak diposting"), report.notStaged);
}

// Only rows still at status 0 count, so rows staged since a create give different figures.
Result<QStringList> VaKolektifService::createFigures(const QString& expired, const QString& deskripsi) {
  // What a create is made of: the clerk's rows not created yet (their number and account), in
  // the list's order, and the boxes.
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT va_number, va_rekening FROM temp_va_kolektif WHERE va_reg_alias = ? "
                              "AND va_status = 0 ORDER BY va_id"),
               conn_, {alias_}))
    return Result<QStringList>::failure(rs.lastError());
  QStringList f{expired.trimmed(), deskripsi.trimmed(), alias_};
  for (; !rs.AtEnd(); rs.MoveNext())
    f << rs.text(QStringLiteral("va_number")) << rs.text(QStringLiteral("va_rekening"));
  return f;
}

ServiceOutcome VaKolektifService::create(const QString& expired, const QString& deskripsi, VaCreateReport* report,
                                         PostingEntry* entry) {
  // The entry first: the same rows and boxes as a create not known yet take its key; rows posted
  // since make another create, with its own key.
  const Result<QStringList> figures = createFigures(expired, deskripsi);
  // A read failure returns before any entry is taken.
  if (!figures) return ServiceOutcome::serverError(figures.error());
  std::optional<PostingEntry> own;
  // A number another clerk requested between the reads and the insert: the run starts again.
  TxOptions retryOnTakenNumber;
  retryOnTakenNumber.retryOnDuplicateKey = true;
  // Three box figures come first, then two per row. Example: 9 figures give 3 numbers.
  const qsizetype numbers = (figures->size() - 3) / 2;  // the three boxes, then two figures a row
  retryOnTakenNumber.entry = VaEntry::enter(entry, own, QStringLiteral("va-create"), createWhere(), *figures,
                                            QStringLiteral("Create VA kolektif %1 nomor").arg(numbers));
  if (!retryOnTakenNumber.entry) return ServiceOutcome::declined();
  QString exp;
  const ServiceOutcome c = checkBoxes(expired, deskripsi, &exp);
  if (!c.ok()) return c;
  // An empty list is refused only after the entry and the box checks, pointing at ListView1.
  if (numbers == 0) return ServiceOutcome::refuse(kNothingToCreate, QStringLiteral("ListView1"));
  VaCreateReport r;
  retryOnTakenNumber.entryResult = [&] { return QStringLiteral("%1 VA dibuat").arg(r.created); };
  const ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    // Reset on every attempt, since a duplicate key reruns this lambda from the start.
    r = {};
    // The accounts of the clerk's rows, locked, so that no editor links them meanwhile.
    DbRecordSource lock;
    // The lock rows are never read. Every run takes the locks in account-number order.
    if (!lock.Open(QStringLiteral("SELECT m.tab_rekening FROM data_tabungan_master m JOIN temp_va_kolektif s "
                                  "ON s.va_rekening = m.tab_rekening WHERE s.va_reg_alias = ? AND s.va_status = 0 "
                                  "ORDER BY m.tab_rekening FOR UPDATE"),
                   conn_, {alias_}))
      return failed(conn_);
    // Each row with its account and the request va_master holds for its number (locked, so that
    // no other clerk takes the number meanwhile), in the list's order.
    DbRecordSource rows;
    // found is null when the staged account no longer exists; holder is null when va_master has no
    // row of the number.
    if (!rows.Open(QStringLiteral("SELECT s.va_id, s.va_number, s.va_rekening, s.va_nama, m.tab_rekening AS found, "
                                  "m.tab_va_bni, v.va_rekening AS holder FROM temp_va_kolektif s "
                                  "LEFT JOIN data_tabungan_master m ON m.tab_rekening = s.va_rekening "
                                  "LEFT JOIN va_master v ON v.va_number = s.va_number "
                                  "WHERE s.va_reg_alias = ? AND s.va_status = 0 ORDER BY s.va_id FOR UPDATE"),
                   conn_, {alias_}))
      return failed(conn_);
    QVariantList toCreate, toLink;
    QHash<QString, QString> numberOf;  // account -> the number it carries once this run is done
    for (; !rows.AtEnd(); rows.MoveNext()) {
      const QString number = rows.text(QStringLiteral("va_number"));
      const QString rekening = rows.text(QStringLiteral("va_rekening"));
      const bool found = !rows.Value(QStringLiteral("found")).isNull();
      const QVariant holderValue = rows.Value(QStringLiteral("holder"));
      const QString holder = holderValue.toString();
      // A number taken earlier in this run overrides the stored tab_va_bni. Two rows of one
      // account with different numbers: the first goes ahead, the second is refused as "sudah
      // punya nomor VA".
      const QString carried = numberOf.value(rekening, rows.text(QStringLiteral("tab_va_bni")));
      QString reason;
      // The first matching reason wins: missing account, number held by another account, account
      // already carrying another number, then number already requested for this account. Only a
      // row with no reason is inserted.
      if (!found)
        reason = QStringLiteral("rekening ") + rekening + QStringLiteral(" tidak ditemukan");
      else if (!holderValue.isNull() && holder != rekening)
        reason = QStringLiteral("nomor VA sudah dipakai rekening ") + holder;
      else if (!carried.isEmpty() && carried != number)
        reason = QStringLiteral("rekening ") + rekening + QStringLiteral(" sudah punya nomor VA ") + carried;
      else if (!holderValue.isNull())
        reason = QStringLiteral("sudah dibuat sebelumnya");
      else
        toCreate << rows.Value(QStringLiteral("va_id"));
      // This is the same test as passing the first three reasons. A row "sudah dibuat sebelumnya"
      // is therefore still linked when its account has no number yet.
      if (found && (holderValue.isNull() || holder == rekening) && (carried.isEmpty() || carried == number)) {
        // The number is written into its account again; only an account still without one
        // changes.
        if (carried.isEmpty()) toLink << rows.Value(QStringLiteral("va_id"));
        numberOf.insert(rekening, number);
      }
      if (!reason.isEmpty()) r.notCreated.push_back({number, rows.text(QStringLiteral("va_nama")), reason});
    }
    // The result set is closed before the connection runs further statements.
    rows.Close();
    constexpr int kChunk = 1000;
    // Up to 1000 ids per statement, with `before` bound ahead of them. When sum is given, it adds
    // each statement's affected rows.
    auto inChunks = [&](const QVariantList& ids, const QString& head, const QString& tail,
                        const QVariantList& before, qint64* sum) -> bool {
      for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        const QVariantList part = ids.mid(from, kChunk);
        QString marks;
        for (qsizetype i = 0; i < part.size(); ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        if (!conn_.Execute(head + marks + tail, before + part)) return false;
        if (sum) *sum += conn_.affectedRows();
      }
      return true;
    };
    qint64 inserted = 0;
    // The name inserted is taken from the customer master, not from va_nama. The description is
    // the untrimmed box text, a space and that name, cut to 255 characters.
    if (!inChunks(toCreate,
                  QStringLiteral("INSERT INTO va_master (va_number, va_rekening, va_stambuk, va_bank, va_type, "
                                 "va_ammount, va_nama, va_email, va_phone, va_description, va_expired, va_status, "
                                 "va_reg_date, va_reg_alias) "
                                 "SELECT s.va_number, s.va_rekening, s.va_stambuk, '01', 'o', 0, "
                                 "COALESCE(n.nasabah_nama_lengkap, ''), '', '', LEFT(CONCAT(?, ' ', "
                                 "COALESCE(n.nasabah_nama_lengkap, '')), 255), ?, 0, NOW(), ? "
                                 "FROM temp_va_kolektif s JOIN data_tabungan_master m ON m.tab_rekening = s.va_rekening "
                                 "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                                 "WHERE s.va_id IN ("),
                  QStringLiteral(") ORDER BY s.va_id"), {deskripsi, exp, alias_}, &inserted))
      return failed(conn_);
    // The count is the server's affected rows, not the length of toCreate.
    r.created = int(inserted);
    // Each account takes its number only where va_master holds that number for that account.
    if (!inChunks(toLink,
                  QStringLiteral("UPDATE data_tabungan_master m JOIN temp_va_kolektif s ON s.va_rekening = m.tab_rekening "
                                 "JOIN va_master v ON v.va_number = s.va_number AND v.va_rekening = m.tab_rekening "
                                 "SET m.tab_va_bni = s.va_number WHERE m.tab_va_bni = '' AND s.va_id IN ("),
                  QStringLiteral(")"), {}, nullptr))
      return failed(conn_);
    return {};
  }, retryOnTakenNumber);
  // As in post(), a run found from before leaves the report untouched.
  if (o.ok() && !o.earlier && report) *report = r;
  return o;
}

// An empty notCreated list gives "Create VA Sukses" whatever the created count.
QString VaKolektifService::reportText(const VaCreateReport& report) {
  if (report.notCreated.empty()) return QStringLiteral("Create VA Sukses");
  return leftOutText(QStringLiteral("Create VA"), report.created, QStringLiteral("dibuat"),
                     QStringLiteral("tidak dibuat"), report.notCreated);
}
