/*
 * Copies application parameters from set_app into the session by matching each row's app_case
 * against a fixed table of names, each tied to a Session string member.
 */
#include "core/Parameters.h"

#include <utility>

#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

bool LoadParameter(DbConnection& conn, Session& ses) {
  // Pointers to members let one loop assign any listed parameter: ses.*member writes the field
  // paired with the matched name.
  const std::pair<const char*, QString Session::*> keys[] = {
      {"Version", &Session::xVersiServer},
      {"Kantor", &Session::xNamaKantor},
      {"Alamat", &Session::xAlamatKantor},
      {"TanggalMigrasi", &Session::xTanggalMigrasi},
      {"VaPenampungan", &Session::xVaPenampungan},
      {"VaBiayaAdmin", &Session::xVaBiayaAdmin},
      {"VaPrefix", &Session::xVaPrefix},
      {"RekSumber", &Session::xRekSumber},
      {"RekSekolah", &Session::xRekSekolah},
      {"RekMakan", &Session::xRekMakan},
      {"RekCashout", &Session::xRekCashout},
      {"RekPanitiaPSB", &Session::xRekPanitiaPSB},
      {"RekPanitiaPSBNama", &Session::xRekPanitiaPSBNama},
  };
  DbRecordSource rs;
  // On failure the session is left untouched, since nothing has been assigned yet.
  if (!rs.Open(QStringLiteral("SELECT * FROM set_app"), conn)) return false;
  while (!rs.AtEnd()) {
    const QString key = rs.text(QStringLiteral("app_case"));
    for (const auto& [name, member] : keys) {
      if (key == QLatin1String(name)) ses.*member = rs.text(QStringLiteral("app_text"));
    }
    rs.MoveNext();
  }
  rs.Close();
  return true;
}

bool LoadParameter() { return LoadParameter(KoneksiUtama(), session()); }
