/*
 * Checks and writes withdrawal requests against the money received through virtual accounts.
 * check() runs the refusals in a fixed order against an available amount it is given. request()
 * does all its work in one transaction: it bumps the va_tarik_lock row, asks VaEntry whether an
 * earlier press of the same entry already stood, reads totals() again, repeats check() against
 * them, draws the day's id and inserts the va_tarik row. totals() and list() only read.
 * entryFigures() and entryLabel() build the entry's key and the text the clerk knows it by.
 */
#include "virtual_accounts/VaTarikService.h"

#include "core/Format.h"
#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "virtual_accounts/VaEntry.h"

namespace {

// Database failures become server errors carrying the connection's text, kept apart from the
// refusals meant for the clerk.
ServiceOutcome failed(const QString& text) { return ServiceOutcome::serverError(text); }

// A null column gives an empty string, not the text of an invalid date.
QString dateTimeText(const QVariant& v) {
  return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

const QString VaTarikService::kTidakValid = QStringLiteral("Nominal tarik tidak valid!");
const QString VaTarikService::kMinimal = QStringLiteral("Jumlah tarik minimal 10.000!");

// An id is the day's eight digits followed by a three-digit number, drawn over va_tarik.tarik_id.
KeyDrawSpec VaTarikService::idSpec(const QDate& hari) {
  return {QStringLiteral("va_tarik"), QStringLiteral("tarik_id"), hari.toString(QStringLiteral("yyyyMMdd")), 3, true};
}

ServiceOutcome VaTarikService::check(const QString& nominalText, Money admin, Money available, Money* jumlahOut) {
  const QString focus = QStringLiteral("txtNominal");
  bool ok = false;
  const QString t = nominalText.trimmed();
  // Text, a sign or a decimal comma is no amount to withdraw.
  const Money nominal = Money::fromAmountText(t.isEmpty() ? QStringLiteral("0") : t, &ok);
  if (!ok) return ServiceOutcome::refuse(kTidakValid, focus);
  // The order decides which message is shown. Nominal 5000 plus admin 4000 gives 9000, which
  // passes the first two checks when 9000 is available and is then refused as below the 10000
  // minimum. Nominal 6000 gives 10000 and passes.
  const Money jumlah = nominal + admin;
  // The total is written before any refusal, so the caller gets it even when the request is
  // refused.
  if (jumlahOut) *jumlahOut = jumlah;
  if (jumlah <= Money()) return ServiceOutcome::refuse(kTidakValid, focus);
  if (jumlah > available) return ServiceOutcome::refuse(kTidakValid, focus);
  if (jumlah < minimum()) return ServiceOutcome::refuse(kMinimal, focus);
  // This runs last because a fee that alone reaches the minimum would let a zero or negative
  // nominal pass every earlier check.
  if (nominal <= Money()) return ServiceOutcome::refuse(kTidakValid, focus);
  return {};
}

Result<VaTotals> VaTarikService::totals() {
  DbRecordSource rs;
  // A query that returns no row counts as a failure as well.
  if (!rs.Open(QStringLiteral("SELECT GetVaTotalMasuk() as VaMasuk, GetVaTotalTarik() as VaTarik "), conn_) ||
      rs.AtEnd())
    return Result<VaTotals>::failure(rs.lastError());
  return VaTotals{rs.money(QStringLiteral("VaMasuk")), rs.money(QStringLiteral("VaTarik"))};
}

Result<std::vector<VaTarikRow>> VaTarikService::list() {
  DbRecordSource rs;
  // Status codes 0 to 3 become their words and any other code becomes an empty string. Ids begin
  // with the day, so a descending sort puts the newest requests first.
  if (!rs.Open(QStringLiteral("SELECT *, IF(tarik_status=0, 'REQUEST', IF(tarik_status=1, 'POSTING', "
                              "IF(tarik_status=2, 'SUKSES', IF(tarik_status=3, 'GAGAL', '')))) as Status  "
                              "FROM va_tarik ORDER BY tarik_id DESC "),
               conn_))
    return Result<std::vector<VaTarikRow>>::failure(rs.lastError());
  std::vector<VaTarikRow> out;
  out.reserve(rs.Count());
  for (; !rs.AtEnd(); rs.MoveNext()) {
    VaTarikRow r;
    r.id = rs.text(QStringLiteral("tarik_id"));
    const QVariant tg = rs.Value(QStringLiteral("tarik_tanggal"));
    // Only the date part is shown here, unlike the registration time.
    r.tanggal = tg.isNull() ? QString() : tg.toDateTime().toString(QStringLiteral("dd-MM-yyyy"));
    r.saldoAwal = rs.money(QStringLiteral("tarik_saldo_awal"));
    r.nominal = rs.money(QStringLiteral("tarik_nominal"));
    r.admin = rs.money(QStringLiteral("tarik_admin"));
    r.total = rs.money(QStringLiteral("tarik_total"));
    // saldoAkhir stays unset while the column is null, so an unset balance is never shown as zero.
    if (!rs.isNull(QStringLiteral("tarik_saldo_akhir"))) r.saldoAkhir = rs.money(QStringLiteral("tarik_saldo_akhir"));
    r.regDate = dateTimeText(rs.Value(QStringLiteral("tarik_reg_date")));
    r.regAlias = rs.text(QStringLiteral("tarik_reg_alias"));
    r.rc = rs.text(QStringLiteral("tarik_rc"));
    r.respon = rs.text(QStringLiteral("tarik_respon"));
    r.status = rs.text(QStringLiteral("Status"));
    out.push_back(r);
  }
  return out;
}

QString VaTarikService::entryWhere() { return QStringLiteral("daftar penarikan di FORM TRANSAKSI PENARIKAN VA"); }

QStringList VaTarikService::entryFigures(const QString& nominalText, Money admin, const QDate& hari,
                                         const QString& alias) {
  // Another amount, fee, day or clerk gives another entry key. The amount goes through
  // VaEntry::amountFigure and the fee is in cents, so formatting alone does not change the key.
  return {VaEntry::amountFigure(nominalText), QString::number(admin.cents()), hari.toString(Qt::ISODate), alias};
}

QString VaTarikService::entryLabel(const QString& nominalText, Money admin) {
  bool ok = false;
  // Text that does not parse is shown as typed.
  const Money nominal = Money::fromAmountText(nominalText.trimmed(), &ok);
  return QStringLiteral("Penarikan VA %1 (biaya %2)")
      .arg(ok ? Fmt::angka(nominal) : nominalText.trimmed(), Fmt::angka(admin));
}

ServiceOutcome VaTarikService::request(const QString& nominalText, Money admin, const QDate& hari, QString* idOut,
                                       PostingEntry* entry) {
  QString id;
  std::optional<PostingEntry> own;
  TxOptions opts;
  opts.retryOnDuplicateKey = true;
  opts.entry =
      VaEntry::enter(entry, own, QStringLiteral("va-tarik"), entryWhere(),
                     entryFigures(nominalText, admin, hari, session_.xUserAlias), entryLabel(nominalText, admin));
  // When no entry can be made, nothing is run.
  if (!opts.entry) return ServiceOutcome::declined();
  // The id becomes readable only once the insert has set it.
  opts.entryResult = [&] { return id; };
  QString stood;
  const ServiceOutcome run = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        // One request at a time across every workstation: the lock row is held from the read of
        // the totals to the commit of the request.
        if (!conn_.Execute(QStringLiteral("INSERT INTO va_tarik_lock (lock_id, lock_count) VALUES (1, 1) "
                                          "ON DUPLICATE KEY UPDATE lock_count = lock_count + 1")))
          return failed(conn_.lastError());
        // Pressed again after a try whose outcome was not known: a request that stood is said,
        // never asked again nor refused for the money it took.
        if (const std::optional<QString> s = VaEntry::stoodBefore(conn_, opts.entry)) {
          // stood holds the text the earlier request stands under. stoodMark() ends the run
          // without writing, and afterRun() reports it as earlier.
          stood = *s;
          return VaEntry::stoodMark();
        }
        // These totals are read after the lock row is taken, so they include every request
        // committed before this one. This is the amount check() runs against, not the one the form
        // showed.
        const Result<VaTotals> t = totals();
        if (!t) return failed(t.error());
        Money jumlah;
        const ServiceOutcome c = check(nominalText, admin, t->available(), &jumlah);
        if (!c.ok()) return c;
        // The nominal is derived from the checked total rather than parsed a second time, so the
        // stored nominal and total always differ by exactly the fee.
        const Money nominal = jumlah - admin;
        const KeyDraw d = drawKey(conn_, idSpec(hari));
        // When the day's three-digit numbers are used up, the request is refused rather than
        // failed.
        if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
        if (!d.ok()) return failed(conn_.lastError());
        id = d.key;
        // tarik_saldo_awal records the available amount before this request.
        if (!conn_.Execute(QStringLiteral("INSERT INTO va_tarik SET tarik_id = ?, tarik_tanggal = NOW(), "
                                          "tarik_saldo_awal = ?, tarik_nominal = ?, tarik_admin = ?, tarik_total = ?, "
                                          "tarik_reg_date = NOW(), tarik_reg_alias = ?"),
                           {id, t->available().toDecimalText(), nominal.toDecimalText(), admin.toDecimalText(),
                            jumlah.toDecimalText(), session_.xUserAlias}))
          return failed(conn_.lastError());
        return {};
      },
      opts);
  const ServiceOutcome o = VaEntry::afterRun(run, opts.entry, stood);
  // A request that stood from an earlier press: the id it stands under.
  if (o.ok() && idOut) *idOut = o.earlier ? o.message : id;
  return o;
}
