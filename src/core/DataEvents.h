#pragma once
// Saves announce that a kind of data changed; lists listen and reload themselves. An editor
// never reaches into another window.

#include <QObject>
#include <QString>

class DataEvents : public QObject {
  Q_OBJECT
public:
  static DataEvents& instance();
  // Announces a change of `kind` (one of DataKind), for the record `key` ("" = many or unknown).
  static void announce(const QString& kind, const QString& key = {});

signals:
  void changed(const QString& kind, const QString& key);
};

// The kinds of data that lists show.
namespace DataKind {
inline const QString Customers = QStringLiteral("nasabah");
inline const QString Accounts = QStringLiteral("tabungan");
inline const QString Products = QStringLiteral("produk");
inline const QString InterBank = QStringLiteral("aba");
inline const QString Transactions = QStringLiteral("transaksi");
inline const QString Users = QStringLiteral("user");
inline const QString Settings = QStringLiteral("setting");
}  // namespace DataKind
