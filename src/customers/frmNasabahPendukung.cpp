/*
 * Shows one customer's supporting documents one at a time. The position P (xFotoKe) and the count
 * N (xJumlahFoto) are kept in members and mirrored in the "Foto Ke" and "Jumlah Foto" boxes.
 * Form_Load reads N and shows document 1, and the arrow buttons move P by one and fetch that
 * document through CustomerDocuments on the main connection. A one-second timer sets the arrows'
 * enabled state from P and N. Adding and deleting write through CustomerDocuments and then
 * recount, and a delete attempt also closes the window.
 */
#include "customers/frmNasabahPendukung.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/db/Koneksi.h"
#include "core/image/Picture.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"
#include "core/ui/PhotoBox.h"
#include "customers/CustomerPhoto.h"
#include "customers/rptFilePendukung.h"

namespace {
// Shared by every instance of the window; while it is empty, Cetak opens the report preview.
frmNasabahPendukung::ReportRunner g_reportRunner;
}

void frmNasabahPendukung::setReportRunner(ReportRunner r) { g_reportRunner = std::move(r); }

frmNasabahPendukung::frmNasabahPendukung(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmNasabahPendukung"));
  fixedDialog(this);
  setWindowTitle(QString());  // the window has no caption

  lblJudul = titleLabel(this, QStringLiteral("UPLOAD FILE PENDUKUNG"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk upload file pendukung"));
  txtKode = lockedBox(this, "txtKode");
  txtJumlahFoto = lockedBox(this, "txtJumlahFoto");
  txtJumlahFoto->setText(QStringLiteral("0"));
  txtFotoKe = lockedBox(this, "txtFotoKe");
  txtFotoKe->setText(QStringLiteral("0"));
  lblIdFoto = label(this, "lblIdFoto", QString());
  QFont small = lblIdFoto->font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  lblIdFoto->setFont(small);
  imgFoto = new PhotoBox(this, CustomerDocuments::kBox);
  imgFoto->setObjectName(QStringLiteral("imgFoto"));
  imgFoto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cmdTambah = button(this, "cmdTambah", QStringLiteral(" +"));
  cmdKurang = button(this, "cmdKurang", QStringLiteral(" -"));
  cmdBackward = button(this, "cmdBackward", QStringLiteral(" <<"));
  cmdForward = button(this, "cmdForward", QStringLiteral(" >>"));
  cmdCetak = button(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  // Every second GantiFoto recomputes which arrows may be pressed, so their state follows P and N
  // even after other steps change them.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  auto* boxes = new QHBoxLayout;
  boxes->addWidget(label(this, "lblKode", QStringLiteral("ID-Nasabah")));
  boxes->addWidget(txtKode, 2);
  boxes->addWidget(label(this, "lblJumlahFoto", QStringLiteral("Jumlah Foto")));
  boxes->addWidget(txtJumlahFoto, 1);
  boxes->addWidget(label(this, "lblFotoKe", QStringLiteral("Foto Ke")));
  boxes->addWidget(txtFotoKe, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdTambah, cmdKurang, cmdBackward, cmdForward}) buttons->addWidget(b);
  buttons->addWidget(lblIdFoto);
  buttons->addStretch();
  buttons->addWidget(cmdCetak);
  buttons->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  // The document box (529 pixels) nearly fills the window (548): narrow margins keep it so.
  v->setContentsMargins(9, 9, 9, 9);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(boxes);
  v->addWidget(imgFoto, 0, Qt::AlignHCenter);
  v->addLayout(buttons);
  fixSize(this, 8220, 7200);

  connect(cmdTambah, &QPushButton::clicked, this, &frmNasabahPendukung::Tambah);
  connect(cmdKurang, &QPushButton::clicked, this, &frmNasabahPendukung::Kurang);
  connect(cmdForward, &QPushButton::clicked, this, &frmNasabahPendukung::Forward);
  connect(cmdBackward, &QPushButton::clicked, this, &frmNasabahPendukung::Backward);
  connect(cmdCetak, &QPushButton::clicked, this, &frmNasabahPendukung::Cetak);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(Timer1, &QTimer::timeout, this, &frmNasabahPendukung::GantiFoto);
}

// The order matters: the position is reset before anything is read, the count comes before the
// first document, and the timer only starts once P and N hold real values.
void frmNasabahPendukung::Form_Load() {
  xFotoKe = 0;
  xFotoLimit = 0;
  txtKode->setText(nasabahId);
  JumlahFoto();
  TampilFoto();
  Timer1->start();
}

// Stops the timer first, so GantiFoto cannot run on a window that is closing; this covers Keluar
// and the close that follows a delete.
void frmNasabahPendukung::done(int r) {
  Timer1->stop();
  xFotoKe = 0;
  xFotoLimit = 1;
  QDialog::done(r);
}

// The only place P changes, so the member and its box never disagree.
void frmNasabahPendukung::setPosition(int p) {
  xFotoKe = p;
  txtFotoKe->setText(QString::number(p));
}

// A new CustomerDocuments is made for each read, so nothing is cached between steps. Returns false
// both on a database error (the user is told) and when no document stands at that position; in
// either case the label and picture stay as they were. The id label is updated even when the
// picture does not decode.
bool frmNasabahPendukung::showAt(int position) {
  CustomerDocuments docs(KoneksiUtama());
  const auto doc = docs.at(txtKode->text(), position);
  if (docs.failed()) {
    Messages::dbError(docs.lastError(), this);
    return false;
  }
  if (!doc) return false;
  lblIdFoto->setText(QString::number(doc->id));
  const QImage img = Picture::decode(doc->jpeg);
  // A document that does not decode leaves the box as it was.
  if (!img.isNull()) imgFoto->setPixmap(QPixmap::fromImage(img));
  return true;
}

// A negative count means the read failed; N and its box then keep their previous values.
void frmNasabahPendukung::JumlahFoto() {
  CustomerDocuments docs(KoneksiUtama());
  const int n = docs.count(txtKode->text());
  if (n < 0) {
    Messages::dbError(docs.lastError(), this);
    return;
  }
  xJumlahFoto = n;
  txtJumlahFoto->setText(QString::number(n));
}

// When the customer has no documents, P keeps whatever it held, for example 0 right after
// Form_Load.
void frmNasabahPendukung::TampilFoto() {
  if (showAt(1)) setPosition(1);
}

// The picture is scaled to the box's drawing area before it is stored, so the stored image and the
// one shown are the same.
void frmNasabahPendukung::Tambah() {
  const QString path = CustomerPhoto::choosePicture(this);
  if (path.isEmpty()) return;  // cancelled: nothing added
  QString error;
  const QImage fitted = Picture::loadFitted(path, imgFoto->drawingArea(), &error);
  if (fitted.isNull()) {
    Messages::warning(error, this);
    return;
  }
  // Cleared before the insert, so after a failed insert the label names no document.
  lblIdFoto->clear();
  CustomerDocuments docs(KoneksiUtama());
  const qint64 id = docs.add(txtKode->text(), fitted);
  if (id <= 0) {
    Messages::dbError(docs.lastError(), this);
    return;
  }
  // The new document is shown and counted, but P and its box are not moved to it.
  imgFoto->showPicture(fitted);
  lblIdFoto->setText(QString::number(id));
  JumlahFoto();
}

// Whether or not the delete worked, the window closes once the clerk has said yes.
void frmNasabahPendukung::Kurang() {
  if (!Messages::question(QStringLiteral("Apakah anda yakin akan menghapus foto ini?"), MsgButtons::YesNo, this,
                          windowTitle().isNull() ? QString::fromLatin1("") : windowTitle()))
    return;
  const bool deleted = HapusFoto();
  if (deleted) Messages::information(QStringLiteral("Foto berhasil dihapus!"), this);
  reject();
}

// The document deleted is the one whose id is in the label, not the one at position P. An empty
// label is a warning, and a row already gone is told apart from a database error. Afterwards the
// count is reread and document 1 is shown, so P returns to 1 when any document remains.
bool frmNasabahPendukung::HapusFoto() {
  bool deleted = false;
  if (lblIdFoto->text().isEmpty()) {
    Messages::warning(QStringLiteral("Tidak ada foto"), this);
  } else {
    CustomerDocuments docs(KoneksiUtama());
    if (docs.remove(lblIdFoto->text().toLongLong())) {
      deleted = true;
      imgFoto->clearPicture();
      lblIdFoto->clear();
    } else if (docs.notFound()) {
      Messages::warning(QStringLiteral("Data tidak ditemukan!"), this);
    } else {
      Messages::dbError(docs.lastError(), this);
    }
  }
  JumlahFoto();
  TampilFoto();
  return deleted;
}

// Moves only when there are at least two documents and P is not the last. Example: N=3, P=1
// becomes P=2 with xFotoLimit 1. The button is disabled once P equals N, which also happens with
// N=1 and P=1.
void frmNasabahPendukung::Forward() {
  if (xJumlahFoto >= 2 && xFotoKe < xJumlahFoto) {
    setPosition(xFotoKe + 1);
    xFotoLimit = xFotoKe - 1;
    showAt(xFotoKe);
  }
  if (xFotoKe == xJumlahFoto) cmdForward->setEnabled(false);
}

// The mirror of Forward: P moves down only from 2 or above, and the button is disabled at P=1.
void frmNasabahPendukung::Backward() {
  if (xJumlahFoto >= 2 && xFotoKe > 1) {
    setPosition(xFotoKe - 1);
    xFotoLimit = xFotoKe - 1;
    showAt(xFotoKe);
  }
  if (xFotoKe == 1) cmdBackward->setEnabled(false);
}

// The rule receives the buttons' current state as well as P and N, so the next state may depend on
// the current one.
void frmNasabahPendukung::GantiFoto() {
  const CustomerDocuments::Buttons now{cmdBackward->isEnabled(), cmdForward->isEnabled()};
  const CustomerDocuments::Buttons next = CustomerDocuments::buttonRule(xFotoKe, xJumlahFoto, now);
  cmdBackward->setEnabled(next.backward);
  cmdForward->setEnabled(next.forward);
}

// Checks the count box's text rather than xJumlahFoto, so the test uses the figure the clerk sees.
void frmNasabahPendukung::Cetak() {
  if (txtJumlahFoto->text() == QLatin1String("0")) {
    Messages::warning(QStringLiteral("Tidak ada foto!"), this);
    return;
  }
  if (g_reportRunner)
    g_reportRunner(this, txtKode->text());
  else
    rptFilePendukung::preview(this, txtKode->text());
}
