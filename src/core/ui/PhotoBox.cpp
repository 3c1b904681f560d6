/*
 * A bordered QLabel subclass whose member calls delegate to static helpers that work on any label.
 * Stored bytes are decoded by Picture, fitted to the contents rectangle and set as the pixmap.
 * Customer photos are read by key from data_nasabah_foto.
 */
#include "core/ui/PhotoBox.h"

#include <QPixmap>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/image/Picture.h"

PhotoBox::PhotoBox(QWidget* parent, const QSize& outerSize) : QLabel(parent) {
  setFrameShape(QFrame::Box);
  setLineWidth(1);
  if (outerSize.isValid()) setFixedSize(outerSize);
}

QSize PhotoBox::drawingArea() const { return drawingArea(this); }
// The cast selects the static overload taking a label; without it, the call would resolve to this
// member overload again.
void PhotoBox::showPicture(const QImage& p) { showPicture(static_cast<QLabel*>(this), p); }
void PhotoBox::clearPicture() { clearPicture(this); }
QImage PhotoBox::picture() const { return picture(this); }

bool PhotoBox::showPicture(const QByteArray& bytes) {
  const QImage p = Picture::decode(bytes);
  showPicture(p);
  return !p.isNull();
}

bool PhotoBox::showCustomerPhoto(DbConnection& conn, const QString& nasabahId) {
  // Cleared first, so that a missing photo or a failed read never leaves the previous customer's
  // picture showing.
  clearPicture();
  return showPicture(loadCustomerPhoto(conn, nasabahId));
}

QSize PhotoBox::drawingArea(const QLabel* box) { return box ? box->contentsRect().size() : QSize(); }

void PhotoBox::showPicture(QLabel* box, const QImage& p) {
  if (!box) return;
  const QImage fitted = Picture::fit(p, drawingArea(box));
  if (fitted.isNull()) {
    clearPicture(box);
    return;
  }
  box->setPixmap(QPixmap::fromImage(fitted));
}

QImage PhotoBox::picture(const QLabel* box) {
  if (!box) return {};
  const QPixmap p = box->pixmap();
  return p.isNull() ? QImage() : p.toImage();
}

void PhotoBox::clearPicture(QLabel* box) {
  if (box) box->setPixmap(QPixmap());
}

QByteArray loadCustomerPhoto(DbConnection& conn, const QString& nasabahId, bool* failed) {
  DbRecordSource rs;
  const bool ok =
      rs.Open(QStringLiteral("SELECT foto_file FROM data_nasabah_foto WHERE foto_kode = ?"), conn, {nasabahId});
  // Only a failed Open sets *failed; a customer with no row returns empty bytes with *failed
  // false.
  if (failed) *failed = !ok;
  if (!ok || rs.AtEnd()) return {};
  return rs.Value(QStringLiteral("foto_file")).toByteArray();
}
