/*
 * Implements the setup lists the accounts rest on: savings products, collectors, self-service
 * products and inter-bank accounts, all over one DbConnection, with the session's user alias
 * stamped on writes. A save first checks its inputs in form order and returns a refusal naming the
 * box to focus. It then runs one transaction: when adding, it draws a key and inserts; otherwise
 * it locks the row FOR UPDATE and updates. Adding bodies run with retry on duplicate key, so
 * losing a key race reruns the whole body. Reads go through listOf and rowOf, or fill the editor
 * records column by column.
 */
#include "accounts/SetupService.h"

#include <QRegularExpression>
#include <functional>

#include "accounts/AccountService.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/browse/Cells.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"

namespace {

// The message is decoded as UTF-8 and the focus as Latin-1; the focus is the object name of the
// form box the dialog should put the cursor in.
ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// Takes the connection's last error, so it is called directly after the failing Open or Execute,
// while that error still describes it.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// A writer that draws a key runs again when a concurrent writer took it first.
TxOptions drawing(bool draws) {
  // Only an adding save draws a key, so only it asks for a rerun on a duplicate key; edits keep
  // the plain options.
  TxOptions o;
  o.retryOnDuplicateKey = draws;
  return o;
}

// An amount box as a plain number of whole rupiah; false when it holds no amount.
bool amount(const QString& text, QString* out) {
  // ok starts false so a failed parse reports false; out is written only on success, and the
  // refusal then names the offending box.
  bool ok = false;
  const Money m = Money::fromAmountText(text, &ok);
  if (ok) *out = QString::number(m.roundedRupiah());
  return ok;
}

// Accepts an optional minus, digits, and at most one dot followed by digits: "2.5", "-1" and "10"
// pass, while "2,5", ".5", "5." and an empty box fail. That is why saveProduct converts its rates
// with rateText before this check.
bool isRate(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^-?[0-9]+([.][0-9]+)?$"));
  return re.match(text).hasMatch();
}

// One to four digits, no sign: "0" and "9999" pass, while "", "10000" and "-1" fail, so an empty
// box is refused.
bool isWhole(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^[0-9]{1,4}$"));
  return re.match(text).hasMatch();
}

// Draws a key inside the open transaction; Full and Failed become the body's outcome.
ServiceOutcome draw(DbConnection& conn, const KeyDrawSpec& keyRule, QString* key) {
  // Full turns into a refusal with the key-full text and no focus box; any other status that is
  // not ok is a server error. key is written only on success, and the body returns before
  // inserting otherwise.
  const KeyDraw d = drawKey(conn, keyRule);
  if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(setupKeyFullText());
  if (!d.ok()) return failed(conn);
  *key = d.key;
  return {};
}

// Locks the row of a key for an update or delete; NotFound when it is gone.
ServiceOutcome lockRow(DbConnection& conn, const QString& sql, const QString& key) {
  // The lock holds until the surrounding transaction ends. A row deleted meanwhile yields NotFound
  // instead of an UPDATE or DELETE that touches no row.
  DbRecordSource rs;
  if (!rs.Open(sql, conn, {key})) return failed(conn);
  if (rs.AtEnd()) return ServiceOutcome::notFound();
  return {};
}

}  // namespace

// in is taken by value because its three rate texts are rewritten before validation. The required
// boxes are checked in form order, and status must be exactly "1" or "9".
ServiceOutcome SetupService::saveProduct(ProductInput in, QString* kode) {
  if (in.nama.isEmpty()) return refused("Nama belum diisi!", "txtNama");
  if (in.hitung.isEmpty()) return refused("Metode hitung belum diisi!", "cboHitung");
  if (in.perkTabungan.isEmpty()) return refused("Kode Perk Tabungan belum diisi!", "txtPerkTabungan");
  if (in.perkBiaya.isEmpty()) return refused("Kode Perk Biaya Tabungan belum diisi!", "txtPerkBiayaTabungan");
  if (in.status != QLatin1String("1") && in.status != QLatin1String("9"))
    return refused("Status produk belum diisi!", "cboStatus");
  in.sukuBunga = AccountService::rateText(in.sukuBunga);
  in.bonusBunga = AccountService::rateText(in.bonusBunga);
  in.premi = AccountService::rateText(in.premi);
  // Amounts, whole numbers and rates in the order of the form's boxes.
  QString a[7];
  // Each entry ties an input text to its slot in a and to its box name. a[0] to a[6] then sit at
  // fixed positions in values, so the table order and values order must stay in step.
  struct AmountBox {
    const QString* text;
    QString* out;
    const char* focus;
  } amounts[] = {{&in.saldoBuka, &a[0], "txtSaldoBuka"},           {&in.setoranMinimal, &a[1], "txtSetoranMinimal"},
                 {&in.saldoMengendap, &a[2], "txtSaldoMengendap"}, {&in.admRekening, &a[3], "txtAdmRekening"},
                 {&in.admRekPasif, &a[4], "txtAdmRekPasif"},       {&in.admPenutupan, &a[5], "txtAdmPenutupan"},
                 {&in.minSaldoBunga, &a[6], "txtMinSaldoBunga"}};
  // The first box that fails to parse stops the save. Earlier boxes have already been converted,
  // but nothing is written.
  for (const AmountBox& b : amounts)
    if (!amount(*b.text, b.out)) return ServiceOutcome::refuse(invalidAmountText(), QString::fromLatin1(b.focus));
  // These three are stored exactly as typed once they pass isWhole.
  for (auto [text, focus] : {std::pair{&in.jkwPasif, "txtJkwPasif"},
                             {&in.tglDapatBunga, "txtTglDapatBunga"},
                             {&in.jkwBonusBunga, "txtJkwBonusBunga"}})
    if (!isWhole(*text)) return ServiceOutcome::refuse(invalidAmountText(), QString::fromLatin1(focus));
  // These hold the rateText results, so a typed "2,5" is checked (and stored) in its converted
  // form.
  for (auto [text, focus] :
       {std::pair{&in.sukuBunga, "txtSukuBunga"}, {&in.bonusBunga, "txtBonusBunga"}, {&in.premi, "txtPremi"}})
    if (!isRate(*text)) return ServiceOutcome::refuse(invalidAmountText(), QString::fromLatin1(focus));
  // Only the stored name is trimmed; every other text goes to the database as given.
  const QString nama = in.nama.trimmed();
  // Twenty values for the nineteen placeholders in columns plus the alias placeholder that ends
  // both statements. The insert puts the key in front for produk_kode, and the update appends it
  // for the WHERE.
  const QVariantList values{nama,
                            a[0],
                            a[1],
                            a[2],
                            a[3],
                            a[4],
                            a[5],
                            in.jkwPasif,
                            in.hitung,
                            a[6],
                            in.tglDapatBunga,
                            in.sukuBunga,
                            in.bonusBunga,
                            in.jkwBonusBunga,
                            in.premi,
                            in.rencana ? 1 : 0,
                            in.perkTabungan,
                            in.perkBiaya,
                            in.status,
                            session_.xUserAlias};
  // Ends with ", " so that the insert's produk_reg_* tail or the update's produk_upd_* tail can
  // follow directly.
  static const QString columns = QStringLiteral(
      "produk_nama = ?, produk_min_setoran_awal = ?, produk_min_setoran_berikut = ?, produk_min_saldo = ?, "
      "produk_adm_bulanan = ?, produk_adm_pasif = ?, produk_adm_tutup = ?, produk_jkw_pasif = ?, "
      "produk_bunga_metode = ?, produk_bunga_minsaldo = ?, produk_bunga_haribuka = ?, produk_bunga_persen = ?, "
      "produk_bonus_persen = ?, produk_bonus_jkw = ?, produk_premi_persen = ?, produk_type = ?, "
      "produk_perk_tab = ?, produk_perk_biaya = ?, produk_status = ?, ");
  QString key = in.kode;
  // An empty code means a new product; key starts as the given code and is replaced by the drawn
  // one only when adding.
  const bool adding = in.kode.isEmpty();
  // The lambda captures by reference, so a rerun after a duplicate key draws afresh into key.
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        if (adding) {
          // Same unprefixed two-place spec as self-service products, on produk_kode of
          // data_tabungan_produk.
          ServiceOutcome d =
              draw(conn_, {QStringLiteral("data_tabungan_produk"), QStringLiteral("produk_kode"), QString(), 2, false},
                   &key);
          if (!d.ok()) return d;
          QVariantList p{key};
          p << values;
          if (!conn_.Execute(QStringLiteral("INSERT INTO data_tabungan_produk SET produk_kode = ?, ") + columns +
                                 QStringLiteral("produk_reg_date = NOW(), produk_reg_alias = ?"),
                             p))
            return failed(conn_);
          return {};
        }
        // Editing locks the row first, so a product deleted since it was loaded comes back as
        // NotFound.
        ServiceOutcome l = lockRow(
            conn_, QStringLiteral("SELECT produk_kode FROM data_tabungan_produk WHERE produk_kode = ? FOR UPDATE"),
            key);
        if (!l.ok()) return l;
        QVariantList p = values;
        p << key;
        if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_produk SET ") + columns +
                               QStringLiteral("produk_upd_date = NOW(), produk_upd_alias = ? WHERE produk_kode = ?"),
                           p))
          return failed(conn_);
        return {};
      },
      drawing(adding));
  // On any failure kode is left untouched and nothing is announced.
  if (!o.ok()) return o;
  // kode receives the drawn key for a new product, or the unchanged code for an edit.
  if (kode) *kode = key;
  DataEvents::announce(DataKind::Products, key);
  return o;
}

// The key is drawn under the office prefix with three places. An edit may move a collector to
// another office, but its code keeps the office it was drawn under.
ServiceOutcome SetupService::saveCollector(const CollectorInput& in, QString* kode) {
  if (in.kantor.isEmpty()) return refused("Kantor belum dipilih!", "cboKantor");
  if (in.nama.isEmpty()) return refused("Nama belum diisi!", "txtNama");
  QString key = in.kode;
  const bool adding = in.kode.isEmpty();
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        if (adding) {
          ServiceOutcome d =
              draw(conn_, {QStringLiteral("ref_kolektor"), QStringLiteral("kolektor_kode"), in.kantor, 3, false}, &key);
          if (!d.ok()) return d;
          if (!conn_.Execute(QStringLiteral("INSERT INTO ref_kolektor SET kolektor_kode = ?, kolektor_kantor = ?, "
                                            "kolektor_nama = ?"),
                             {key, in.kantor, in.nama}))
            return failed(conn_);
          return {};
        }
        ServiceOutcome l = lockRow(
            conn_, QStringLiteral("SELECT kolektor_kode FROM ref_kolektor WHERE kolektor_kode = ? FOR UPDATE"), key);
        if (!l.ok()) return l;
        if (!conn_.Execute(
                QStringLiteral(
                    "UPDATE ref_kolektor SET kolektor_kantor = ?, kolektor_nama = ? WHERE kolektor_kode = ?"),
                {in.kantor, in.nama, key}))
          return failed(conn_);
        return {};
      },
      drawing(adding));
  // Unlike products and inter-bank accounts, no change is announced.
  if (!o.ok()) return o;
  if (kode) *kode = key;
  return o;  // no list of the browser shows these
}

// Runs with default options, since nothing is drawn. Locking before the DELETE turns an already
// deleted code into NotFound.
ServiceOutcome SetupService::deleteCollector(const QString& kode) {
  if (kode.isEmpty()) return refused("Pilih data!", "ListView1");
  ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    ServiceOutcome l = lockRow(
        conn_, QStringLiteral("SELECT kolektor_kode FROM ref_kolektor WHERE kolektor_kode = ? FOR UPDATE"), kode);
    if (!l.ok()) return l;
    if (!conn_.Execute(QStringLiteral("DELETE FROM ref_kolektor WHERE kolektor_kode = ?"), {kode}))
      return failed(conn_);
    return {};
  });
  return o;
}

// Checks run in order: name, account, status (only "0" or "1"), then nominal. The account lookup
// runs on the connection before the transaction opens.
ServiceOutcome SetupService::saveSelfService(const SelfServiceInput& in, QString* kode) {
  if (in.nama.isEmpty()) return refused("Nama belum diisi!", "txtNama");
  // the teller posts to this account: one that does not exist counts as not filled in
  if (in.rekening.isEmpty()) return refused("Rekening harus diisi!", "txtRekening");
  {
    // The inner braces end rs before the transaction begins.
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ?"), conn_,
                 {in.rekening}))
      return failed(conn_);
    // An unknown account number gets the same refusal and focus as an empty one.
    if (rs.AtEnd()) return refused("Rekening harus diisi!", "txtRekening");
  }
  if (in.status != QLatin1String("0") && in.status != QLatin1String("1"))
    return refused("Status belum dipilih!", "cboStatus");
  QString nominal;
  if (!amount(in.nominal, &nominal)) return ServiceOutcome::refuse(invalidAmountText(), QStringLiteral("txtNominal"));
  QString key = in.kode;
  const bool adding = in.kode.isEmpty();
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        if (adding) {
          // Draws an unprefixed two-place sequence on mandiri_kode.
          ServiceOutcome d =
              draw(conn_, {QStringLiteral("data_mandiri_produk"), QStringLiteral("mandiri_kode"), QString(), 2, false},
                   &key);
          if (!d.ok()) return d;
          if (!conn_.Execute(QStringLiteral("INSERT INTO data_mandiri_produk SET mandiri_kode = ?, mandiri_nama = ?, "
                                            "mandiri_rekening = ?, mandiri_nominal = ?, mandiri_otomatis = ?, "
                                            "mandiri_status = ?, mandiri_reg_date = NOW(), mandiri_reg_alias = ?"),
                             {key, in.nama, in.rekening, nominal, in.otomatis ? 1 : 0, in.status, session_.xUserAlias}))
            return failed(conn_);
          return {};
        }
        ServiceOutcome l = lockRow(
            conn_, QStringLiteral("SELECT mandiri_kode FROM data_mandiri_produk WHERE mandiri_kode = ? FOR UPDATE"),
            key);
        if (!l.ok()) return l;
        // An edit rewrites the account number too, which was checked for existence above.
        if (!conn_.Execute(QStringLiteral("UPDATE data_mandiri_produk SET mandiri_nama = ?, mandiri_nominal = ?, "
                                          "mandiri_otomatis = ?, mandiri_rekening = ?, mandiri_status = ?, "
                                          "mandiri_upd_date = NOW(), mandiri_upd_alias = ? WHERE mandiri_kode = ?"),
                           {in.nama, nominal, in.otomatis ? 1 : 0, in.rekening, in.status, session_.xUserAlias, key}))
          return failed(conn_);
        return {};
      },
      drawing(adding));
  if (!o.ok()) return o;
  if (kode) *kode = key;
  return o;  // no list of the browser shows these
}

// Here the mode string, not an empty code, decides between insert and update. Only "tambah" adds;
// any other mode updates the row named by in.kode.
ServiceOutcome SetupService::saveAba(const QString& mode, const AbaInput& in, QString* kode) {
  if (in.kantor.isEmpty()) return refused("Pilih kantor!", "cboKantor");
  // Without a bank the key would lose its bank part.
  if (in.bank.isEmpty()) return refused("Pilih bank!", "cboBank");
  if (in.sandi.isEmpty()) return refused("Sandi bank harus diisi!", "txtSandiBank");
  if (in.namaBank.isEmpty()) return refused("Nama bank harus diisi!", "txtNamaBank");
  if (in.rekening.isEmpty()) return refused("No. Rekening bank harus diisi!", "txtNoRekening");
  if (in.atasNama.isEmpty()) return refused("Atas nama rekening harus diisi!", "txtAtasNama");
  // Status is checked only when editing, because the insert always writes aba_status = 1.
  const bool adding = mode == QLatin1String("tambah");
  if (!adding && in.status != QLatin1String("1") && in.status != QLatin1String("9"))
    return refused("Status belum dipilih!", "cboStatus");
  QString saldo;
  if (!amount(in.saldoMigrasi, &saldo))
    return ServiceOutcome::refuse(invalidAmountText(), QStringLiteral("txtSaldoMigrasi"));
  QString key = in.kode;
  ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        if (adding) {
          // The prefix is kantor and bank joined, for example kantor "01" and bank "014" give
          // "01014", followed by three places.
          ServiceOutcome d = draw(
              conn_, {QStringLiteral("data_aba_master"), QStringLiteral("aba_kode"), in.kantor + in.bank, 3, false},
              &key);
          if (!d.ok()) return d;
          if (!conn_.Execute(
                  QStringLiteral("INSERT INTO data_aba_master SET aba_kode = ?, aba_kantor = ?, aba_bank = ?, "
                                 "aba_sandi = ?, aba_alias = ?, aba_alamat = ?, aba_rekening = ?, "
                                 "aba_atasnama = ?, aba_saldo_migrasi = ?, aba_status = 1, "
                                 "aba_reg_date = NOW(), aba_reg_alias = ?"),
                  {key, in.kantor, in.bank, in.sandi, in.namaBank, in.alamat, in.rekening, in.atasNama, saldo,
                   session_.xUserAlias}))
            return failed(conn_);
          return {};
        }
        // An edit may change kantor and bank, but aba_kode keeps the prefix it was drawn with.
        ServiceOutcome l =
            lockRow(conn_, QStringLiteral("SELECT aba_kode FROM data_aba_master WHERE aba_kode = ? FOR UPDATE"), key);
        if (!l.ok()) return l;
        if (!conn_.Execute(QStringLiteral("UPDATE data_aba_master SET aba_kantor = ?, aba_bank = ?, aba_sandi = ?, "
                                          "aba_alias = ?, aba_alamat = ?, aba_rekening = ?, aba_atasnama = ?, "
                                          "aba_saldo_migrasi = ?, aba_status = ?, aba_upd_date = NOW(), "
                                          "aba_upd_alias = ? WHERE aba_kode = ?"),
                           {in.kantor, in.bank, in.sandi, in.namaBank, in.alamat, in.rekening, in.atasNama, saldo,
                            in.status, session_.xUserAlias, key}))
          return failed(conn_);
        return {};
      },
      drawing(adding));
  if (!o.ok()) return o;
  if (kode) *kode = key;
  // The change is announced under DataKind::InterBank with the new or edited code.
  DataEvents::announce(DataKind::InterBank, key);
  return o;
}

// A failed query and an unknown account both return an empty text, so callers cannot tell them
// apart.
QString SetupService::holderName(const QString& rekening) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT n.nasabah_nama_lengkap AS Nama FROM data_tabungan_master m "
                              "JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah WHERE m.tab_rekening = ?"),
               conn_, {rekening}) ||
      rs.AtEnd())
    return {};
  return rs.text(QStringLiteral("Nama"));
}

namespace {
// A column's text as its box shows it; a null text for a NULL column.
QString boxText(const DbRecordSource& rs, const char* column) { return Cells::cell(rs, column); }
// An amount column "#,##0"; a null text for NULL.
QString amountText(const DbRecordSource& rs, const char* column) { return Cells::amount(rs, column); }

// Every row of a statement as list cells.
Result<Rows> listOf(DbConnection& conn, const QString& sql,
                    const std::function<QStringList(const DbRecordSource&)>& cells, const QVariantList& params = {}) {
  // A failed Open reports the record source's error. Each row gets an empty first cell prepended,
  // matching the blank one-unit first column that list screens such as frmAbaCari set up.
  DbRecordSource rs;
  if (!rs.Open(sql, conn, params)) return Result<Rows>::failure(rs.lastError());
  std::vector<QStringList> out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    QStringList c = cells(rs);
    c.prepend(QString());
    out.push_back(std::move(c));
  }
  return Rows::of(std::move(out));
}
}  // namespace

// A read failure is a failure result, while a missing code is a success carrying an empty
// optional. kode is copied from the argument, not read from the row.
Result<std::optional<ProductRecord>> SetupService::loadProduct(const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM data_tabungan_produk WHERE produk_kode = ?"), conn_, {kode}))
    return Result<std::optional<ProductRecord>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<ProductRecord>();
  ProductRecord r;
  ProductInput& p = r.input;
  p.kode = kode;
  p.nama = boxText(rs, "produk_nama");
  p.saldoBuka = amountText(rs, "produk_min_setoran_awal");
  p.setoranMinimal = amountText(rs, "produk_min_setoran_berikut");
  p.saldoMengendap = amountText(rs, "produk_min_saldo");
  p.admRekening = amountText(rs, "produk_adm_bulanan");
  p.admRekPasif = amountText(rs, "produk_adm_pasif");
  p.admPenutupan = amountText(rs, "produk_adm_tutup");
  p.jkwPasif = boxText(rs, "produk_jkw_pasif");
  p.hitung = boxText(rs, "produk_bunga_metode");
  p.minSaldoBunga = amountText(rs, "produk_bunga_minsaldo");
  p.tglDapatBunga = boxText(rs, "produk_bunga_haribuka");
  p.sukuBunga = boxText(rs, "produk_bunga_persen");
  p.bonusBunga = boxText(rs, "produk_bonus_persen");
  p.jkwBonusBunga = boxText(rs, "produk_bonus_jkw");
  p.premi = boxText(rs, "produk_premi_persen");
  // A NULL produk_type leaves rencana empty so the checkbox keeps its state; any nonzero value
  // means true.
  if (!rs.isNull(QStringLiteral("produk_type"))) r.rencana = rs.integer(QStringLiteral("produk_type")) != 0;
  p.perkTabungan = boxText(rs, "produk_perk_tab");
  p.perkBiaya = boxText(rs, "produk_perk_biaya");
  p.status = boxText(rs, "produk_status");
  r.regDate = boxText(rs, "produk_reg_date");
  r.regAlias = boxText(rs, "produk_reg_alias");
  r.updDate = boxText(rs, "produk_upd_date");
  r.updAlias = boxText(rs, "produk_upd_alias");
  return std::optional<ProductRecord>(std::move(r));
}

Result<std::optional<AbaRecord>> SetupService::loadAba(const QString& kode) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM data_aba_master WHERE aba_kode = ?"), conn_, {kode}))
    return Result<std::optional<AbaRecord>>::failure(rs.lastError());
  if (rs.AtEnd()) return std::optional<AbaRecord>();
  AbaRecord r;
  AbaInput& a = r.input;
  a.kode = kode;
  a.kantor = boxText(rs, "aba_kantor");
  a.bank = boxText(rs, "aba_bank");
  a.sandi = boxText(rs, "aba_sandi");
  a.namaBank = boxText(rs, "aba_alias");
  a.rekening = boxText(rs, "aba_rekening");
  a.atasNama = boxText(rs, "aba_atasnama");
  a.alamat = boxText(rs, "aba_alamat");
  // aba_saldo_efektif goes only to saldoAktif outside input, so saveAba never writes it back.
  a.saldoMigrasi = amountText(rs, "aba_saldo_migrasi");
  r.saldoAktif = amountText(rs, "aba_saldo_efektif");
  a.status = boxText(rs, "aba_status");
  r.regAlias = boxText(rs, "aba_reg_alias");
  r.regDate = boxText(rs, "aba_reg_date");
  r.updAlias = boxText(rs, "aba_upd_alias");
  r.updDate = boxText(rs, "aba_upd_date");
  return std::optional<AbaRecord>(std::move(r));
}

namespace {

// Cells in query order; listOf adds the leading blank.
QStringList collectorCells(const DbRecordSource& rs) {
  return {rs.text(QStringLiteral("kolektor_kode")), rs.text(QStringLiteral("kolektor_kantor")),
          rs.text(QStringLiteral("kolektor_nama"))};
}

// The nominal is formatted with Fmt::angka and the dates go through Cells::cell, while otomatis
// and status stay raw column text.
QStringList selfServiceCells(const DbRecordSource& rs) {
  return {rs.text(QStringLiteral("mandiri_kode")),
          rs.text(QStringLiteral("mandiri_nama")),
          Fmt::angka(rs.money(QStringLiteral("mandiri_nominal"))),
          rs.text(QStringLiteral("mandiri_otomatis")),
          rs.text(QStringLiteral("mandiri_rekening")),
          rs.text(QStringLiteral("mandiri_status")),
          Cells::cell(rs, "mandiri_reg_date"),
          rs.text(QStringLiteral("mandiri_reg_alias")),
          Cells::cell(rs, "mandiri_upd_date"),
          rs.text(QStringLiteral("mandiri_upd_alias"))};
}

// The one row of a list read by its key, as the list shows it; nothing when there is none.
Result<std::optional<QStringList>> rowOf(const Result<Rows>& rows) {
  // Failures pass through; zero rows give an empty optional, otherwise only row 0 is returned.
  if (!rows) return Result<std::optional<QStringList>>::failure(rows.error());
  if (rows->count == 0) return std::optional<QStringList>();
  return std::optional<QStringList>(rows->row(0));
}

}  // namespace

// Ordered by office, then code.
Result<Rows> SetupService::collectors() {
  return listOf(conn_,
                QStringLiteral("SELECT kolektor_kode, kolektor_kantor, kolektor_nama FROM ref_kolektor "
                               "ORDER BY kolektor_kantor, kolektor_kode ASC "),
                collectorCells);
}

// The same columns and cell builder as collectors(), so the row has the list's layout, read fresh
// by key.
Result<std::optional<QStringList>> SetupService::collector(const QString& kode) {
  return rowOf(listOf(
      conn_,
      QStringLiteral("SELECT kolektor_kode, kolektor_kantor, kolektor_nama FROM ref_kolektor WHERE kolektor_kode = ?"),
      collectorCells, {kode}));
}

Result<Rows> SetupService::selfServiceProducts() {
  // No ORDER BY, so the rows come in whatever order the database returns them.
  return listOf(conn_, QStringLiteral("SELECT * FROM data_mandiri_produk "), selfServiceCells);
}

Result<std::optional<QStringList>> SetupService::selfServiceProduct(const QString& kode) {
  return rowOf(listOf(conn_, QStringLiteral("SELECT * FROM data_mandiri_produk WHERE mandiri_kode = ?"),
                      selfServiceCells, {kode}));
}

// The LEFT JOIN keeps accounts whose bank code has no kode_bank row. Status is computed in SQL:
// aba_status 1 shows AKTIF and any other value shows DELETE.
Result<Rows> SetupService::abaAccounts() {
  return listOf(conn_,
                QStringLiteral("SELECT a.aba_kode, a.aba_kantor, a.aba_bank, a.aba_rekening, a.aba_atasnama, "
                               "IF(a.aba_status=1, 'AKTIF', 'DELETE') as Status, b.bank_text as NamaBank "
                               "FROM data_aba_master a LEFT JOIN kode_bank b ON b.bank_kode = a.aba_bank "),
                [](const DbRecordSource& rs) -> QStringList {
                  // NamaBank is moved up next to the bank code, out of select order, to match the
                  // Kode, Kantor, Bank, Nama Bank, Rekening, Atas Nama, Status columns of the
                  // picker.
                  return {rs.text(QStringLiteral("aba_kode")),     rs.text(QStringLiteral("aba_kantor")),
                          rs.text(QStringLiteral("aba_bank")),     rs.text(QStringLiteral("NamaBank")),
                          rs.text(QStringLiteral("aba_rekening")), rs.text(QStringLiteral("aba_atasnama")),
                          rs.text(QStringLiteral("Status"))};
                });
}
