#pragma once
// The setup lists the accounts rest on: savings products, collectors, self-service products and
// inter-bank accounts. Each save checks its boxes in a fixed order, draws a new key inside the
// inserting transaction, and announces the change.

#include <QString>
#include <optional>

#include "core/Result.h"
#include "core/Rows.h"
#include "core/ServiceOutcome.h"

class DbConnection;
struct Session;

struct ProductInput {
  QString kode;            // txtKode: empty = a new product
  QString nama;            // txtNama
  QString saldoBuka;       // txtSaldoBuka            -> produk_min_setoran_awal
  QString setoranMinimal;  // txtSetoranMinimal       -> produk_min_setoran_berikut
  QString saldoMengendap;  // txtSaldoMengendap       -> produk_min_saldo
  QString admRekening;     // txtAdmRekening          -> produk_adm_bulanan
  QString admRekPasif;     // txtAdmRekPasif          -> produk_adm_pasif
  QString admPenutupan;    // txtAdmPenutupan         -> produk_adm_tutup
  QString jkwPasif;        // txtJkwPasif
  QString hitung;          // txtKdHitung
  QString minSaldoBunga;   // txtMinSaldoBunga
  QString tglDapatBunga;   // txtTglDapatBunga
  QString sukuBunga;       // txtSukuBunga
  QString bonusBunga;      // txtBonusBunga
  QString jkwBonusBunga;   // txtJkwBonusBunga
  QString premi;           // txtPremi
  bool rencana = false;    // chkRencana
  QString perkTabungan;    // txtPerkTabungan
  QString perkBiaya;       // txtPerkBiayaTabungan
  QString status;          // txtKdStatus
};

struct CollectorInput {
  QString kode;    // txtKode: empty = a new collector
  QString kantor;  // txtKdKantor
  QString nama;    // txtNama
};

struct SelfServiceInput {
  QString kode;      // txtKode: empty = a new product
  QString nama;      // txtNama
  QString rekening;  // txtRekening
  QString nominal;   // txtNominal
  bool otomatis = false;
  QString status;  // txtKdStatus
};

struct AbaInput {
  QString kode;          // txtID (empty in add mode until the save)
  QString kantor;        // txtKdKantor
  QString bank;          // txtKdBank
  QString sandi;         // txtSandiBank
  QString namaBank;      // txtNamaBank
  QString alamat;        // txtAlamat
  QString rekening;      // txtNoRekening
  QString atasNama;      // txtAtasNama
  QString saldoMigrasi;  // txtSaldoMigrasi
  QString status;        // txtKdStatus
};

// A stored product as the editor shows it: each text as its box shows it (amounts "#,##0"); a
// null text is a NULL column (the box keeps what it holds).
struct ProductRecord {
  ProductInput input;
  std::optional<bool> rencana;  // produk_type; none when NULL
  QString regDate, regAlias, updDate, updAlias;
};

// A stored inter-bank account as the editor shows it (the same rule for NULL columns).
struct AbaRecord {
  AbaInput input;
  QString saldoAktif;  // aba_saldo_efektif
  QString regAlias, regDate, updAlias, updDate;
};

class SetupService {
public:
  SetupService(DbConnection& conn, const Session& session) : conn_(conn), session_(session) {}

  // Savings products. The rates turn "," into "."; the name is stored trimmed. `kode` receives
  // the code of a new product.
  ServiceOutcome saveProduct(ProductInput in, QString* kode = nullptr);
  // Collectors: office + three digits per office.
  ServiceOutcome saveCollector(const CollectorInput& in, QString* kode = nullptr);
  ServiceOutcome deleteCollector(const QString& kode);
  // Self-service products: one two-digit sequence.
  ServiceOutcome saveSelfService(const SelfServiceInput& in, QString* kode = nullptr);
  // Inter-bank accounts: office + bank + three digits. Add mode ("tambah") inserts with status 1.
  ServiceOutcome saveAba(const QString& mode, const AbaInput& in, QString* kode = nullptr);

  // A stored product or inter-bank account; an empty optional when there is none of that code.
  Result<std::optional<ProductRecord>> loadProduct(const QString& kode);
  Result<std::optional<AbaRecord>> loadAba(const QString& kode);
  // The lists of the setup windows: collectors (code, office, name; by office and code),
  // self-service products (code, name, nominal, automatic, account, status, registration and
  // update), inter-bank accounts (code, office, bank, bank name, account, holder, status).
  Result<Rows> collectors();
  Result<Rows> selfServiceProducts();
  // One row of those lists by its key, as the list shows it and as it is now (an editor takes the
  // row it edits afresh, never the list's copy); nothing when it is gone.
  Result<std::optional<QStringList>> collector(const QString& kode);
  Result<std::optional<QStringList>> selfServiceProduct(const QString& kode);
  Result<Rows> abaAccounts();

  // The name of the holder of an account number (empty when no account has it).
  QString holderName(const QString& rekening);

private:
  DbConnection& conn_;
  const Session& session_;
};

// The refusal of a key whose sequence has no room left.
inline QString setupKeyFullText() { return QStringLiteral("Nomor urut sudah penuh!"); }
