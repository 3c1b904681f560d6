#pragma once
// What the card screens share: cell texts as the server writes them, and reading the boxes of
// the window that opened a screen (the account editor stays open underneath its screens, which
// read its boxes by their names when they load).

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class DbRecordSource;
class ListView;
class QLabel;
class QWidget;

namespace Cards {

// The kinds of data the card screens announce when they save (see core/DataEvents.h).
namespace Kind {
inline const QString SpendingLimits = QStringLiteral("topup");
inline const QString WatchLists = QStringLiteral("monitor");
inline const QString WatchKinds = QStringLiteral("monitor_jenis");
inline const QString Sayyidat = QStringLiteral("madamat");
inline const QString Fingerprints = QStringLiteral("finger");
}  // namespace Kind

// A value as the server writes it: dates "yyyy-mm-dd", date-times "yyyy-mm-dd hh:mm:ss", times
// "hh:mm:ss", the rest as read; NULL gives "".
QString plain(const QVariant& v);
QString cell(const DbRecordSource& rs, const QString& column);
// "#,##0" of an amount column; NULL gives "".
QString amount(const DbRecordSource& rs, const QString& column);

// The text of the box (line edit, text edit, combo box or label) named `name` in the window
// `from` or in one of the windows above it; "" when none has such a box.
QString openerText(const QWidget* from, const QString& name);
// A property of the nearest window above `from` (itself included) that has it set.
QVariant openerProperty(const QWidget* from, const char* name);
// The picture box named `name` above `from` (nullptr when none).
QLabel* openerPicture(const QWidget* from, const QString& name);
QImage pictureOf(const QLabel* box);

// Replaces the list's rows; the first row is then the selected one.
void fill(ListView* list, std::vector<QStringList>&& rows);

// Decodes picture bytes in memory (a null image for empty or unreadable bytes) and shows them
// stretched over the whole box, proportions not kept; a null image empties the box.
QImage decodePicture(const QByteArray& bytes);
void showStretched(QLabel* box, const QImage& picture);

}  // namespace Cards
