#pragma once
// What the card screens share: the kinds of data they announce and pictures.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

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

// Decodes picture bytes in memory (a null image for empty or unreadable bytes) and shows them
// stretched over the whole box, proportions not kept; a null image empties the box.
QImage decodePicture(const QByteArray& bytes);
void showStretched(QLabel* box, const QImage& picture);

}  // namespace Cards
