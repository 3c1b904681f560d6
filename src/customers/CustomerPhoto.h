#pragma once
// Storing the customer's photograph: one JPEG per customer in data_nasabah_foto. Showing it is
// core's (core/ui/PhotoBox.h: PhotoBox::showCustomerPhoto, loadCustomerPhoto); fitting, encoding
// and decoding pictures are core/image/Picture.h's.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class DbConnection;
class QLabel;
class QWidget;

namespace CustomerPhoto {

// Outer size of the editor's photograph box (border included), in pixels.
constexpr QSize kEditorBox{185, 241};
// The file dialog's filter for choosing a picture.
QString pictureFilter();

// Replaces the customer's photograph by the JPEG of `fitted` in one transaction (the old row is
// removed and the new one added, or nothing changes; a clash with another clerk's replacement runs
// again). false with the server's text in *error.
bool SimpanFoto(DbConnection& conn, const QString& customerId, const QImage& fitted, QString* error = nullptr);

// The read-only open-file dialog for a picture (core/ui/FileChooser.h); an empty name means the
// user cancelled.
QString choosePicture(QWidget* parent);

// The "Foto" button of a customer: lets the user choose a picture, fits it to the box, stores
// it and shows it. A cancelled choice, an unreadable file or a failed store change nothing (the
// last two with a warning). Returns whether a new photograph was stored.
bool chooseAndStore(QWidget* parent, QLabel* box, const QString& customerId, DbConnection& conn);

}  // namespace CustomerPhoto
