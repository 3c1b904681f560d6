/*
 * Checks, cleans, saves and loads customers of data_nasabah_master for the editor. save() first
 * takes a new customer's posting entry, keyed by the cleaned figures, then checks and trims the
 * input and either inserts with a freshly drawn number or updates under a row lock, each inside
 * runTransaction on the service's connection. On success the caller gets the cleaned record back,
 * with the number, Alt-1 and status an insert assigned. load() and accountNumbers() read a
 * customer back in the text forms the editor's boxes show.
 */
#include "customers/CustomerService.h"

#include <QLoggingCategory>
#include <optional>

#include "core/Session.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/PostingEntry.h"

namespace {

// focus names the editor control that takes the focus after the refusal; the message is read as
// UTF-8, the control name as Latin-1.
ServiceOutcome refused(const char* message, const char* focus) {
  return {ServiceOutcome::Refused, QString::fromUtf8(message), QString::fromLatin1(focus)};
}

// The server's last text, with no control to focus.
ServiceOutcome failed(const DbConnection& conn) { return {ServiceOutcome::ServerError, conn.lastError(), {}}; }

// Booleans are bound as the texts "1" and "0".
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The birth date as 'yyyy-mm-dd'; a date the picker does not hold is NULL.
QVariant dateText(const QDate& d) {
  return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

}  // namespace

// Only the space character is trimmed, not tabs or newlines as QString::trimmed would; "  ab "
// gives "ab" and "   " gives "".
QString CustomerService::trimBlanks(const QString& s) {
  int b = 0, e = s.size();
  while (b < e && s.at(b) == QLatin1Char(' ')) ++b;
  while (e > b && s.at(e - 1) == QLatin1Char(' ')) --e;
  return s.mid(b, e - b);
}

// Tests in the editor's order and stops at the first empty field, so the clerk is sent to one
// control at a time.
ServiceOutcome CustomerService::check(const CustomerInput& in) {
  // A code box holding only blanks names no code: it counts as empty.
  if (trimBlanks(in.kantor).isEmpty()) return refused("Kantor belum dipilih!", "cboKantor");
  if (trimBlanks(in.namaLengkap).isEmpty()) return refused("Nama lengkap belum diisi!", "txtNamaLengkap");
  // The address is tested as typed: blanks pass and are stored empty after trimming.
  if (in.alamatLengkap.isEmpty()) return refused("Alamat lengkap belum diisi!", "txtAlamatLengkap");
  if (trimBlanks(in.jenis).isEmpty()) return refused("Jenis nasabah belum dipilih!", "cboJenis");
  if (trimBlanks(in.status).isEmpty()) return refused("Status nasabah belum dipilih!", "cboStatus");
  return {};
}

CustomerInput CustomerService::cleaned(const CustomerInput& in) {
  CustomerInput c = in;
  // Every text field in the list is trimmed of spaces; kelas, lahir, anggota and pns are not in it
  // and pass unchanged.
  for (QString* s :
       {&c.id,    &c.kantor,  &c.alt1,   &c.alt2,     &c.namaLengkap,   &c.alias,         &c.kotaLahir, &c.nik,
        &c.sex,   &c.marital, &c.ibu,    &c.pasangan, &c.alamatLengkap, &c.jalan,         &c.desa,      &c.kecamatan,
        &c.kota,  &c.kodepos, &c.telpon, &c.email,    &c.pendidikan,    &c.ketPendidikan, &c.pekerjaan, &c.ketPekerjaan,
        &c.jenis, &c.status}) {
    *s = trimBlanks(*s);
  }
  // Single quotes are dropped from the name and the full address only: a name typed as A'B is
  // stored as AB.
  c.namaLengkap.remove(QLatin1Char('\''));
  c.alamatLengkap.remove(QLatin1Char('\''));
  return c;
}

Checked<CustomerInput> CustomerService::checkAndClean(const CustomerInput& in) {
  ServiceOutcome o = check(in);
  // The check runs on the raw input, so the address's empty test sees the text before trimming.
  if (!o.ok()) return Checked<CustomerInput>::refuse(o);
  return Checked<CustomerInput>::done(cleaned(in));
}

QStringList CustomerService::entryFigures(const CustomerInput& in, const QString& alias) {
  // what the row is made of, as it is written (the number and Alt-1 are drawn with it)
  const CustomerInput c = cleaned(in);
  // The list leaves out id and Alt-1, which the insert draws, and ends with the clerk's alias, so
  // retyping the same customer yields the same list.
  return {c.kantor,
          c.alt2,
          c.namaLengkap,
          c.alias,
          c.kotaLahir,
          c.lahir.isValid() ? c.lahir.toString(Qt::ISODate) : QString(),
          c.nik,
          c.sex,
          c.marital,
          c.ibu,
          c.pasangan,
          c.alamatLengkap,
          c.jalan,
          c.desa,
          c.kecamatan,
          c.kota,
          c.kodepos,
          c.telpon,
          c.email,
          c.pendidikan,
          c.ketPendidikan,
          c.pekerjaan,
          c.ketPekerjaan,
          c.jenis,
          c.kelas,
          flag(c.anggota),
          flag(c.pns),
          c.status,
          alias};
}

QString CustomerService::entryLabel(const CustomerInput& in) {
  const CustomerInput c = cleaned(in);
  // Example: name " Ana " at office "01 " reads "Nasabah baru Ana (kantor 01)" after cleaning.
  return QStringLiteral("Nasabah baru %1 (kantor %2)").arg(c.namaLengkap, c.kantor);
}

ServiceOutcome CustomerService::save(const QString& mode, const CustomerInput& in, CustomerInput* saved,
                                     PostingEntry* entry) {
  // Any mode other than exactly "tambah" is saved as an update of the customer in c.id.
  const bool adding = mode == QLatin1String("tambah");
  // A new customer's entry first: the same figures as a save not known yet take its key (in this
  // window, a new one or after a restart); other figures (a correction) are a customer of their
  // own. Without the window's entry the save carries one of its own, made the same way.
  std::optional<PostingEntry> own;
  if (adding) {
    // own lives in save's scope so that an entry enterEntry places there outlives the insert that
    // carries it; a null result means no entry was taken and nothing is saved.
    entry = enterEntry(entry, own, kEntryKind, entryWhere(), entryFigures(in, session_.xUserAlias), entryLabel(in));
    if (!entry) return ServiceOutcome::declined();
  }
  const Checked<CustomerInput> checked = checkAndClean(in);
  // A refusal returns here with nothing written to the customer table.
  if (!checked.ok()) return checked.outcome;
  CustomerInput c = *checked.value;
  const ServiceOutcome o = adding ? insert(c, entry) : update(c);
  // saved receives the cleaned input together with the number, Alt-1 and status that insert()
  // filled in; on any failure it is left untouched.
  if (o.ok() && saved) *saved = c;
  return o;
}

KeyDrawSpec CustomerService::numberSpec(const QString& kantor) {
  // The office's own prefix: no other writer shares it, so past 99,999 the number grows wider.
  return {QStringLiteral("data_nasabah_master"), QStringLiteral("nasabah_id"), prefixOf(kantor), 5, true};
}

QString CustomerService::drawNumber(const QString& kantor, bool* failedRead) {
  // Whenever the draw is not ok, a full range included, the result is an empty text and failedRead
  // is set.
  const KeyDraw d = drawKey(conn_, numberSpec(kantor));
  if (failedRead) *failedRead = !d.ok();
  return d.ok() ? d.key : QString();
}

namespace {
// What a customer's entry stands under: the number it was saved with.
const QString kStandsUnder = QStringLiteral("No. Nasabah ");
}  // namespace

ServiceOutcome CustomerService::insert(CustomerInput& c, PostingEntry* entry) {
  static const QString sql = QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_anggota, nasabah_alt1, nasabah_alt2, nasabah_jenis, "
      "nasabah_kantor, nasabah_nama_lengkap, nasabah_alias, nasabah_kelas, nasabah_nik, nasabah_lahir_kota, "
      "nasabah_lahir_tanggal, nasabah_sex, nasabah_marital, nasabah_pasangan_nama, nasabah_ibu, "
      "nasabah_alamat_lengkap, nasabah_alamat, nasabah_kelurahan, nasabah_kecamatan, nasabah_kota, "
      "nasabah_kodepos, nasabah_telpon, nasabah_pns, nasabah_email, nasabah_pendidikan, nasabah_pendidikan_ket, "
      "nasabah_kerja_jenis, nasabah_kerja_keterangan, nasabah_status, nasabah_reg_tanggal, nasabah_reg_alias, "
      "nasabah_reg_date, nasabah_reg_ip) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, 1, CURDATE(), ?, NOW(), ?)");
  // id is filled inside the transaction body and read after it, so it holds the number of the last
  // attempt.
  QString id;
  TxOptions opts;
  // kDrawAttempts bounds how many times a clash on the number runs the body again.
  opts.attempts = kDrawAttempts;
  // Another clerk took the number (a cluster node's clerk, or a draw on an empty office): the
  // unique key refuses the insert and the whole save runs again with the next number.
  opts.retryOnDuplicateKey = true;
  // The entry's key goes with the row: when the answer to the commit is lost, fresh connections
  // tell whether it stands, and the same entry again finds the customer it saved.
  opts.entry = entry;
  // The lambda reads id only when called, after the body drew it, so the entry records the number
  // actually inserted.
  opts.entryResult = [&] { return kStandsUnder + id; };
  const ServiceOutcome o = runTransaction(
      conn_,
      [&]() -> ServiceOutcome {
        // The number is drawn inside the body, so each run draws afresh instead of retrying a
        // number already taken.
        const KeyDraw d = drawKey(conn_, numberSpec(c.kantor));
        // A full number range is a refusal shown to the clerk, not a server error.
        if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
        if (!d.ok()) return failed(conn_);
        id = d.key;
        // Alt-1 is derived from the new number, so both change together when the body runs again.
        const QString alt1 = alt1Of(id);
        // Bound in the INSERT's order; nasabah_status is the literal 1 in the SQL and has no
        // placeholder.
        const QVariantList params{id,           flag(c.anggota),   alt1,        c.alt2,         c.jenis,
                                  c.kantor,     c.namaLengkap,     c.alias,     c.kelas,        c.nik,
                                  c.kotaLahir,  dateText(c.lahir), c.sex,       c.marital,      c.pasangan,
                                  c.ibu,        c.alamatLengkap,   c.jalan,     c.desa,         c.kecamatan,
                                  c.kota,       c.kodepos,         c.telpon,    flag(c.pns),    c.email,
                                  c.pendidikan, c.ketPendidikan,   c.pekerjaan, c.ketPekerjaan, session_.xUserAlias,
                                  session_.xIp};
        // kept prepared on the connection: a clerk saves customer after customer
        if (!conn_.runKept(sql, params)) return failed(conn_);
        return {};
      },
      opts);
  if (!o.ok()) return o;
  // An earlier press saved the customer (nothing was saved now): the boxes take its number.
  if (o.earlier && o.message.startsWith(kStandsUnder)) id = o.message.mid(kStandsUnder.size());
  // c is the caller's cleaned copy: from here it carries the saved number, its Alt-1 and status
  // "1", as the INSERT wrote them.
  c.id = id;
  c.alt1 = alt1Of(id);
  c.status = QStringLiteral("1");
  return o;
}

ServiceOutcome CustomerService::update(const CustomerInput& c) {
  return runTransaction(conn_, [&]() -> ServiceOutcome {
    // FOR UPDATE locks the row until the transaction ends; a missing customer gives notFound
    // before anything is written.
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT nasabah_id FROM data_nasabah_master WHERE nasabah_id = ? FOR UPDATE"), conn_,
                 {c.id}))
      return failed(conn_);
    if (rs.AtEnd()) return ServiceOutcome::notFound();
    static const QString sql = QStringLiteral(
        "UPDATE data_nasabah_master SET nasabah_alt1 = ?, nasabah_anggota = ?, nasabah_alt2 = ?, nasabah_jenis = ?, "
        "nasabah_kantor = ?, nasabah_nama_lengkap = ?, nasabah_alias = ?, nasabah_kelas = ?, nasabah_nik = ?, "
        "nasabah_lahir_kota = ?, nasabah_lahir_tanggal = ?, nasabah_sex = ?, nasabah_marital = ?, "
        "nasabah_pasangan_nama = ?, nasabah_ibu = ?, nasabah_alamat_lengkap = ?, nasabah_alamat = ?, "
        "nasabah_kelurahan = ?, nasabah_kecamatan = ?, nasabah_kota = ?, nasabah_kodepos = ?, nasabah_telpon = ?, "
        "nasabah_pns = ?, nasabah_email = ?, nasabah_pendidikan = ?, nasabah_pendidikan_ket = ?, "
        "nasabah_kerja_jenis = ?, nasabah_kerja_keterangan = ?, nasabah_status = ?, nasabah_upd_alias = ?, "
        "nasabah_upd_date = NOW(), nasabah_upd_ip = ? WHERE nasabah_id = ?");
    bool statusOk = false;
    // A numeric status is bound as an int, any other text as typed: "1" binds 1, "A" binds "A".
    const int status = c.status.toInt(&statusOk);
    // Bound in the UPDATE's order, with the id last for the WHERE; nasabah_id itself is never
    // changed.
    const QVariantList params{c.alt1,
                              flag(c.anggota),
                              c.alt2,
                              c.jenis,
                              c.kantor,
                              c.namaLengkap,
                              c.alias,
                              c.kelas,
                              c.nik,
                              c.kotaLahir,
                              dateText(c.lahir),
                              c.sex,
                              c.marital,
                              c.pasangan,
                              c.ibu,
                              c.alamatLengkap,
                              c.jalan,
                              c.desa,
                              c.kecamatan,
                              c.kota,
                              c.kodepos,
                              c.telpon,
                              flag(c.pns),
                              c.email,
                              c.pendidikan,
                              c.ketPendidikan,
                              c.pekerjaan,
                              c.ketPekerjaan,
                              statusOk ? QVariant(status) : QVariant(c.status),
                              session_.xUserAlias,
                              session_.xIp,
                              c.id};
    if (!conn_.Execute(sql, params)) return failed(conn_);
    return {};
  });
}

namespace {
// A column as the editor's box shows it: dates "dd-mm-yyyy", date-times with the time; a null
// text for NULL.
QString editorText(const DbRecordSource& rs, const char* column) {
  const QVariant v = rs.Value(QLatin1String(column));
  if (v.isNull()) return {};
  // Date-times are tested before dates; any other type, numbers included, goes through toString.
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
  if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd-MM-yyyy"));
  return v.toString();
}

std::optional<bool> flag(const DbRecordSource& rs, const char* column) {
  // nullopt for NULL, otherwise true for any nonzero value, so 2 reads as true.
  if (rs.isNull(QLatin1String(column))) return std::nullopt;
  return rs.integer(QLatin1String(column)) != 0;
}
}  // namespace

Result<std::optional<CustomerRecord>> CustomerService::load(const QString& id) {
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT * FROM data_nasabah_master WHERE nasabah_id = ?"), conn_, {id}))
    return Result<std::optional<CustomerRecord>>::failure(rs.lastError());
  // A missing customer is success with an empty optional; only a failed query is a failure.
  if (rs.AtEnd()) return std::optional<CustomerRecord>();
  CustomerRecord r;
  CustomerInput& c = r.input;
  // The id is the one asked for, not read from the row.
  c.id = id;
  c.kantor = editorText(rs, "nasabah_kantor");
  c.alt1 = editorText(rs, "nasabah_alt1");
  c.alt2 = editorText(rs, "nasabah_alt2");
  c.namaLengkap = editorText(rs, "nasabah_nama_lengkap");
  c.alias = editorText(rs, "nasabah_alias");
  c.kotaLahir = editorText(rs, "nasabah_lahir_kota");
  const QVariant lahir = rs.Value(QStringLiteral("nasabah_lahir_tanggal"));
  // A NULL birth date leaves lahir as a default, invalid QDate, which dateText writes back as NULL
  // on the next save.
  if (!lahir.isNull()) c.lahir = lahir.toDate();
  c.nik = editorText(rs, "nasabah_nik");
  c.sex = editorText(rs, "nasabah_sex");
  c.marital = editorText(rs, "nasabah_marital");
  c.ibu = editorText(rs, "nasabah_ibu");
  c.pasangan = editorText(rs, "nasabah_pasangan_nama");
  c.alamatLengkap = editorText(rs, "nasabah_alamat_lengkap");
  c.jalan = editorText(rs, "nasabah_alamat");
  c.desa = editorText(rs, "nasabah_kelurahan");
  c.kecamatan = editorText(rs, "nasabah_kecamatan");
  c.kota = editorText(rs, "nasabah_kota");
  c.kodepos = editorText(rs, "nasabah_kodepos");
  c.telpon = editorText(rs, "nasabah_telpon");
  c.email = editorText(rs, "nasabah_email");
  c.pendidikan = editorText(rs, "nasabah_pendidikan");
  c.ketPendidikan = editorText(rs, "nasabah_pendidikan_ket");
  c.pekerjaan = editorText(rs, "nasabah_kerja_jenis");
  c.ketPekerjaan = editorText(rs, "nasabah_kerja_keterangan");
  c.jenis = editorText(rs, "nasabah_jenis");
  c.kelas = editorText(rs, "nasabah_kelas");
  c.status = editorText(rs, "nasabah_status");
  r.anggota = flag(rs, "nasabah_anggota");
  r.pns = flag(rs, "nasabah_pns");
  // Registration and update stamps go through editorText, so date-times show with their time.
  r.regDate = editorText(rs, "nasabah_reg_date");
  r.regAlias = editorText(rs, "nasabah_reg_alias");
  r.updDate = editorText(rs, "nasabah_upd_date");
  r.updAlias = editorText(rs, "nasabah_upd_alias");
  return std::optional<CustomerRecord>(std::move(r));
}

QString CustomerService::accountNumbers(const QString& id, bool* failedRead) {
  DbRecordSource rs;
  const bool ok =
      rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_nasabah = ?"), conn_, {id});
  // failedRead marks only a failed query; the text is empty both then and when the customer has no
  // savings account.
  if (failedRead) *failedRead = !ok;
  QStringList list;
  // Example: accounts 001 and 002 give "001, 002".
  for (; !rs.AtEnd(); rs.MoveNext()) list << rs.text(QStringLiteral("tab_rekening"));
  return list.join(QStringLiteral(", "));
}
