/*
 * Validates virtual-account requests and writes them for the bank connector. The static helpers
 * clean and check the editor's boxes (cleaned, then checkAndClean), and entryFigures and
 * entryLabel build the PostingEntry key that add carries from the same cleaned boxes. Each write
 * runs through runTransaction on the connection given at construction. It locks the rows it reads
 * with FOR UPDATE before changing them and records the session's user alias. load, payments and
 * banks read without a transaction and return a Result failure carrying the record source's error.
 */
#include "virtual_accounts/VaEditorService.h"

#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "virtual_accounts/VaEntry.h"

namespace {

// This reads the connection's last error, so it must be called right after the statement that
// failed.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

const QString kExpiredFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// An empty string gives true. checkAndClean checks the length first, so an empty number is refused
// there. Only ASCII 0 to 9 count as digits.
bool allDigits(const QString& s) {
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

const QString VaEditorService::kNomorDipakai = QStringLiteral("Nomor VA telah digunakan, gunakan nomor lain!");

// The characters are removed before the ends are trimmed, so inner blanks go too. For example,
// "1234.5678-9012 3456" becomes "1234567890123456".
QString VaEditorService::cleanNumber(const QString& text) {
  QString s = text;
  for (QChar c : {QLatin1Char('.'), QLatin1Char(' '), QLatin1Char(','), QLatin1Char('-')}) s.remove(c);
  return s.trimmed();
}

// The text is cut to 16 characters before it is cleaned. A prefix or student number containing
// dots, blanks, commas or dashes therefore gives fewer than 16 characters, and checkAndClean
// refuses that number.
QString VaEditorService::numberFor(const QString& vaPrefix, const QString& stambuk) {
  return cleanNumber((vaPrefix + stambuk).left(16));
}

// The formats are tried in order: two-digit hour, one-digit hour, then date only. A date alone
// parses to midnight of that day.
std::optional<QDateTime> VaEditorService::parseExpired(const QString& text) {
  const QString t = text.trimmed();
  for (const QString& f : {kExpiredFormat, QStringLiteral("yyyy-MM-dd H:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
    const QDateTime d = QDateTime::fromString(t, f);
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

// Only blanks are removed from the number here; cleanNumber also removes dots, commas and dashes.
// Bank, account, student number, type and amount are not changed by this step.
VaInput VaEditorService::cleaned(const VaInput& in) {
  VaInput c = in;
  c.number = c.number.trimmed();
  c.number.remove(QLatin1Char(' '));
  c.nama = c.nama.trimmed();
  c.nama.remove(QLatin1Char('\''));
  c.email = c.email.trimmed();
  c.phone = c.phone.trimmed();
  c.expired = c.expired.trimmed();
  c.deskripsi = c.deskripsi.trimmed();
  c.deskripsi.remove(QLatin1Char('.'));
  c.deskripsi.remove(QLatin1Char('\''));
  return c;
}

// The checks run in order and the first one that fails returns its message with the name of the
// box to focus. For example, "2030-01-01 8:30:00" passes the midnight check, parses with the
// second format and is stored as "2030-01-01 08:30:00". An empty amount counts as 0. Zero is
// accepted and a negative amount is refused. On success the amount is rewritten as decimal text.
Checked<VaInput> VaEditorService::checkAndClean(const VaInput& in, const QString& bankPrefix) {
  VaInput c = cleaned(in);
  auto refuse = [](const QString& text, const char* focus) {
    return Checked<VaInput>::refuse(ServiceOutcome::refuse(text, QLatin1String(focus)));
  };
  if (c.bank.trimmed().isEmpty()) return refuse(QStringLiteral("Bank belum dipilih!"), "cboBank");
  if (c.rekening.trimmed().isEmpty()) return refuse(QStringLiteral("No. Rek tabungan tidak boleh kosong!"), "txtNorek");
  // The bank takes digits only: a number with a letter in it is refused with the length message.
  if (c.number.size() != 16 || !allDigits(c.number))
    return refuse(QStringLiteral("Nomor VA harus 16 digit, diawali dengan nomor ") + bankPrefix + QStringLiteral("!"),
                  "txtNumber");
  if (c.nama.isEmpty()) return refuse(QStringLiteral("Nama belum diisi!"), "txtNama");
  if (c.expired.isEmpty()) return refuse(QStringLiteral("Expired belum diisi!"), "txtExpired");
  if (c.expired.right(8) == QLatin1String("00:00:00"))
    return refuse(QStringLiteral("Jam Expired tidak boleh 00:00:00!"), "txtExpired");
  const std::optional<QDateTime> exp = parseExpired(c.expired);
  if (!exp) return refuse(QStringLiteral("Format Expired harus yyyy-mm-dd hh:mm:ss!"), "txtExpired");
  // The expiry must be strictly later than Clock::now().
  if (*exp <= Clock::now()) return refuse(QStringLiteral("Tanggal Expired sudah lewat!"), "txtExpired");
  bool amountOk = false;
  const Money amount =
      Money::fromAmountText(c.ammount.trimmed().isEmpty() ? QStringLiteral("0") : c.ammount, &amountOk);
  if (!amountOk || amount.isNegative()) return refuse(QStringLiteral("Ammount tidak valid!"), "txtAmmount");
  c.expired = exp->toString(kExpiredFormat);
  c.ammount = amount.toDecimalText();
  return Checked<VaInput>::done(c);
}

QString VaEditorService::entryWhere() { return QStringLiteral("daftar VA di FORM VIRTUAL ACCOUNT"); }

// The figures come from cleaned, not checkAndClean. The expiry is therefore used as typed, so
// "8:30:00" and "08:30:00" give different figures and different saves. An empty amount counts as
// 0, as it does in the save.
QStringList VaEditorService::entryFigures(const VaInput& in, const QString& alias) {
  const VaInput c = cleaned(in);
  return {c.bank.trimmed(),
          c.rekening.trimmed(),
          c.stambuk.trimmed(),
          c.number,
          c.nama,
          c.email,
          c.phone,
          c.deskripsi,
          c.type,
          VaEntry::amountFigure(c.ammount.isEmpty() ? QStringLiteral("0") : c.ammount),
          c.expired,
          alias};
}

QString VaEditorService::entryLabel(const VaInput& in) {
  const VaInput c = cleaned(in);
  return QStringLiteral("VA baru %1 (%2)").arg(c.number, c.rekening.trimmed());
}

// The entry is made before the checks, so the figures get their key even if a check refuses them.
// When VaEntry::enter gives nothing the save is declined and nothing runs. A refusal from the
// checks returns before any transaction starts.
ServiceOutcome VaEditorService::add(const VaInput& in, const QString& bankPrefix, VaInput* saved,
                                    PostingEntry* entry) {
  // The entry first: the same figures as a save not known yet take its key, whatever the checks say.
  std::optional<PostingEntry> own;
  TxOptions opts;
  opts.entry = VaEntry::enter(entry, own, QStringLiteral("va-baru"), entryWhere(),
                              entryFigures(in, session_.xUserAlias), entryLabel(in));
  if (!opts.entry) return ServiceOutcome::declined();
  const Checked<VaInput> checked = checkAndClean(in, bankPrefix);
  if (!checked.ok()) return checked.outcome;
  const VaInput& c = *checked.value;
  // The lambda holds c by reference. That is valid because checked lives until add returns, after
  // the transaction has run.
  opts.entryResult = [&] { return QStringLiteral("VA ") + c.number; };
  QString stood;
  const ServiceOutcome run = runTransaction(conn_, [&]() -> ServiceOutcome {
    // Pressed again after a try whose outcome was not known: a save that stood is said, not
    // refused for the number it took.
    if (const std::optional<QString> s = VaEntry::stoodBefore(conn_, opts.entry)) {
      stood = *s;
      return VaEntry::stoodMark();
    }
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT va_number FROM va_master WHERE va_number = ?"), conn_, {c.number}))
      return failed(conn_);
    if (!rs.AtEnd()) return ServiceOutcome::refuse(kNomorDipakai, QStringLiteral("txtNumber"));
    DbRecordSource acc;
    // Locking the account row makes two adds for the same account run one after the other. The
    // second add then sees the link the first one wrote.
    if (!acc.Open(QStringLiteral("SELECT tab_va_bni FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                  conn_, {c.rekening}))
      return failed(conn_);
    if (acc.AtEnd()) return ServiceOutcome::notFound();
    const QString link = acc.text(QStringLiteral("tab_va_bni"));
    // A link equal to this number does not block the save; only a different number does.
    if (!link.isEmpty() && link != c.number)
      return ServiceOutcome::refuse(
          QStringLiteral("No. Rekening tabungan ini sudah memiliki nomor VA ") + link + QStringLiteral("!"),
          QStringLiteral("txtNorek"));
    // INSERT IGNORE skips a duplicate number without an error, so the affected-row count below is
    // what tells whether this row was written. A new request starts with va_status 0.
    if (!conn_.Execute(
            QStringLiteral("INSERT IGNORE INTO va_master SET va_number = ?, va_rekening = ?, va_stambuk = ?, "
                           "va_bank = ?, va_type = ?, va_ammount = ?, va_nama = ?, va_email = ?, "
                           "va_phone = ?, va_description = ?, va_expired = ?, va_status = 0, "
                           "va_reg_date = NOW(), va_reg_alias = ?"),
            {c.number, c.rekening, c.stambuk, c.bank, c.type, c.ammount, c.nama, c.email, c.phone, c.deskripsi,
             c.expired, session_.xUserAlias}))
      return failed(conn_);
    // Another clerk's row took the number between the check and the insert: the account is not
    // linked to a request that is not ours.
    if (conn_.affectedRows() != 1) return ServiceOutcome::refuse(kNomorDipakai, QStringLiteral("txtNumber"));
    // The account is linked only after this transaction's own row is in place.
    if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = ? WHERE tab_rekening = ?"),
                       {c.number, c.rekening}))
      return failed(conn_);
    return {};
  }, opts);
  // VaEntry::afterRun turns the run's outcome and any earlier save into what the clerk is told.
  const ServiceOutcome o = VaEntry::afterRun(run, opts.entry, stood);
  // The cleaned values are handed back only on success.
  if (o.ok() && saved) *saved = c;
  return o;
}

// No entry key is used here. The row is matched by both id and number, so changing the number box
// gives NotFound rather than editing another row. Only the contact fields, the expiry, va_status 4
// and the update stamp are written.
ServiceOutcome VaEditorService::update(const VaInput& in, const QString& bankPrefix, VaInput* saved) {
  const Checked<VaInput> checked = checkAndClean(in, bankPrefix);
  if (!checked.ok()) return checked.outcome;
  const VaInput& c = *checked.value;
  const ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT va_id FROM va_master WHERE va_id = ? AND va_number = ? FOR UPDATE"), conn_,
                 {c.id, c.number}))
      return failed(conn_);
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    if (!conn_.Execute(QStringLiteral("UPDATE va_master SET va_nama = ?, va_email = ?, va_phone = ?, "
                                      "va_description = ?, va_expired = ?, va_status = 4, va_upd_date = NOW(), "
                                      "va_upd_alias = ? WHERE va_id = ? AND va_number = ?"),
                       {c.nama, c.email, c.phone, c.deskripsi, c.expired, session_.xUserAlias, c.id, c.number}))
      return failed(conn_);
    return {};
  });
  if (o.ok() && saved) *saved = c;
  return o;
}

// The number is checked against the account under lock. Then every request row of that account
// goes back to status 0, not only the row with this number, and the number is written into the
// account. No input checks run here.
ServiceOutcome VaEditorService::recreate(const QString& rekening, const QString& number) {
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT va_id FROM va_master WHERE va_number = ? AND va_rekening = ? FOR UPDATE"),
                 conn_, {number, rekening}))
      return failed(conn_);
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    if (!conn_.Execute(QStringLiteral("UPDATE va_master SET va_status = 0 WHERE va_rekening = ?"), {rekening}))
      return failed(conn_);
    if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = ? WHERE tab_rekening = ?"),
                       {number, rekening}))
      return failed(conn_);
    return {};
  });
}

// The lock confirms the row still exists before it is marked; a missing row gives NotFound.
ServiceOutcome VaEditorService::inquiry(const QString& id) {
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT va_id FROM va_master WHERE va_id = ? FOR UPDATE"), conn_, {id}))
      return failed(conn_);
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    if (!conn_.Execute(QStringLiteral("UPDATE va_master SET va_inq_status = 0 WHERE va_id = ?"), {id}))
      return failed(conn_);
    return {};
  });
}

// A missing row is a success with an empty optional, not a failure. A null expiry gives empty
// text. The amount is not read, so input.ammount stays empty.
Result<std::optional<VaRecord>> VaEditorService::load(const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM va_master WHERE va_id = ?"), conn_, {id}))
    return Result<std::optional<VaRecord>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<VaRecord>();
  VaRecord r;
  VaInput& c = r.input;
  c.id = rs.text(QStringLiteral("va_id"));
  c.bank = rs.text(QStringLiteral("va_bank"));
  c.rekening = rs.text(QStringLiteral("va_rekening"));
  c.stambuk = rs.text(QStringLiteral("va_stambuk"));
  c.number = rs.text(QStringLiteral("va_number"));
  c.type = rs.text(QStringLiteral("va_type"));
  c.nama = rs.text(QStringLiteral("va_nama"));
  c.email = rs.text(QStringLiteral("va_email"));
  c.phone = rs.text(QStringLiteral("va_phone"));
  c.deskripsi = rs.text(QStringLiteral("va_description"));
  const QVariant exp = rs.Value(QStringLiteral("va_expired"));
  c.expired = exp.isNull() ? QString() : exp.toDateTime().toString(kExpiredFormat);
  r.status = rs.text(QStringLiteral("va_status"));
  r.inqRespon = rs.text(QStringLiteral("va_inq_respon"));
  return std::optional<VaRecord>(r);
}

// Newest first here means highest callback_id first. A null callback time gives empty text.
Result<std::vector<VaPayment>> VaEditorService::payments(const QString& number) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT callback_time, callback_trxid, callback_ntb, callback_ammount, callback_respon "
                              "FROM va_callback WHERE callback_va = ? ORDER BY callback_id DESC"),
               conn_, {number}))
    return Result<std::vector<VaPayment>>::failure(rs.lastError());
  std::vector<VaPayment> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    const QVariant t = rs.Value(QStringLiteral("callback_time"));
    out.push_back({t.isNull() ? QString() : t.toDateTime().toString(kExpiredFormat),
                   rs.text(QStringLiteral("callback_trxid")), rs.text(QStringLiteral("callback_ntb")),
                   rs.money(QStringLiteral("callback_ammount")), rs.text(QStringLiteral("callback_respon"))});
  }
  return out;
}

// Each item is the code, " : " and the name, ordered by code.
Result<QStringList> VaEditorService::banks() {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT bank_kode, bank_nama FROM va_bank ORDER BY bank_kode"), conn_))
    return Result<QStringList>::failure(rs.lastError());
  QStringList items;
  for (; !rs.AtEnd(); rs.MoveNext())
    items << rs.text(QStringLiteral("bank_kode")) + QStringLiteral(" : ") + rs.text(QStringLiteral("bank_nama"));
  return items;
}
