#pragma once
// The picture box of a student's photograph (and of a supporting document): a fixed-size box
// with a one-pixel border whose picture is stretched over its whole drawing area.
//
// Any screen that shows a student's photograph puts a PhotoBox where it wants it and calls
//   box->showCustomerPhoto(conn, nasabahId);
// (or showPicture() with bytes or a picture it already has). Reading the stored photograph is a
// plain read by key (loadCustomerPhoto); storing one belongs to the customers.

#include <QByteArray>
#include <QImage>
#include <QLabel>
#include <QSize>
#include <QString>

class DbConnection;

class PhotoBox : public QLabel {
public:
  // The outer size includes the border.
  explicit PhotoBox(QWidget* parent = nullptr, const QSize& outerSize = {});

  // The area a picture is stretched over (inside the border).
  QSize drawingArea() const;
  // Shows the picture stretched over the drawing area; a null picture empties the box.
  void showPicture(const QImage& picture);
  // Shows stored picture bytes (JPEG); empty or unreadable bytes empty the box. Returns whether a
  // picture is shown.
  bool showPicture(const QByteArray& bytes);
  // Shows the customer's stored photograph; a customer without one, or a failed read, leave the
  // box empty. Returns whether a picture is shown.
  bool showCustomerPhoto(DbConnection& conn, const QString& nasabahId);
  void clearPicture();
  // What the box shows (the fitted picture); null when it is empty.
  QImage picture() const;

  // The same for any label used as a picture box.
  static QSize drawingArea(const QLabel* box);
  static void showPicture(QLabel* box, const QImage& picture);
  static QImage picture(const QLabel* box);
  static void clearPicture(QLabel* box);
};

// The stored bytes of a customer's photograph (data_nasabah_foto); empty when there is none.
// *failed tells a failed read from a customer without a photograph.
QByteArray loadCustomerPhoto(DbConnection& conn, const QString& nasabahId, bool* failed = nullptr);
