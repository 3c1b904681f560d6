/*
 * Builds the printed student card from three parts: the owner kind's artwork read from the
 * card-picture folder under size bounds, a face assembled from what the account editor hands over,
 * and three report layouts that place the pictures and labels and fill them when the report
 * starts. CardPrint joins these parts. On its first showing it checks that a holder was chosen,
 * that the artwork is usable and that the artwork and photograph are both present. It then hands
 * the artwork back to the editor, picks the layout, opens the report preview and closes itself.
 * The cardPage helper takes the card's size in twips.
 */
#include "cards/StudentCard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QTimer>

#include "cards/CardCommon.h"
#include "core/AppPaths.h"
#include "core/AppSettings.h"
#include "core/TextParse.h"
#include "core/image/Picture.h"
#include "core/report/Report.h"
#include "core/ui/Messages.h"

Q_LOGGING_CATEGORY(lcCard, "olvenix.cards")

CardFace CardFace::of(const CardHolderArg& h) {
  CardFace f;
  f.nama = h.nama;
  f.alamat = h.alamat;
  f.vaBni = h.vaBni;
  f.stambuk = h.stambuk;
  f.noRekening = h.noRekening;
  f.alt1 = h.alt1;
  f.kecamatan = h.kecamatan;
  f.lahirTanggal = h.lahirTanggal;
  f.foto = h.foto;
  // background fills backgroundError only for a file that is there but cannot be used; a kind
  // outside the six or a missing file leaves it empty and gives a null image.
  f.background = StudentCard::background(h.kdPemilik, &f.backgroundError);
  return f;
}

namespace StudentCard {

QString pictureFolder() {
  // An empty setting falls back to the program's folder.
  const QString s = AppSettings::current().cardPictureFolder;
  return s.isEmpty() ? AppPaths::programDir() : s;
}

QString unreadableBackgroundText(const QString& path) {
  return QStringLiteral("Gambar kartu tidak dapat dibaca!\n") + QDir::toNativeSeparators(path);
}

QImage background(const QString& ownerKind, QString* error) {
  static const QStringList kinds = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
  // Any other owner kind gets no artwork and no error, so run passes it on to missingPictures
  // rather than stopping on it.
  if (!kinds.contains(ownerKind)) return {};
  const QString path = QDir(pictureFolder()).filePath(QStringLiteral("card%1.jpg").arg(ownerKind));
  QFile f(path);
  // A missing file is only logged and *error stays untouched, so the caller sees absent artwork
  // rather than broken artwork.
  if (!f.open(QIODevice::ReadOnly)) {
    qCWarning(lcCard) << "card picture missing:" << path;
    return {};
  }
  // refuse logs the reason, fills *error when the caller asked for it, and returns the null image
  // that every later check gives back.
  auto refuse = [&](const char* why) {
    qCWarning(lcCard) << "card picture refused:" << path << why;
    if (error) *error = unreadableBackgroundText(path);
    return QImage();
  };
  // The size on disk first: nothing of a file beyond the bound is read into memory.
  if (f.size() <= 0) return refuse("empty");
  if (f.size() > kMaxBackgroundBytes) return refuse("too large a file");
  // The read is capped at the bound as well, so even a file that grew after the size check gives
  // at most kMaxBackgroundBytes.
  QByteArray bytes = f.read(kMaxBackgroundBytes);
  if (!Picture::isComplete(bytes)) return refuse("not a whole picture");
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The reader sits on a buffer with no file name, so the format comes from the bytes and not from
  // the .jpg name.
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return refuse("not a picture");
  // The picture's size from its header, before anything is decoded.
  const QSize side = reader.size();
  // For example, a header saying 12000 by 800 is refused here before read() decodes anything, and
  // so is a size the reader cannot tell.
  if (!side.isValid() || side.width() > kMaxBackgroundSide || side.height() > kMaxBackgroundSide)
    return refuse("too large a picture");
  QImage img = reader.read();
  if (img.isNull()) return refuse("does not decode");
  return img;
}

QString missingPictures(const CardFace& face, const QString& ownerKind) {
  QStringList lines;
  // A null background covers both a kind outside the six and a missing file; run has already
  // stopped earlier on a file that is there but broken.
  if (face.background.isNull())
    lines << QStringLiteral("Gambar kartu %1 tidak ditemukan atau tidak dapat dibaca di folder:\n%2")
                 .arg(QStringLiteral("card%1.jpg").arg(ownerKind), QDir::toNativeSeparators(pictureFolder()));
  if (face.foto.isNull()) lines << QStringLiteral("Foto santri belum ada.");
  // An empty result is the signal to run that the card may be printed.
  if (lines.isEmpty()) return {};
  return lines.join(QLatin1Char('\n')) + QStringLiteral("\nKartu tidak dicetak.");
}

namespace {

ReportLayout cardPage(int widthTwips, int heightTwips, QPageLayout::Orientation o) {
  ReportLayout l;
  l.caption = QStringLiteral("Cetak Kartu Dizurizo");
  // For landscape the width and height are handed over swapped, so rptKartu's 4830 by 3081 card
  // reaches customSize as 3081 by 4830 with landscape orientation.
  l.page.size = ReportPage::customSize(o == QPageLayout::Landscape ? heightTwips : widthTwips,
                                       o == QPageLayout::Landscape ? widthTwips : heightTwips);
  l.page.orientation = o;
  l.page.setMargins(0, 0, 0, 0);
  // The whole card is a single page-header band as tall as the card.
  l.pageHeader.height = heightTwips;
  return l;
}

ReportItem& label(ReportBand& b, const char* name, int x, int y, int w, int h, const QString& design, double pt) {
  ReportItem& it = b.addLabel(QLatin1String(name), x, y, w, h, design, ReportFont::of(pt));
  it.wordWrap = true;
  return it;
}

QString lahirText(const QString& text) {
  const QDateTime dt = NilaiTanggalWaktu(text);
  // Text that NilaiTanggalWaktu cannot read as a date and time is printed as it stands; a readable
  // value prints as day/month/year, e.g. 05/03/2010.
  return dt.isValid() ? dt.date().toString(QStringLiteral("dd/MM/yyyy")) : text;
}

}  // namespace

ReportLayout rptKartuSantri(const CardFace& face) {
  ReportLayout l = cardPage(4815, 3060, QPageLayout::Portrait);
  ReportBand& b = l.pageHeader;
  b.addPicture(QStringLiteral("imgBackground"), 0, 0, 4867, 3081, {}, {}, PictureSizing::Stretch);
  b.addPicture(QStringLiteral("imgFoto"), 283, 1200, 1276, 1559, {}, {}, PictureSizing::Stretch);
  label(b, "lblNama", 1701, 1180, 2976, 283, QStringLiteral("Nama Santri"), 8.5);
  label(b, "lblRekening", 1701, 1375, 2976, 284, QStringLiteral("No. Rekening"), 8.5);
  label(b, "lblAlamat", 1701, 1590, 2976, 567, QStringLiteral("Alamat"), 8.5);
  // The lambda captures the face by value, so the layout carries its own copy of the texts and
  // pictures when onReportStart runs later.
  l.onReportStart = [face](ReportLayout& r) {
    ReportBand& h = r.pageHeader;
    h.item(QStringLiteral("imgBackground")).picture = face.background;
    h.setText(QStringLiteral("lblNama"), face.nama);
    // This layout's number line joins vaBni and stambuk with " / "; rptKartu uses noRekening and
    // alt1 instead.
    h.setText(QStringLiteral("lblRekening"), face.vaBni + QStringLiteral(" / ") + face.stambuk);
    h.setText(QStringLiteral("lblAlamat"), face.alamat);
    h.item(QStringLiteral("imgFoto")).picture = face.foto;
  };
  return l;
}

ReportLayout rptKartu(const CardFace& face) {
  ReportLayout l = cardPage(4830, 3081, QPageLayout::Landscape);
  ReportBand& b = l.pageHeader;
  b.addPicture(QStringLiteral("imgBackground"), 0, 0, 4867, 3081, {}, {}, PictureSizing::Stretch);
  b.addPicture(QStringLiteral("imgFoto"), 3402, 1276, 1275, 1559, {}, {}, PictureSizing::Stretch);
  label(b, "lblNama", 285, 1560, 3000, 285, QStringLiteral("Nama Santri"), 8.5);
  label(b, "lblRekening", 283, 1800, 2552, 283, QStringLiteral("No. Rekening"), 8.5);
  label(b, "lblAlamat", 283, 2000, 2552, 709, QStringLiteral("Alamat Lengkap"), 8.5);
  l.onReportStart = [face](ReportLayout& r) {
    ReportBand& h = r.pageHeader;
    h.item(QStringLiteral("imgBackground")).picture = face.background;
    h.setText(QStringLiteral("lblNama"), face.nama);
    h.setText(QStringLiteral("lblRekening"), face.noRekening + QStringLiteral(" / ") + face.alt1);
    h.setText(QStringLiteral("lblAlamat"), face.alamat);
    h.item(QStringLiteral("imgFoto")).picture = face.foto;
  };
  return l;
}

ReportLayout rptKartuSantri2(const CardFace& face) {
  ReportLayout l = cardPage(3075, 4845, QPageLayout::Portrait);
  ReportBand& b = l.pageHeader;
  b.addPicture(QStringLiteral("imgBackground"), 0, 0, 3081, 4867, {}, {}, PictureSizing::Stretch);
  b.addPicture(QStringLiteral("imgFoto"), 850, 1559, 1843, 2410, {}, {}, PictureSizing::Stretch);
  // align is set on the item reference that label returns, which centres each line across the
  // portrait card.
  label(b, "lblStambuk", 992, 3685, 1559, 284, QStringLiteral("STAMBUK"), 11).align = Qt::AlignHCenter;
  label(b, "lblNama", 142, 4252, 2834, 283, QStringLiteral("Nama Santri"), 11.5).align = Qt::AlignHCenter;
  label(b, "lblTTL", 142, 4535, 2834, 284, QStringLiteral("Kec, Tanggal Lahir"), 10).align = Qt::AlignHCenter;
  l.onReportStart = [face](ReportLayout& r) {
    ReportBand& h = r.pageHeader;
    h.item(QStringLiteral("imgBackground")).picture = face.background;
    h.setText(QStringLiteral("lblNama"), face.nama);
    // For example, a kecamatan "X" and a readable birth date give "X, 05/03/2010".
    h.setText(QStringLiteral("lblTTL"), face.kecamatan + QStringLiteral(", ") + lahirText(face.lahirTanggal));
    h.setText(QStringLiteral("lblStambuk"), face.alt1);
    h.item(QStringLiteral("imgFoto")).picture = face.foto;
  };
  return l;
}

}  // namespace StudentCard

CardPrint::CardPrint(QWidget* editor, Layout layout, CardHolderArg holder)
    : QDialog(editor), editor_(editor), layout_(layout), holder_(std::move(holder)) {
  setObjectName(QStringLiteral("CardPrint"));
  // Fully transparent and 1 by 1: the dialog itself is never seen, and the preview is the visible
  // window.
  setWindowOpacity(0);
  resize(1, 1);
}

bool CardPrint::run() {
  // ran_ is set before any early return, so setVisible runs the print only once, even when a
  // warning is shown.
  ran_ = true;
  // An empty name stands for no customer chosen.
  if (holder_.nama.isEmpty()) {
    Messages::warning(QStringLiteral("Pilih data!"), editor_);
    return false;
  }
  const CardFace face = CardFace::of(holder_);
  // Broken artwork stops the print before showArtwork is called, so the editor's card box is left
  // alone for a file that cannot be used; showArtwork is called only when it is set, and gets a
  // null image for kinds outside the six.
  if (!face.backgroundError.isEmpty()) {
    Messages::warning(face.backgroundError, editor_);  // a card is not printed on broken artwork
    return false;
  }
  // The editor's card box shows the artwork being printed (empty outside the six kinds).
  if (holder_.showArtwork) holder_.showArtwork(face.background);
  // A card without its artwork or without the holder's photograph would come out blank: the
  // clerk is told what is missing and nothing is printed.
  const QString missing = StudentCard::missingPictures(face, holder_.kdPemilik);
  if (!missing.isEmpty()) {
    Messages::warning(missing, editor_);
    return false;
  }
  // Any layout other than Kartu and KartuSantri2 falls through to rptKartuSantri.
  ReportLayout l = layout_ == Layout::Kartu          ? StudentCard::rptKartu(face)
                   : layout_ == Layout::KartuSantri2 ? StudentCard::rptKartuSantri2(face)
                                                     : StudentCard::rptKartuSantri(face);
  Report::show(l, nullptr, ReportOutput::Preview, editor_);
  return true;
}

void CardPrint::setVisible(bool visible) {
  if (visible && !ran_) {
    // Shown modally by its opener: the preview is the window; this one closes right after it.
    run();
    QDialog::setVisible(true);
    // The zero-delay single shot fires once the opener's modal loop is running, so the dialog
    // accepts and closes right after the print, whatever run returned.
    QTimer::singleShot(0, this, &QDialog::accept);
    return;
  }
  // Hiding, and any showing after the first, go through unchanged.
  QDialog::setVisible(visible);
}
