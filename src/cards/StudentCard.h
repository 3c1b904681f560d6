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
  QImage foto;                      // null: no photograph

  // The holder as the account editor hands it, with the artwork of the holder's owner kind.
  static CardFace of(const CardHolderArg& holder);
};

namespace StudentCard {

// The card-picture folder: the setting, else the program's folder.
QString pictureFolder();
// The artwork of an owner kind "1".."6" read into memory; null for any other kind, or when the
// file is missing or unreadable.
QImage background(const QString& ownerKind);

ReportLayout rptKartuSantri(const CardFace& face);
ReportLayout rptKartu(const CardFace& face);
ReportLayout rptKartuSantri2(const CardFace& face);

}  // namespace StudentCard

// Prints a card of the holder the account editor hands it: "Pilih data!" without a customer,
// else the editor is shown the artwork and the layout opens in the preview window, from which
// the user prints. Registered under the layout's name; showing it runs the print and closes at
// once.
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
