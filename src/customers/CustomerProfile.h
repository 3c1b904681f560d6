#pragma once
// The customer profile's list: every account of one customer, computed by the server procedure
// DoNasabahProfil into the connection's own work table temp_nasabah_profil.

#include <QString>
#include <QStringList>
#include <vector>

class DbConnection;

class CustomerProfile {
public:
  explicit CustomerProfile(DbConnection& conn) : conn_(conn) {}

  // Rows of cells 0..7 as the profile lists them (cell 0 empty): id, kind, account number,
  // product, opening date, balance ("#,##0"), status. false when the call or the read failed
  // (lastError()); rows is then empty.
  bool load(const QString& customerId, std::vector<QStringList>& rows);
  QString lastError() const { return error_; }

private:
  DbConnection& conn_;
  QString error_;
};
