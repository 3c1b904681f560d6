#include "customers/CustomerPhoto.h"

#include <QLabel>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/image/Picture.h"
#include "core/ui/FileChooser.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/Messages.h"

namespace CustomerPhoto {

QString choosePicture(QWidget* parent) { return FileChooser::openFile(parent, pictureFilter()); }

bool chooseAndStore(QWidget* parent, QLabel* box, const QString& customerId, DbConnection& conn) {
  const QString path = choosePicture(parent);
  if (path.isEmpty()) return false;  // cancelled
  QString error;
  const QImage fitted = loadFitted(path, drawingArea(box), &error);
  if (fitted.isNull()) {
    Messages::warning(error, parent);
    return false;
  }
  if (!SimpanFoto(conn, customerId, fitted, &error)) {
    Messages::dbError(error, parent);
    return false;
  }
  Streching(box, fitted);
  return true;
}

QString pictureFilter() {
  return QStringLiteral("(*.bmp; *.gif; *.jpg; *.jpeg) (*.bmp *.gif *.jpg *.jpeg *.BMP *.GIF *.JPG *.JPEG);;"
                        "All Files (*.*) (*)");
}

QString unreadableMessage() { return Picture::unreadableMessage(); }

QImage Streching(const QImage& picture, const QSize& area) { return Picture::fit(picture, area); }
QSize drawingArea(const QLabel* box) { return PhotoBox::drawingArea(box); }
void Streching(QLabel* box, const QImage& picture) { PhotoBox::showPicture(box, picture); }
QImage boxImage(const QLabel* box) { return PhotoBox::picture(box); }
void clearBox(QLabel* box) { PhotoBox::clearPicture(box); }
QImage loadFitted(const QString& path, const QSize& area, QString* error) { return Picture::loadFitted(path, area, error); }
QByteArray encodeJpeg(const QImage& image, int quality) { return Picture::encodeJpeg(image, quality); }
QImage decode(const QByteArray& bytes) { return Picture::decode(bytes); }

bool TampilFoto(QLabel* box, const QString& customerId) { return TampilFoto(box, customerId, KoneksiUtama()); }

bool TampilFoto(QLabel* box, const QString& customerId, DbConnection& conn) {
  clearBox(box);
  const QImage picture = decode(storedPhoto(conn, customerId));
  if (picture.isNull()) return false;
  Streching(box, picture);
  return true;
}

QByteArray storedPhoto(DbConnection& conn, const QString& customerId, bool* failed) {
  return loadCustomerPhoto(conn, customerId, failed);
}

bool SimpanFoto(DbConnection& conn, const QString& customerId, const QImage& fitted, QString* error) {
  const QByteArray jpeg = encodeJpeg(fitted);
  if (jpeg.isEmpty()) {
    if (error) *error = unreadableMessage();
    return false;
  }
  // Two clerks replacing the same photograph at once can deadlock on the empty key range;
  // the loser simply runs again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    DbTransaction tx(conn);
    if (!tx.ok()) break;
    if (conn.Execute(QStringLiteral("DELETE FROM data_nasabah_foto WHERE foto_kode = ?"), {customerId}) &&
        conn.Execute(QStringLiteral("INSERT INTO data_nasabah_foto (foto_kode, foto_file) VALUES (?, ?)"),
                     {customerId, jpeg}) &&
        tx.commit())
      return true;
    tx.rollback();
    if (conn.lastErrorNumber() != DbErr::Deadlock && conn.lastErrorNumber() != DbErr::DuplicateKey) break;
  }
  if (error) *error = conn.lastError();
  return false;
}

}  // namespace CustomerPhoto
