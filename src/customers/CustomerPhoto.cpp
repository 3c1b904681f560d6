/*
 * Lets a clerk pick a picture file, fits it to the photograph box, stores it as the customer's
 * single JPEG and then shows it. chooseAndStore runs these steps in that order and stops at the
 * first that fails, so the box changes only after the database accepted the picture. SimpanFoto
 * replaces the row by a delete and an insert inside one transaction that runs again on a duplicate
 * key.
 */
#include "customers/CustomerPhoto.h"

#include <QLabel>

#include "core/db/DbConnection.h"
#include "core/db/DbRetry.h"
#include "core/image/Picture.h"
#include "core/ui/FileChooser.h"
#include "core/ui/Messages.h"
#include "core/ui/PhotoBox.h"

namespace CustomerPhoto {

QString choosePicture(QWidget* parent) { return FileChooser::openFile(parent, pictureFilter()); }

bool chooseAndStore(QWidget* parent, QLabel* box, const QString& customerId, DbConnection& conn) {
  const QString path = choosePicture(parent);
  if (path.isEmpty()) return false;  // cancelled
  QString error;
  // The picture is fitted to the box's drawing area before encoding, so the stored JPEG has the
  // size shown.
  const QImage fitted = Picture::loadFitted(path, PhotoBox::drawingArea(box), &error);
  if (fitted.isNull()) {
    Messages::warning(error, parent);
    return false;
  }
  if (!SimpanFoto(conn, customerId, fitted, &error)) {
    Messages::dbError(error, parent);
    return false;
  }
  PhotoBox::showPicture(box, fitted);
  return true;
}

QString pictureFilter() {
  return QStringLiteral(
      "(*.bmp; *.gif; *.jpg; *.jpeg) (*.bmp *.gif *.jpg *.jpeg *.BMP *.GIF *.JPG *.JPEG);;"
      "All Files (*.*) (*)");
}

bool SimpanFoto(DbConnection& conn, const QString& customerId, const QImage& fitted, QString* error) {
  const QByteArray jpeg = Picture::encodeJpeg(fitted);
  // An empty encoding means the image could not be written as JPEG; nothing is sent to the server.
  if (jpeg.isEmpty()) {
    if (error) *error = Picture::unreadableMessage();
    return false;
  }
  // Two clerks replacing the same photograph at once can clash on the empty key range.
  TxOptions retry;
  retry.retryOnDuplicateKey = true;
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        // Delete then insert also covers a customer with no photograph yet; either statement
        // failing returns a server error, so the pair never commits half done.
        if (!conn.Execute(QStringLiteral("DELETE FROM data_nasabah_foto WHERE foto_kode = ?"), {customerId}) ||
            !conn.Execute(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES (?, ?)"),
                          {customerId, jpeg}))
          return ServiceOutcome::serverError(conn.lastError());
        return {};
      },
      retry);
  // error is optional; the outcome alone decides the result.
  if (!o.ok() && error) *error = o.message;
  return o.ok();
}

}  // namespace CustomerPhoto
