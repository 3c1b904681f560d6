#pragma once
// Storing the customer's photograph: one JPEG per customer in data_nasabah_foto. Showing it is
// core's (core/ui/PhotoBox.h: PhotoBox::showCustomerPhoto, loadCustomerPhoto; the fitting is in
// core/image/Picture.h); the names below keep the customer screens' own words for those.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

#include "core/image/Picture.h"

class DbConnection;
class QLabel;
class QWidget;

namespace CustomerPhoto {

// The JPEG quality of every stored photograph and document.
constexpr int kJpegQuality = Picture::kJpegQuality;
// Outer size of the editor's photograph box (border included), in pixels.
constexpr QSize kEditorBox{185, 241};
// The file dialog's filter for choosing a picture.
QString pictureFilter();

// A picture stretched over an area: the whole picture fills the whole area, proportions follow
// the area, nothing is cropped.
QImage Streching(const QImage& picture, const QSize& area);
// The drawing area of a picture box (inside its border).
QSize drawingArea(const QLabel* box);
// Shows the picture stretched over the box's drawing area; a null picture empties the box.
void Streching(QLabel* box, const QImage& picture);
// What the box shows (the fitted picture); null when the box is empty.
QImage boxImage(const QLabel* box);
void clearBox(QLabel* box);

// Reads a picture file straight to the size of an area (stretched as Streching does). Large
// files are decoded at reduced size. A file that is not a readable picture gives a null image
// and a message in *error.
QImage loadFitted(const QString& path, const QSize& area, QString* error = nullptr);
// The message for a file that is not a readable picture.
QString unreadableMessage();

// JPEG bytes of an image at the given quality; empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality = kJpegQuality);
QImage decode(const QByteArray& bytes);

// Shows the customer's stored photograph in the box, stretched; a customer without a photograph,
// an empty or unreadable row, or a failed read leave the box empty. Returns whether a picture is
// shown. The one-argument connection form uses the main connection.
bool TampilFoto(QLabel* box, const QString& customerId);
bool TampilFoto(QLabel* box, const QString& customerId, DbConnection& conn);

// Replaces the customer's photograph by the JPEG of `fitted` in one transaction (the old row is
// removed and the new one added, or nothing changes). false with the server's text in *error.
bool SimpanFoto(DbConnection& conn, const QString& customerId, const QImage& fitted, QString* error = nullptr);
// The stored bytes of the customer's photograph (empty when none).
QByteArray storedPhoto(DbConnection& conn, const QString& customerId, bool* failed = nullptr);

// The read-only open-file dialog for a picture (core/ui/FileChooser.h); an empty name means the
// user cancelled.
QString choosePicture(QWidget* parent);

// The "Foto" button of a customer: lets the user choose a picture, fits it to the box, stores
// it and shows it. A cancelled choice, an unreadable file or a failed store change nothing (the
// last two with a warning). Returns whether a new photograph was stored.
bool chooseAndStore(QWidget* parent, QLabel* box, const QString& customerId, DbConnection& conn);

}  // namespace CustomerPhoto
