#include "customers/CustomerPhoto.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "core/image/Jpeg.h"
#include "core/ui/Messages.h"

namespace CustomerPhoto {

namespace {
Chooser g_chooser;
}

void setChooser(Chooser chooser) { g_chooser = std::move(chooser); }

QString choosePicture(QWidget* parent) {
  if (g_chooser) return g_chooser(parent);
  return QFileDialog::getOpenFileName(parent, QString(), QString(), pictureFilter());
}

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

QString unreadableMessage() { return QStringLiteral("File yang dipilih bukan gambar yang dapat dibaca!"); }

QImage Streching(const QImage& picture, const QSize& area) {
  if (picture.isNull() || area.isEmpty()) return {};
  if (picture.size() == area) return picture;
  return picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QSize drawingArea(const QLabel* box) { return box ? box->contentsRect().size() : QSize(); }

void Streching(QLabel* box, const QImage& picture) {
  if (!box) return;
  const QImage fitted = Streching(picture, drawingArea(box));
  if (fitted.isNull()) {
    clearBox(box);
    return;
  }
  box->setPixmap(QPixmap::fromImage(fitted));
}

QImage boxImage(const QLabel* box) {
  if (!box) return {};
  const QPixmap p = box->pixmap();
  return p.isNull() ? QImage() : p.toImage();
}

void clearBox(QLabel* box) {
  if (box) box->setPixmap(QPixmap());
}

QImage loadFitted(const QString& path, const QSize& area, QString* error) {
  QImage out;
  if (!path.isEmpty() && !area.isEmpty()) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.canRead()) {
      // Decoding straight to the area keeps a camera-sized picture small in memory.
      reader.setScaledSize(area);
      out = reader.read();
      if (!out.isNull() && out.size() != area) out = Streching(out, area);
      // A stored picture keeps no transparency: the clear parts are shown as they are stored,
      // on white.
      if (out.hasAlphaChannel()) {
        QImage flat(out.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, out);
        out = flat;
      }
    }
  }
  if (out.isNull() && error) *error = unreadableMessage();
  return out;
}

QByteArray encodeJpeg(const QImage& image, int quality) {
  QByteArray bytes;
  // The encoder lays a transparent picture on white; dropping the alpha channel here first
  // would turn the clear parts black.
  if (image.isNull() || !EncodeJpg(image, quality, bytes).ok()) return {};
  return bytes;
}

QImage decode(const QByteArray& bytes) {
  if (bytes.isEmpty()) return {};
  return QImage::fromData(bytes);
}

bool TampilFoto(QLabel* box, const QString& customerId) { return TampilFoto(box, customerId, KoneksiUtama()); }

bool TampilFoto(QLabel* box, const QString& customerId, DbConnection& conn) {
  clearBox(box);
  const QImage picture = decode(storedPhoto(conn, customerId));
  if (picture.isNull()) return false;
  Streching(box, picture);
  return true;
}

QByteArray storedPhoto(DbConnection& conn, const QString& customerId, bool* failed) {
  DbRecordSource rs;
  const bool ok = rs.Open(QStringLiteral("SELECT foto_file FROM data_nasabah_foto WHERE foto_kode = ?"), conn,
                          {customerId});
  if (failed) *failed = !ok;
  if (!ok || rs.AtEnd()) return {};
  return rs.Value(QStringLiteral("foto_file")).toByteArray();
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
