#pragma once
// Collective transactions: one kind and one amount posted to many savings accounts. Each ticked
// row is one unit in its own database transaction (its legs and its balance recompute), tested
// against the account's current balance inside that transaction; a failed unit is marked and the
// run goes on. A transfer's target account is recomputed once at the end of the run.

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Money.h"
#include "core/ServiceOutcome.h"

class DbConnection;

// Columns of the collective list.
namespace KolektifCol {
enum { V = 0, Rekening, Kantor, Alternatif, Nama, Alamat, Produk, Status, Saldo, Kelas, TransID, Masuk, Keluar, Hasil };
}

struct KolektifInput {
  QString kode;         // "01", "02", "14", or what was typed
  QString target;       // transfer target account
  QString masukText;    // the amount boxes as shown
  QString keluarText;
  QDate tanggal;        // the day the form was opened
  QString alias;
};

struct KolektifResult {
  QString transId;      // the id shown (a transfer: its credit leg)
  QString masuk = QStringLiteral("0");
  QString keluar = QStringLiteral("0");
  QString hasil;        // "VALIDASI" or "GAGAL"
  QString error;        // a failed statement's message
};

class CollectiveRun {
public:
  explicit CollectiveRun(DbConnection& conn) : conn_(conn) {}

  // The active accounts of an owner kind ("" = every kind) and class ("" = every class).
  bool load(const QString& pemilik, const QString& kelas, std::vector<QStringList>& rows);

  // The checks before the question, in order.
  ServiceOutcome check(const KolektifInput& in, int listRows);

  // Posts one row. Rows whose code is none of 01, 02, 14 are passed over (empty hasil).
  KolektifResult postRow(const KolektifInput& in, const QString& rekening, const QString& nama);

  // The stored balance of the transfer target after a run.
  bool recomputeTarget(const QString& target);

  // Recompute the target after every transferred row instead of once per run (for comparison).
  bool recomputeTargetPerRow = false;

  QString lastError() const { return lastError_; }

private:
  DbConnection& conn_;
  QString lastError_;
};
