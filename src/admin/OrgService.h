#pragma once
// The institution's own records: its offices (data_kantor_master), the institution record
// (set_lembaga) and the channels (set_channel).

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Result.h"
#include "core/ServiceOutcome.h"

class DbConnection;

struct OfficeInput {
  QString kode;  // drawn by the add ("01" to "99")
  QString nama, alamat, kota, telpon, fax, email;
  // The office as the editor read it (loadOffice()): an edit of an office another administrator
  // saved since is refused (AdminKeys::changedText()) and writes nothing. Null: not compared.
  QString version = {};
};

struct InstitutionInput {
  QString nama, alamat, kota, telpon, fax, email;
};

struct ChannelInput {
  QString kode;  // empty: the save adds under the next code
  QString nama;
  QString version = {};  // as OfficeInput::version (channel())
};

class OrgService {
public:
  explicit OrgService(DbConnection& conn);

  Result<std::optional<OfficeInput>> loadOffice(const QString& kode);
  // "tambah" draws the next two-digit code ("00" counts as 0; after "99" refused); any other
  // view updates the office of in.kode (its code never changes).
  ServiceOutcome saveOffice(const QString& view, OfficeInput& in);

  Result<InstitutionInput> loadInstitution();
  // The one row takes the texts as typed; an empty table gets its row.
  ServiceOutcome saveInstitution(const InstitutionInput& in);

  // "", code, name per channel.
  Result<QList<QStringList>> channels();
  // One channel as it is now; nothing when it is gone.
  Result<std::optional<ChannelInput>> channel(const QString& kode);
  ServiceOutcome saveChannel(ChannelInput& in);

private:
  DbConnection& conn_;
};
