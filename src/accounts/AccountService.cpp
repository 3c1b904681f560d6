/*
 * Implements the savings-account service behind the account editor. save cleans the input, runs
 * the checks, then either inserts a new account under a posting entry's key or updates the
 * existing row. The update runs in a transaction that first locks the row. readAmounts turns the
 * amount boxes into numbers the same way for check, insert and update, so all three agree on what
 * reads as a number. resetPin stores a freshly drawn PIN together with a log_pin row in one
 * transaction. load reads one account, with the figures the server computes, into an
 * AccountRecord.
 */
#include "accounts/AccountService.h"

#include <QRandomGenerator>
#include <optional>

#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/AccountNumber.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/PostingEntry.h"
#include "core/db/RecordBoxes.h"

namespace {

// The message is decoded as UTF-8 and the focus, a widget name, as Latin-1.
ServiceOutcome refused(const char* message, const char* focus) {
  return ServiceOutcome::refuse(QString::fromUtf8(message), QString::fromLatin1(focus));
}

// Carries the connection's last error, so it must be called right after the Open or Execute that
// failed.
ServiceOutcome failed(const DbConnection& conn) { return ServiceOutcome::serverError(conn.lastError()); }

// Strips leading and trailing QChar::isSpace characters. For example, "  12 " gives "12", and an
// all-blank text gives "" because b meets e.
QString trimBlanks(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s.at(b).isSpace()) ++b;
  while (e > b && s.at(e - 1).isSpace()) --e;
  return s.mid(b, e - b);
}

// Parsed amounts. The rate stays text because readRate hands back text.
struct Amounts {
  qint64 setoran = 0, saldo = 0, admin = 0, minBunga = 0, vaAdmin = 0, syahriah = 0, syahriah2 = 0;
  QString bunga;
};

// The amounts as whole rupiah and the rate as its text, in the order of the boxes on the form;
// the first that is no number refuses.
ServiceOutcome readAmounts(const AccountInput& in, Amounts* a) {
  // The list's order is the order of refusal: the first box that fails wins, and its widget name
  // becomes the focus.
  const ServiceOutcome o = RecordBoxes::readAmounts({{&in.setoranMinimal, &a->setoran, "txtSetoranMinimal"},
                                                     {&in.saldoMinimal, &a->saldo, "txtSaldoMinimal"},
                                                     {&in.adminBulanan, &a->admin, "txtAdminBulanan"},
                                                     {&in.saldoMinBunga, &a->minBunga, "txtSaldoMinBunga"},
                                                     {&in.vaAdmin, &a->vaAdmin, "txtVaAdmin"},
                                                     {&in.syahriah, &a->syahriah, "txtSyahriah"},
                                                     {&in.syahriah2, &a->syahriah2, "txtSyahriah2"}});
  // The rate is read only when every amount passed, so an amount refusal hides a bad rate.
  return o.ok() ? RecordBoxes::readRate(in.bungaPersen, "txtBunga", &a->bunga) : o;
}

}  // namespace

// Status 3, and any other value not listed, falls to "DELETE".
QString accountStatusText(int status) {
  switch (status) {
    case 0:
      return QStringLiteral("NONE");
    case 1:
      return QStringLiteral("AKTIF");
    case 2:
      return QStringLiteral("BLOKIR");
    case 4:
      return QStringLiteral("TUTUP");
    default:
      return QStringLiteral("DELETE");
  }
}

QString accountStatusSql(const QString& c) {
  // Must stay in step with accountStatusText. QString::arg with one argument replaces every %1, so
  // the column expression is spliced as text into all four tests rather than bound.
  return QStringLiteral("IF(%1=0, 'NONE', IF(%1=1, 'AKTIF', IF(%1=2, 'BLOKIR', IF(%1=4, 'TUTUP', 'DELETE'))))").arg(c);
}

QString AccountService::cleanedText(const QString& s) {
  // Trims first, then swaps apostrophes. For example, " O'Neil " gives "O`Neil".
  return trimBlanks(s).replace(QLatin1Char('\''), QLatin1Char('`'));
}

AccountInput AccountService::cleaned(const AccountInput& in) {
  AccountInput c = in;
  // Covers every QString field of AccountInput. tglBuka is a date and is left as it is.
  for (QString* s : {&c.rekening, &c.kantor, &c.nasabah, &c.produk, &c.pemilik, &c.kolektor, &c.bungaMetode, &c.status,
                     &c.alternatif, &c.rfid, &c.vaBni, &c.setoranMinimal, &c.saldoMinimal, &c.adminBulanan,
                     &c.saldoMinBunga, &c.bungaPersen, &c.vaAdmin, &c.syahriah, &c.syahriah2})
    *s = cleanedText(*s);
  return c;
}

ServiceOutcome AccountService::check(const AccountInput& in) {
  // The screen hands over each pair's chosen code: "" when the code box names no item of its
  // picker, so a typed code that matches nothing is refused as not chosen.
  struct Check {
    const QString* code;
    const char* message;
    const char* focus;
  };
  // The array's order is the order of refusal: the first empty code refuses, with focus on its
  // control.
  const Check checks[] = {
      {&in.nasabah, "Pilih nasabah!", "cmdCari"},          {&in.kantor, "Pilih kantor!", "cboKantor"},
      {&in.produk, "Pilih produk!", "cboProduk"},          {&in.pemilik, "Pilih jenis pemilik!", "cboPemilik"},
      {&in.kolektor, "Pilih kolektor!", "cboKolektor"},    {&in.bungaMetode, "Pilih metode hitung bunga!", "cboBunga"},
      {&in.status, "Pilih status rekening!", "cboStatus"},
  };
  for (const Check& c : checks)
    if (c.code->isEmpty()) return refused(c.message, c.focus);
  // The parsed amounts are thrown away; only whether they all read matters here.
  Amounts a;
  return readAmounts(in, &a);
}


QStringList AccountService::entryFigures(const AccountInput& in, const QString& alias) {
  // what the insert writes (the virtual-account number and fee are not written by it)
  AccountInput c = cleaned(in);
  // Turns "," into ".", so "2,5" and "2.5" give the same figures.
  c.bungaPersen = rateText(c.bungaPersen);
  // The contents and order of this list define an entry. Changing them changes which earlier
  // entries count as the same figures. Status and the virtual-account fields are left out, and an
  // invalid opening date gives "".
  return {c.kantor,
          c.produk,
          c.nasabah,
          c.pemilik,
          c.kolektor,
          c.bungaMetode,
          c.alternatif,
          c.rfid,
          c.tglBuka.isValid() ? c.tglBuka.toString(Qt::ISODate) : QString(),
          entryAmount(c.setoranMinimal),
          entryAmount(c.saldoMinimal),
          entryAmount(c.adminBulanan),
          entryAmount(c.saldoMinBunga),
          c.bungaPersen,
          entryAmount(c.syahriah),
          entryAmount(c.syahriah2),
          alias};
}

QString AccountService::entryLabel(const AccountInput& in) {
  const AccountInput c = cleaned(in);
  return QStringLiteral("Rekening baru produk %1 untuk nasabah %2 (kantor %3)").arg(c.produk, c.nasabah, c.kantor);
}

ServiceOutcome AccountService::save(const QString& mode, const AccountInput& in, AccountInput* saved,
                                    PostingEntry* entry) {
  // Only the exact text "tambah" inserts; every other mode updates.
  const bool adding = mode == QLatin1String("tambah");
  // A new account's entry first: the same figures as an opening not known yet take its key (in
  // this window, a new one or after a restart); other figures are an account of their own.
  std::optional<PostingEntry> own;
  // `own` is declared outside this block, so an entry created in it stays alive until insert has
  // used the pointer.
  if (adding) {
    // The entry is made from the raw input (entryFigures cleans its own copy) before any check. A
    // null result means the clerk declined, and nothing is written.
    entry = enterEntry(entry, own, kEntryKind, entryWhere(), entryFigures(in, session_.xUserAlias), entryLabel(in));
    if (!entry) return ServiceOutcome::declined();
  }
  AccountInput c = cleaned(in);
  // The rate is normalised before check, so readRate sees "." as the decimal sign.
  c.bungaPersen = rateText(c.bungaPersen);
  // Checks the cleaned values actually written. A refusal returns before any statement runs.
  ServiceOutcome o = check(c);
  if (!o.ok()) return o;
  o = adding ? insert(c, entry) : update(c);
  if (!o.ok()) return o;
  // For an insert, c already holds the drawn number and status "1".
  if (saved) *saved = c;
  // Announced only after a successful write, keyed by the account number.
  DataEvents::announce(DataKind::Accounts, c.rekening);
  return o;
}

// The amounts are parsed again because check discarded its copy.
ServiceOutcome AccountService::insert(AccountInput& c, PostingEntry* entry) {
  Amounts a;
  ServiceOutcome o = readAmounts(c, &a);
  if (!o.ok()) return o;
  // The virtual-account number and fee, the PIN and the balances are not written here.
  static const QString sql = QStringLiteral(
      "INSERT INTO data_tabungan_master SET tab_rekening = ?, tab_kantor = ?, tab_alternatif = ?, tab_produk = ?, "
      "tab_rfid = ?, tab_nasabah = ?, tab_tgl_buka = ?, tab_min_setoran = ?, tab_min_saldo = ?, "
      "tab_adm_bulanan = ?, tab_bunga_metode = ?, tab_bunga_minsaldo = ?, tab_syahriah = ?, tab_syahriah2 = ?, "
      "tab_bunga_persen = ?, tab_kolektor = ?, tab_pemilik = ?, tab_status = '1', tab_reg_date = NOW(), "
      "tab_reg_alias = ?, tab_reg_ip = ?");
  QString drawn;
  // The values fill the placeholders from tab_kantor on, in the statement's order. The
  // tab_rekening placeholder is not in the list; the number comes back in drawn.
  o = AccountNumber::insertNew(conn_, c.kantor, c.produk, sql,
                               {c.kantor, c.alternatif, c.produk, c.rfid, c.nasabah, RecordBoxes::dateValue(c.tglBuka),
                                a.setoran, a.saldo, a.admin, c.bungaMetode, a.minBunga, a.syahriah, a.syahriah2,
                                a.bunga, c.kolektor, c.pemilik, session_.xUserAlias, session_.xIp},
                               &drawn, entry);
  if (o.ok()) {
    c.rekening = drawn;
    // Matches the literal tab_status = '1' in the insert.
    c.status = QStringLiteral("1");
  }
  return o;
}

ServiceOutcome AccountService::update(const AccountInput& c) {
  Amounts a;
  ServiceOutcome o = readAmounts(c, &a);
  if (!o.ok()) return o;
  // 22 placeholders. Unlike the insert, this also writes the virtual-account number and fee and
  // the status. The account number goes last, for the WHERE.
  static const QString sql = QStringLiteral(
      "UPDATE data_tabungan_master SET tab_kantor = ?, tab_produk = ?, tab_alternatif = ?, tab_nasabah = ?, "
      "tab_rfid = ?, tab_va_bni = ?, tab_va_admin = ?, tab_tgl_buka = ?, tab_min_setoran = ?, tab_min_saldo = ?, "
      "tab_adm_bulanan = ?, tab_bunga_metode = ?, tab_bunga_minsaldo = ?, tab_syahriah = ?, tab_syahriah2 = ?, "
      "tab_bunga_persen = ?, tab_kolektor = ?, tab_pemilik = ?, tab_status = ?, tab_upd_date = NOW(), "
      "tab_upd_alias = ?, tab_upd_ip = ? WHERE tab_rekening = ?");
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    // FOR UPDATE locks the row for the transaction. Reading it first tells a missing account
    // (notFound) apart from an update that changes nothing.
    if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                 conn_, {c.rekening}))
      return failed(conn_);
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    if (!conn_.Execute(sql, {c.kantor,     c.produk,   c.alternatif, c.nasabah,
                             c.rfid,       c.vaBni,    a.vaAdmin,    RecordBoxes::dateValue(c.tglBuka),
                             a.setoran,    a.saldo,    a.admin,      c.bungaMetode,
                             a.minBunga,   a.syahriah, a.syahriah2,  a.bunga,
                             c.kolektor,   c.pemilik,  c.status,     session_.xUserAlias,
                             session_.xIp, c.rekening}))
      return failed(conn_);
    // The default outcome, which save takes as success.
    return {};
  });
}

QString AccountService::drawPin() {
  // Uniform over 000000..999999 (bounded() rejects the biased tail).
  const quint32 n = QRandomGenerator::system()->bounded(1000000u);
  // Pads to six digits; for example, 4217 gives "004217".
  return QString::number(n).rightJustified(6, QLatin1Char('0'));
}

ServiceOutcome AccountService::resetPin(const QString& rekening, const QString& nama, const QString& rfid,
                                        QString* pin) {
  // The account number is checked before the card code, so an unsaved account is reported first.
  if (rekening.isEmpty()) return refused("Simpan data terlebih dahulu!", "cmdPin");
  if (rfid.isEmpty()) return refused("RFID-CODE masih kosong!", "txtRfid");
  // Drawn once before the transaction, so the PIN stored and the PIN handed back are the same
  // value.
  const QString drawn = drawPin();
  const ServiceOutcome o = runTransaction(conn_, [&]() -> ServiceOutcome {
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ? FOR UPDATE"),
                 conn_, {rekening}))
      return failed(conn_);
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    if (!conn_.Execute(QStringLiteral("UPDATE data_tabungan_master SET tab_pin = ? WHERE tab_rekening = ?"),
                       {drawn, rekening}))
      return failed(conn_);
    // The log row records who reset the PIN, and from where, but not the PIN itself.
    if (!conn_.Execute(QStringLiteral("INSERT INTO log_pin SET log_tanggal = NOW(), log_time = NOW(), log_nama = ?, "
                                      "log_kantor = ?, log_reg_date = NOW(), log_rfid = ?, log_reg_alias = ?, "
                                      "log_reg_ip = ?, log_version = ?, log_rekening = ?"),
                       {nama, session_.xKantor, rfid, session_.xUserAlias, session_.xIp, session_.xVersi, rekening}))
      return failed(conn_);
    return {};
  });
  // `pin` is filled only when the transaction succeeded.
  if (o.ok() && pin) *pin = drawn;
  return o;
}

Result<std::optional<AccountRecord>> AccountService::load(const QString& rekening) {
  DbRecordSource rs;
  // One row: the server's functions run once each.
  if (!rs.Open(
          QStringLiteral("SELECT m.*, n.nasabah_alt2, "
                         "GetTabJajanLimit(m.tab_rekening, CURDATE()) as LimitJajan, "
                         "GetTabTransferLimit(m.tab_rekening, CURDATE()) as LimitTransfer, "
                         "GetNasabahAnggota(m.tab_nasabah) as Anggota, GetNasabahKelas(m.tab_nasabah) as Kelas, "
                         "GetNasabahLahirTanggal(m.tab_nasabah) as TanggalLahir, "
                         "GetNasabahKecamatan(m.tab_nasabah) as Kecamatan, GetJajanKuotaMinggu() as KuotaMinggu, "
                         "GetJajanKuotaTerpakai(m.tab_rekening) as KuotaTerpakai, "
                         "GetJajanKuotaSisa(m.tab_rekening) as KuotaSisa, GetNasabahPns(m.tab_nasabah) as Pns "
                         "FROM data_tabungan_master m LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                         "WHERE m.tab_rekening = ?"),
          conn_, {rekening}))
    return Result<std::optional<AccountRecord>>::failure(rs.lastError());
  // No such account is a success holding an empty optional; only a failed read is a failure.
  if (rs.AtEnd()) return std::optional<AccountRecord>();
  // text and money read a column by name through RecordBoxes. money gives the amount as its box
  // shows it.
  auto text = [&rs](const char* column) { return RecordBoxes::columnText(rs, column); };
  auto money = [&rs](const char* column) { return RecordBoxes::columnAmount(rs, column); };
  AccountRecord r;
  AccountInput& a = r.input;
  a.rekening = rekening;
  a.kantor = text("tab_kantor");
  a.nasabah = text("tab_nasabah");
  a.produk = text("tab_produk");
  a.pemilik = text("tab_pemilik");
  a.kolektor = text("tab_kolektor");
  a.status = text("tab_status");
  a.alternatif = text("tab_alternatif");
  a.rfid = text("tab_rfid");
  const QVariant tgl = rs.Value(QStringLiteral("tab_tgl_buka"));
  // A NULL opening date leaves tglBuka as a default QDate, which is invalid.
  if (!tgl.isNull()) a.tglBuka = tgl.toDate();
  a.vaBni = text("tab_va_bni");
  r.anggota = text("Anggota");
  r.pns = text("Pns");
  r.kelas = text("Kelas");
  a.vaAdmin = money("tab_va_admin");
  a.setoranMinimal = money("tab_min_setoran");
  a.saldoMinimal = money("tab_min_saldo");
  a.adminBulanan = money("tab_adm_bulanan");
  // The rate is kept as text, not formatted as an amount.
  a.bungaPersen = text("tab_bunga_persen");
  a.bungaMetode = text("tab_bunga_metode");
  a.saldoMinBunga = money("tab_bunga_minsaldo");
  r.saldoAwal = money("tab_saldo_awal");
  r.saldoEfektif = money("tab_saldo_efektif");
  r.kuotaMinggu = money("KuotaMinggu");
  r.kuotaTerpakai = money("KuotaTerpakai");
  r.kuotaSisa = money("KuotaSisa");
  r.limitTransfer = money("LimitTransfer");
  a.syahriah = money("tab_syahriah");
  a.syahriah2 = money("tab_syahriah2");
  r.stambuk = text("nasabah_alt2");
  r.kecamatan = text("Kecamatan");
  const QVariant lahir = rs.Value(QStringLiteral("TanggalLahir"));
  // A value that converts to a valid date is formatted with Fmt::tanggalSql; anything else keeps
  // the server's text. NULL leaves lahirTanggal empty.
  if (!lahir.isNull()) r.lahirTanggal = lahir.toDate().isValid() ? Fmt::tanggalSql(lahir.toDate()) : lahir.toString();
  return std::optional<AccountRecord>(std::move(r));
}

bool AccountService::loadCustomer(const QString& nasabah, DbRecordSource& rs) {
  // Looks up one holder by nasabah_id; the caller reads the columns from rs.
  return rs.Open(QStringLiteral("SELECT nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
                                "nasabah_alamat_lengkap, nasabah_status FROM data_nasabah_master WHERE nasabah_id = ?"),
                 conn_, {nasabah});
}

bool AccountService::loadProduct(const QString& produk, DbRecordSource& rs) {
  // Every column of the product row with this code goes to rs.
  return rs.Open(QStringLiteral("SELECT * FROM data_tabungan_produk WHERE produk_kode = ?"), conn_, {produk});
}
