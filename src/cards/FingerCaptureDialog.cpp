/*
 * Sets up the widgets both fingerprint capture dialogs share and routes the reader's events into
 * them. Connection changes, finger removal and failures become status lines; each sample image
 * fills the visible box and a hidden copy. Every handler checks stopped_. Once finish() has run,
 * whether through Close or through the dialog finishing by any route, later reader events leave
 * the dialog untouched.
 */
#include "cards/FingerCaptureDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include "cards/CardCommon.h"
#include "cards/FingerprintDevice.h"
#include "core/ui/DialogLook.h"

FingerCaptureDialog::FingerCaptureDialog(QWidget* parent, const QString& name, const QString& title)
    : QDialog(parent), device_(Fingerprint::device()) {
  setObjectName(name);
  setWindowTitle(title);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFixedSize(160, 200);
  Picture1->setFrameShape(QFrame::Box);
  HiddenPict = new QLabel(this);
  HiddenPict->setObjectName(QStringLiteral("HiddenPict"));
  HiddenPict->hide();
  Status = new QListWidget(this);
  Status->setObjectName(QStringLiteral("Status"));
  Prompt = new QLineEdit(this);
  Prompt->setObjectName(QStringLiteral("Prompt"));
  Prompt->setReadOnly(true);
  Prompt->setText(QStringLiteral("Touch the fingerprint reader."));
  txtKode = new QLineEdit(this);
  txtKode->setObjectName(QStringLiteral("txtKode"));
  txtKode->setReadOnly(true);
  Close = DialogLook::button(this, "Close", QStringLiteral("Close"));
  connect(Close, &QPushButton::clicked, this, [this] {
    finish();
    accept();
  });
  // This also covers Esc and the window's close button. When Close has already run finish(), the
  // second call returns at once.
  connect(this, &QDialog::finished, this, [this] { finish(); });

  connect(device_, &FingerprintDevice::readerConnected, this, [this] {
    if (!stopped_) addStatus(QStringLiteral("The fingerprint reader was connected."));
  });
  connect(device_, &FingerprintDevice::readerDisconnected, this, [this] {
    if (!stopped_) addStatus(QStringLiteral("The fingerprint reader was disconnected."));
  });
  connect(device_, &FingerprintDevice::fingerGone, this, [this] {
    if (!stopped_) addStatus(QStringLiteral("The finger was removed from the fingerprint reader."));
  });
  connect(device_, &FingerprintDevice::sampleImage, this, [this](const QImage& img) {
    if (stopped_) return;
    // HiddenPict keeps the image at its own size, while Picture1 shows it stretched over its
    // 160×200 box.
    HiddenPict->setPixmap(QPixmap::fromImage(img));
    Cards::showStretched(Picture1, img);
  });
  connect(device_, &FingerprintDevice::failed, this, [this](const QString& m) {
    if (!stopped_) addStatus(m);
  });
}

void FingerCaptureDialog::addStatus(const QString& line) {
  Status->addItem(line);
  // The newest line becomes the current row.
  Status->setCurrentRow(Status->count() - 1);
}

QStringList FingerCaptureDialog::statusLines() const {
  QStringList out;
  for (int i = 0; i < Status->count(); ++i) out << Status->item(i)->text();
  return out;
}

void FingerCaptureDialog::finish() {
  if (stopped_) return;
  // The flag is set before stop(), so any reader event handled from here on is ignored.
  stopped_ = true;
  device_->stop();
}
