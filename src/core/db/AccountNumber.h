#pragma once
// The account number of data_tabungan_master: office, ".1", product, "." and a five-digit
// sequence counted over every account of that office and product, whichever screen wrote it
// (01.101.00001 first); past 99999 the number grows wider. Savings and loan accounts share this
// one draw.

#include <QString>
#include <QVariantList>

#include "core/ServiceOutcome.h"
#include "core/db/KeyDraw.h"

class DbConnection;
class PostingEntry;

namespace AccountNumber {

QString prefixOf(const QString& kantor, const QString& produk);
// The next number of the office and product, drawn inside the caller's open transaction (the
// largest number under the prefix is locked until it commits). Failed leaves the server's error
// on the connection.
KeyDraw draw(DbConnection& conn, const QString& kantor, const QString& produk);

// Inserts a new account under the next number of the office and product: the draw and the
// insert in one transaction, run again from the draw when a concurrent writer took the number
// first. The statement's first placeholder takes the number and `values` the others, in their
// order. `drawn` receives the number once the insert is committed. With `entry` (PostingEntry.h)
// the insert carries its key, standing under the number (standsUnderText): a lost answer is looked
// up, and an entry whose key stood already inserts nothing and is Done with `earlier`, `drawn`
// receiving the number it stands under.
ServiceOutcome insertNew(DbConnection& conn, const QString& kantor, const QString& produk, const QString& sql,
                         const QVariantList& values, QString* drawn, PostingEntry* entry = nullptr);
// What an account's entry stands under: "No. Rekening " and the number.
QString standsUnderText(const QString& number);

}  // namespace AccountNumber
