/*
 * Looks up the chart-of-accounts name of the code in one line edit and shows it in another.
 */
#include "core/Lookups.h"

#include <QLineEdit>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"

bool TampilNamaPerkiraan(QLineEdit* codeBox, QLineEdit* nameBox) {
  if (!codeBox || !nameBox) return false;
  // Cleared first, so a failed read or an unknown code leaves the name box empty instead of
  // showing the previous name.
  nameBox->clear();
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT perk_nama FROM kode_perkiraan WHERE perk_kode = ? "), KoneksiUtama(),
               {codeBox->text()})) {
    qCWarning(lcDb) << "chart-of-accounts name lookup failed:" << rs.lastError();
    return false;
  }
  if (!rs.AtEnd()) nameBox->setText(rs.text(QStringLiteral("perk_nama")));
  rs.Close();
  return true;
}

QVariant CatatQuery(const QString& kind, QWidget* queryBox, const QString& servers) {
  Q_UNUSED(kind)
  Q_UNUSED(queryBox)
  Q_UNUSED(servers)
  return {};
}
