#pragma once
// Boxes that take at most what their column holds, counted in characters.
//
// QLineEdit::setMaxLength counts UTF-16 units and cuts a 4-byte character (an emoji) in half,
// which the server then stores as "?". A limited box counts characters instead: typing or
// pasting beyond the limit keeps the first characters that fit, never half of one. A longer
// text put into the box by the program (a stored value written by an import) is shown and kept
// whole; the clerk may shorten it but not lengthen it.
//
// An editor limits its boxes from the columns they are saved into:
//   BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_nasabah_master"),
//                           {{txtAlt1, "nasabah_alt1"}, {txtNamaLengkap, "nasabah_nama_lengkap"}});
// The column lengths are read from the server's catalogue once per table and kept.

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>

class DbConnection;
class QLineEdit;

namespace BoxLength {

// Characters (Unicode code points) of a text.
int characters(const QString& text);
// The first `limit` characters of a text (a surrogate pair is never split).
QString firstCharacters(const QString& text, int limit);

// Limits a box to `limit` characters (0 or less: no limit).
void limit(QLineEdit* box, int limit);
// The box's limit in characters; 0 when it has none.
int limitOf(const QLineEdit* box);

// The character lengths of a table's text columns (column name -> length), read once; an empty
// map when the read failed (the boxes then stay unlimited and the server's refusal is shown).
QHash<QString, int> columnLengths(DbConnection& conn, const QString& table);
// Limits each box to the length of its column.
void fitToColumns(DbConnection& conn, const QString& table,
                  std::initializer_list<std::pair<QLineEdit*, const char*>> boxes);

}  // namespace BoxLength
