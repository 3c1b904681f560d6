#include "core/db/AccountNumber.h"

namespace AccountNumber {

QString prefixOf(const QString& kantor, const QString& produk) {
  return kantor + QStringLiteral(".1") + produk + QLatin1Char('.');
}

KeyDraw draw(DbConnection& conn, const QString& kantor, const QString& produk) {
  return drawKey(conn, KeyDrawSpec{QStringLiteral("data_tabungan_master"), QStringLiteral("tab_rekening"),
                                   prefixOf(kantor, produk), 5, true});
}

}  // namespace AccountNumber
