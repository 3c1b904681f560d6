#pragma once
// The customer record: the ordered input checks of the editor, the drawing of the customer
// number inside the inserting transaction, the insert and update with their audit columns,
// the read of one customer and the list of the customer's savings accounts.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Checked.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/db/DbRecordSource.h"
#include "core/db/KeyDraw.h"

class DbConnection;
class PostingEntry;
struct Session;

// Every box of the editor that reaches data_nasabah_master.
struct CustomerInput {
  QString id;             // txtKode (empty in add mode until the save)
  QString kantor;         // txtKdKantor
  QString alt1;           // txtAlt1
  QString alt2;           // txtAlt2
  QString namaLengkap;    // txtNamaLengkap
  QString alias;          // txtAlias
  QString kotaLahir;      // txtKotaLahir
  QDate lahir;            // dtLahir; no valid date = unknown, stored as NULL
  QString nik;            // txtKTP
  QString sex;            // txtKdSex
  QString marital;        // txtKdMarital
  QString ibu;            // txtIbuKandung
  QString pasangan;       // txtPasangan
  QString alamatLengkap;  // txtAlamatLengkap
  QString jalan;          // txtJalan
  QString desa;           // txtDesa
  QString kecamatan;      // txtKecamatan
  QString kota;           // txtKdKota
  QString kodepos;        // txtKodepos
  QString telpon;         // txtTelpon
  QString email;          // txtEmail
  QString pendidikan;     // txtKdPendidikan
  QString ketPendidikan;  // txtKetPendidikan
  QString pekerjaan;      // txtKdPekerjaan
  QString ketPekerjaan;   // txtKetPekerjaan
  QString jenis;          // txtKdJenis
  QString kelas;          // cboKelas (its text)
  bool anggota = false;   // chkAnggota
  bool pns = false;       // chkPns
  QString status;         // txtKdStatus
};

// A stored customer as the editor shows it: each text as its box shows it (dates day first); a
// null text, an empty optional or an invalid birth date is a NULL column (its control stays as
// it is; an unknown birth date is kept unknown).
struct CustomerRecord {
  CustomerInput input;
  std::optional<bool> anggota;
  std::optional<bool> pns;
  QString regDate, regAlias, updDate, updAlias;
};

// What a save (or a check) ended with. `focus` names the control that gets the focus.

class CustomerService {
public:
  CustomerService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

  // The five input checks in their order; a Saved outcome means all passed.
  static ServiceOutcome check(const CustomerInput& in);
  // Blanks trimmed from every box, then apostrophes removed from the full name and the full
  // address: the values the boxes show after a save.
  static CustomerInput cleaned(const CustomerInput& in);
  // The checks, then the cleaning, in one step: the values to write, or the refusal.
  static Checked<CustomerInput> checkAndClean(const CustomerInput& in);
  // Blanks (only blanks) trimmed from both ends.
  static QString trimBlanks(const QString& s);

  // Checks, cleans and writes. Add mode ("tambah") draws the customer number and inserts;
  // any other mode updates the row of in.id. `saved` receives the cleaned values written,
  // with the drawn number and Alt-1 of an insert. `entry` (the window's, may be null: the insert
  // then carries one of its own) is made of what the clerk entered (entryFigures) and its key
  // goes with an insert, standing under the customer's number, so that a lost answer is looked
  // up and the same figures entered again while the outcome is not known (here, in a new window,
  // after a restart) find the customer it saved (Done with `earlier`, the number in `saved`)
  // instead of adding another; other figures are a customer of their own. NotKnown when no
  // look-up could tell.
  ServiceOutcome save(const QString& mode, const CustomerInput& in, CustomerInput* saved = nullptr,
                      PostingEntry* entry = nullptr);
  // What makes a new customer's entry (PostingEntry::enter): every box as it is written, and the
  // clerk; and how the clerk knows it.
  static QStringList entryFigures(const CustomerInput& in, const QString& alias);
  static QString entryLabel(const CustomerInput& in);
  inline static const QString kEntryKind = QStringLiteral("nasabah");
  // Where the clerk sees whether a new customer stands.
  static QString entryWhere() { return QStringLiteral("daftar nasabah"); }

  // The next customer number of an office, drawn inside the caller's transaction by the
  // key-draw service (one index read). Empty on a failed read.
  QString drawNumber(const QString& kantor, bool* failed = nullptr);
  static KeyDrawSpec numberSpec(const QString& kantor);
  static QString prefixOf(const QString& kantor) { return kantor + QStringLiteral(".1."); }
  static QString alt1Of(const QString& id) { return QString(id).remove(QLatin1Char('.')); }

  // One customer; an empty optional when there is none with that number.
  Result<std::optional<CustomerRecord>> load(const QString& id);
  // The customer's savings account numbers joined by ", ", in the server's order.
  QString accountNumbers(const QString& id, bool* failed = nullptr);

  // How often a save runs again after a concurrent writer took the number (or the server
  // aborted it with a deadlock; a lock wait that ran out is not run again).
  static constexpr int kDrawAttempts = 20;

private:
  ServiceOutcome insert(CustomerInput& in, PostingEntry* entry);
  ServiceOutcome update(const CustomerInput& in);
  DbConnection& conn_;
  const Session& session_;
};
