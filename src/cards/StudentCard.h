#pragma once
// The student card: a card-sized page with the artwork of the account's owner kind as its
// background, the holder's photograph, name and address and one line of numbers. Three layouts:
// rptKartuSantri (the one the account editor prints), rptKartu (landscape, account number) and
// rptKartuSantri2 (portrait, student number and birth line).
//
// The card prints what the account editor hands it (what it shows at that moment); nothing comes
// from the database.
// The artwork comes from the card-picture folder of the settings ("card1.jpg" .. "card6.jpg",
// one per owner kind "1" .. "6"), read into memory.

#include <QDialog>
#include <QImage>
#include <QString>

#include "core/main/ScreenArgs.h"
#include "core/report/ReportLayout.h"

struct CardFace {
  QString nama, alamat, vaBni, stambuk, noRekening, alt1;
  QString kecamatan, lahirTanggal;  // the editor's Kecamatan and LahirTanggal
  QImage background;                // null: no artwork
  QString backgroundError;          // the artwork's file is there but cannot be used
  QImage foto;                      // null: no photograph

  // The holder as the account editor hands it, with the artwork of the holder's owner kind.
  static CardFace of(const CardHolderArg& holder);
};

namespace StudentCard {

// The card-picture folder: the setting, else the program's folder.
QString pictureFolder();
// Bounds of an artwork file: its size on disk, checked before it is read, and its picture's
// size, checked before it is decoded.
constexpr qint64 kMaxBackgroundBytes = 20 * 1024 * 1024;
constexpr int kMaxBackgroundSide = 10000;
// The artwork of an owner kind "1".."6" read into memory; null for any other kind, or when the
// file is missing. A file that is there but is no whole picture within the bounds (empty, text,
// noise, a truncated JPEG, too large) gives a null image and, in *error, a message naming it.
QImage background(const QString& ownerKind, QString* error = nullptr);
// The message for an artwork file that cannot be used.
QString unreadableBackgroundText(const QString& path);

// What a card of this face would lack: the artwork of the owner kind, the photograph. Empty when
// nothing is missing, else the message that tells the clerk (nothing is printed then).
QString missingPictures(const CardFace& face, const QString& ownerKind);

ReportLayout rptKartuSantri(const CardFace& face);
ReportLayout rptKartu(const CardFace& face);
ReportLayout rptKartuSantri2(const CardFace& face);

}  // namespace StudentCard

// Prints a card of the holder the account editor hands it: "Pilih data!" without a customer,
// the missing pictures named when the artwork or the photograph is not there, else the editor is
// shown the artwork and the layout opens in the preview window, from which the user prints.
// Registered under the layout's name; showing it runs the print and closes at once.
class CardPrint : public QDialog {
  Q_OBJECT
public:
  enum class Layout { KartuSantri, Kartu, KartuSantri2 };
  CardPrint(QWidget* editor, Layout layout, CardHolderArg holder);
  // Runs the print; false when nothing was shown ("Pilih data!").
  bool run();
  void setVisible(bool visible) override;

private:
  QWidget* editor_;
  Layout layout_;
  CardHolderArg holder_;
  bool ran_ = false;
};
