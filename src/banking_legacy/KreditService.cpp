/*
 * Saves and reads rows of data_tabungan_master for the account form. save checks the mode and
 * normalises the rate, then requires each code and a valid amount in every box. It then inserts a
 * row under a newly drawn account number, or updates an existing row inside a transaction that
 * locks it, and announces the change. load, holder and terms read an account, its customer and its
 * product's defaults; each returns an empty optional when no row matches and a failure on a server
 * error. KreditSettings keeps one cached ini value: the alias allowed to edit accounts of status
 * 1.
 */
#include "banking_legacy/KreditService.h"

#include <QSettings>
#include <optional>

#include "core/AppSettings.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/db/AccountNumber.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/RecordBoxes.h"

namespace {

// Turns the connection's last error into a server-error outcome.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// The amounts as whole rupiah and the rate as its text, in the order of the boxes on the form.
struct Amounts {
  qint64 setoran = 0, saldo = 0, admin = 0, minBunga = 0;
  QString bunga;
};

// Reads the four amounts in form order and stops at the first bad box. The rate is read only after
// all four pass, so one outcome names the first faulty box.
ServiceOutcome readAmounts(const KreditInput& in, Amounts* a) {
  const ServiceOutcome o = RecordBoxes::readAmounts({{&in.setoranMinimal, &a->setoran, "txtSetoranMinimal"},
                                                     {&in.saldoMinimal, &a->saldo, "txtSaldoMinimal"},
                                                     {&in.adminBulanan, &a->admin, "txtAdminBulanan"},
                                                     {&in.saldoMinBunga, &a->minBunga, "txtSaldoMinBunga"}});
  return o.ok() ? RecordBoxes::readRate(in.bungaPersen, "txtBunga", &a->bunga) : o;
}

}  // namespace

bool KreditService::knownMode(const QString& mode) {
  return mode == QLatin1String("tambah") || mode == QLatin1String("edit");
}

// The codes are checked in form order. The first empty one refuses with its message and moves
// focus to its box, and the amounts are checked only when every code is set.
ServiceOutcome KreditService::check(const KreditInput& in) {
  struct Check {
    const QString* code;
    const char* message;
    const char* focus;
  };
  const Check checks[] = {
      {&in.nasabah, "Pilih nasabah!", "cmdCari"},          {&in.kantor, "Pilih kantor!", "cboKantor"},
      {&in.produk, "Pilih produk!", "cboProduk"},          {&in.pemilik, "Pilih jenis pemilik!", "cboPemilik"},
      {&in.kolektor, "Pilih kolektor!", "cboKolektor"},    {&in.bungaMetode, "Pilih metode hitung bunga!", "cboBunga"},
      {&in.status, "Pilih status rekening!", "cboStatus"},
  };
  for (const Check& c : checks)
    if (c.code->isEmpty()) return ServiceOutcome::refuse(QString::fromUtf8(c.message), QString::fromLatin1(c.focus));
  Amounts a;
  return readAmounts(in, &a);
}

// Office "00" may work with every office; any other user only with their own.
bool KreditService::ownOffice(const QString& kantor) const {
  return session_.xKantor == QLatin1String("00") || kantor == session_.xKantor;
}

// Only "tambah" inserts and only "edit" updates. The work is done on a copy, so in stays as given,
// and the rate is normalised before the check so the normalised text is stored. saved gets the
// copy only on success, holding the drawn number and status for a new row, and the change is
// announced only then.
ServiceOutcome KreditService::save(const QString& mode, const KreditInput& in, KreditInput* saved) {
  if (!knownMode(mode)) return ServiceOutcome::refuse(unknownModeText());
  KreditInput c = in;
  c.bungaPersen = rateText(c.bungaPersen);
  ServiceOutcome o = check(c);
  if (!o.ok()) return o;
  o = mode == QLatin1String("tambah") ? insert(c) : update(c);
  if (!o.ok()) return o;
  if (saved) *saved = c;
  DataEvents::announce(DataKind::Accounts, c.rekening);
  return o;
}

ServiceOutcome KreditService::insert(KreditInput& c) {
  // The office is checked before any amount is read, so a foreign office refuses even when the
  // boxes are faulty.
  if (!ownOffice(c.kantor)) return ServiceOutcome::refuse(QStringLiteral("Pilih kantor!"), QStringLiteral("cboKantor"));
  Amounts a;
  ServiceOutcome o = readAmounts(c, &a);
  if (!o.ok()) return o;
  // A new account always starts with status 0, whatever the status box holds.
  static const QString sql = QStringLiteral(
      "INSERT INTO data_tabungan_master SET tab_rekening = ?, tab_kantor = ?, tab_alternatif = ?, tab_produk = ?, "
      "tab_nasabah = ?, tab_tgl_buka = ?, tab_min_setoran = ?, tab_min_saldo = ?, tab_adm_bulanan = ?, "
      "tab_bunga_metode = ?, tab_bunga_minsaldo = ?, tab_bunga_persen = ?, tab_kolektor = ?, tab_pemilik = ?, "
      "tab_status = '0', tab_reg_date = NOW(), tab_reg_alias = ?, tab_reg_ip = ?");
  QString drawn;
  // The SQL has one more placeholder than the list: the list holds a value for each placeholder
  // after tab_rekening, and the number used comes back in drawn.
  o = AccountNumber::insertNew(
      conn_, c.kantor, c.produk, sql,
      {c.kantor, c.alternatif, c.produk, c.nasabah, RecordBoxes::dateValue(c.tglBuka), a.setoran, a.saldo, a.admin,
       c.bungaMetode, a.minBunga, a.bunga, c.kolektor, c.pemilik, session_.xUserAlias, session_.xIp},
      &drawn);
  // The copy takes the drawn number and the forced status "0", so it matches the stored row.
  if (o.ok()) {
    c.rekening = drawn;
    c.status = QStringLiteral("0");
  }
  return o;
}

// Unlike insert, update writes the status box's value.
ServiceOutcome KreditService::update(const KreditInput& c) {
  Amounts a;
  ServiceOutcome o = readAmounts(c, &a);
  if (!o.ok()) return o;
  static const QString sql = QStringLiteral(
      "UPDATE data_tabungan_master SET tab_kantor = ?, tab_produk = ?, tab_alternatif = ?, tab_nasabah = ?, "
      "tab_tgl_buka = ?, tab_min_setoran = ?, tab_min_saldo = ?, tab_adm_bulanan = ?, tab_bunga_metode = ?, "
      "tab_bunga_minsaldo = ?, tab_bunga_persen = ?, tab_kolektor = ?, tab_pemilik = ?, tab_status = ?, "
      "tab_upd_date = NOW(), tab_upd_alias = ?, tab_upd_ip = ? WHERE tab_rekening = ?");
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    // FOR UPDATE holds the row, so the office checked below is still the office when the update
    // runs.
    if (!rs.Open(QStringLiteral("SELECT tab_kantor FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"), conn_,
                 {c.rekening}))
      return failed(conn_);
    // An account that no longer exists gives notFound, and nothing is written.
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    // A user of one office keeps an account of another office where it is, and moves none there.
    if (!ownOffice(c.kantor) && c.kantor != rs.text(QStringLiteral("tab_kantor")))
      return ServiceOutcome::refuse(QStringLiteral("Pilih kantor!"), QStringLiteral("cboKantor"));
    if (!conn_.Execute(sql, {c.kantor, c.produk, c.alternatif, c.nasabah, RecordBoxes::dateValue(c.tglBuka), a.setoran,
                             a.saldo, a.admin, c.bungaMetode, a.minBunga, a.bunga, c.kolektor, c.pemilik, c.status,
                             session_.xUserAlias, session_.xIp, c.rekening}))
      return failed(conn_);
    return {};
  });
}

// Returns an empty optional when no row has this number and a failure on a server error.
Result<std::optional<KreditRecord>> KreditService::load(const QString& rekening) {
  DbRecordSource rs;
  // One row: each server function runs once.
  if (!rs.Open(QStringLiteral("SELECT *, GetNasabahAnggota(tab_nasabah) as Anggota, GetNasabahPns(tab_nasabah) as Pns "
                              "FROM data_tabungan_master WHERE tab_rekening = ?"),
               conn_, {rekening}))
    return Result<std::optional<KreditRecord>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<KreditRecord>();
  auto text = [&rs](const char* column) { return RecordBoxes::columnText(rs, column); };
  auto money = [&rs](const char* column) { return RecordBoxes::columnAmount(rs, column); };
  KreditRecord r;
  KreditInput& k = r.input;
  k.rekening = rekening;
  k.kantor = text("tab_kantor");
  k.nasabah = text("tab_nasabah");
  k.produk = text("tab_produk");
  k.pemilik = text("tab_pemilik");
  k.kolektor = text("tab_kolektor");
  k.status = text("tab_status");
  k.alternatif = text("tab_alternatif");
  const QVariant tgl = rs.Value(QStringLiteral("tab_tgl_buka"));
  // A NULL opening date leaves tglBuka at its default instead of converting the null.
  if (!tgl.isNull()) k.tglBuka = tgl.toDate();
  r.anggota = text("Anggota");
  r.pns = text("Pns");
  k.setoranMinimal = money("tab_min_setoran");
  k.saldoMinimal = money("tab_min_saldo");
  k.adminBulanan = money("tab_adm_bulanan");
  k.bungaPersen = text("tab_bunga_persen");
  k.bungaMetode = text("tab_bunga_metode");
  k.saldoMinBunga = money("tab_bunga_minsaldo");
  // The opening and effective balances are kept outside the input, and neither insert nor update
  // writes them.
  r.saldoAwal = money("tab_saldo_awal");
  r.saldoEfektif = money("tab_saldo_efektif");
  return std::optional<KreditRecord>(std::move(r));
}

// Only the name, address and alt1 reach the result; the other selected columns are not read.
Result<std::optional<KreditHolder>> KreditService::holder(const QString& nasabah) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
                              "nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master WHERE nasabah_id = ?"),
               conn_, {nasabah}))
    return Result<std::optional<KreditHolder>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<KreditHolder>();
  KreditHolder h;
  h.nama = rs.text(QStringLiteral("nasabah_nama_lengkap"));
  h.alamat = rs.text(QStringLiteral("nasabah_alamat_lengkap"));
  h.alt1 = rs.text(QStringLiteral("nasabah_alt1"));
  return std::optional<KreditHolder>(std::move(h));
}

// The product's defaults, which the form can offer for a new account.
Result<std::optional<KreditTerms>> KreditService::terms(const QString& produk) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM data_tabungan_produk WHERE produk_kode = ?"), conn_, {produk}))
    return Result<std::optional<KreditTerms>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<KreditTerms>();
  auto text = [&rs](const char* column) { return RecordBoxes::columnText(rs, column); };
  auto money = [&rs](const char* column) { return RecordBoxes::columnAmount(rs, column); };
  KreditTerms t;
  t.setoranAwal = money("produk_min_setoran_awal");
  t.setoranBerikut = money("produk_min_setoran_berikut");
  t.saldoMinimal = money("produk_min_saldo");
  t.adminBulanan = money("produk_adm_bulanan");
  t.bungaPersen = text("produk_bunga_persen");
  t.bungaMetode = text("produk_bunga_metode");
  t.saldoMinBunga = money("produk_bunga_minsaldo");
  return std::optional<KreditTerms>(std::move(t));
}

// Only status "1" can lock. It always locks when no alias is configured; otherwise it locks for
// every user except that alias. For example, with alias "x", user "x" may edit and user "y" may
// not.
bool KreditService::locksActiveAccount(const QString& status, const QString& userAlias) {
  if (status != QLatin1String("1")) return false;
  const QString allowed = KreditSettings::current().activeEditAlias;
  return allowed.isEmpty() || userAlias != allowed;
}

// ---- settings ----

namespace {
// Empty until the first current() or setCurrent() call; reload() replaces it.
std::optional<KreditSettings>& cachedSettings() {
  static std::optional<KreditSettings> s;
  return s;
}
}  // namespace

// An empty path falls back to the program's settings file. When that is empty too, the alias stays
// empty, so every status-1 account is locked.
KreditSettings KreditSettings::load(const QString& path) {
  KreditSettings k;
  const QString file = path.isEmpty() ? AppSettings::current().path : path;
  if (file.isEmpty()) return k;
  QSettings ini(file, QSettings::IniFormat);
  k.activeEditAlias = ini.value(QStringLiteral("loans/active_edit_alias")).toString();
  return k;
}

// Reads the file only once; a later change to the file is seen only after reload() or
// setCurrent().
const KreditSettings& KreditSettings::current() {
  if (!cachedSettings()) cachedSettings() = load();
  return *cachedSettings();
}

void KreditSettings::setCurrent(const KreditSettings& s) { cachedSettings() = s; }
void KreditSettings::reload() { cachedSettings() = load(); }
