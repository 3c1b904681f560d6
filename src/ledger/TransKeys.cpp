/*
 * Builds the key rule of each savings writer: every one draws trans_id of data_tabungan_trans, and
 * only the prefix (office, code and date), the number's width and whether a full prefix widens
 * differ. It also strips the dots from account numbers for receipt keys.
 */
#include "ledger/TransKeys.h"

namespace {

// Table and column are fixed here, so callers set only prefix, width and widen.
KeyDrawSpec keyRule(const QString& prefix, int width, bool widen) {
  return KeyDrawSpec{QStringLiteral("data_tabungan_trans"), QStringLiteral("trans_id"), prefix, width, widen};
}

QString ymd(const QDate& d) { return d.toString(QStringLiteral("yyyyMMdd")); }

}  // namespace

namespace TransKeys {
// Teller and counter top-up share office+"01"+date with widths 4 and 3, the teller and the
// re-registration office+"14"+date with 4 and 3: those refuse when full; the teller's other
// codes widen.
KeyDrawSpec teller(const QString& kantor, const QString& kode, const QDate& t) {
  const bool shared = kode == QLatin1String("01") || kode == QLatin1String("14");
  return keyRule(kantor + kode + ymd(t), 4, !shared);
}
KeyDrawSpec topup(const QString& kantor, const QString& kode, const QDate& t) {
  return keyRule(kantor + kode + ymd(t), 3, false);
}
KeyDrawSpec kolektif(const QString& kode, const QDate& t) {
  // Unlike the other writers, the date here has a two-digit year (yyMMdd), giving the shorter
  // "MSL" prefix.
  return keyRule(QStringLiteral("MSL") + kode + t.toString(QStringLiteral("yyMMdd")), 4, true);
}
KeyDrawSpec bunga(const QString& kantor, const QString& kode, const QDate& t) {
  return keyRule(kantor + kode + ymd(t), 3, true);
}
KeyDrawSpec koreksiSaldoAwal(const QDate& hari) { return keyRule(QStringLiteral("0100") + ymd(hari), 3, true); }
KeyDrawSpec virtualAccount(const QDate& hari) { return keyRule(QStringLiteral("VA13") + ymd(hari), 3, true); }
KeyDrawSpec daftarUlang(const QString& kantor, const QDate& t) {
  return keyRule(kantor + QStringLiteral("14") + ymd(t), 3, false);
}
KeyDrawSpec tagihan(const QDate& hari) { return keyRule(QStringLiteral("TAG") + ymd(hari), 4, true); }
KeyDrawSpec tagihanTambahan(const QDate& hari) { return keyRule(QStringLiteral("TGH") + ymd(hari), 4, true); }
}  // namespace TransKeys

QString rekeningTanpaTitik(const QString& rekening) {
  QString r = rekening;
  // Removes every dot, not only the first; a number without dots comes back unchanged.
  r.remove(QLatin1Char('.'));
  return r;
}
