#pragma once
// What one screen hands another when it opens it: values, never widgets. A screen is opened in
// a mode (`view`), on the list row it was opened from, and with at most one value struct. The
// structs that screens of different subsystems hand each other are declared here; a form that
// takes one names it as `Arg` and keeps it in its member `arg` (see ScreenForms.h).

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>

struct ScreenArgs {
  QString view;     // the mode the screen opens in ("" when the opener sets none)
  QStringList row;  // the opener's selected list row: cell 0 empty, then cells 1..n
  std::any value;   // one of the structs below, or nothing

  template <class T>
  static ScreenArgs with(T value, QString view = {}) {
    ScreenArgs a;
    a.view = std::move(view);
    a.value = std::move(value);
    return a;
  }
};

// The customer a screen is about.
struct CustomerArg {
  QString nasabahId;
};

// The account a screen is about, as its opener shows it.
struct AccountArg {
  AccountArg(QString rekening = {}, QString nama = {}, QString kelas = {}, QDate awal = {}, QDate akhir = {})
      : rekening(std::move(rekening)), nama(std::move(nama)), kelas(std::move(kelas)), awal(awal), akhir(akhir) {}
  QString rekening;  // account number
  QString nama;      // holder's name
  QString kelas;     // holder's class
  QDate awal;        // the first day of a dated screen's range; null: the screen's own default
  QDate akhir;       // its last day; null: the screen's own default
};

// The holder of an account as the account editor shows it at that moment, for the card prints.
struct CardHolderArg {
  QString nama, alamat, vaBni, stambuk, noRekening, alt1;
  QString kdPemilik;                // the owner kind, which chooses the card's artwork
  QString kecamatan, lahirTanggal;  // from the editor's last load
  QImage foto;                      // null: no photograph
  // Shows the artwork being printed in the editor's own card box (a null image empties it).
  std::function<void(const QImage&)> showArtwork;
};
