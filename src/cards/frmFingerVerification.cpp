#include "cards/frmFingerVerification.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "cards/FingerStore.h"
#include "cards/FingerprintDevice.h"
#include "core/db/Koneksi.h"
#include "core/ui/Messages.h"

frmFingerVerification::frmFingerVerification(QWidget* parent)
    : FingerCaptureDialog(parent, QStringLiteral("frmFingerVerification"), QStringLiteral("Finger Verification")) {
  FAR = new QLineEdit(this);
  FAR->setObjectName(QStringLiteral("FAR"));
  FAR->setReadOnly(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Picture1, 0, 0, 6, 1);
  grid->addWidget(new QLabel(QStringLiteral("Kode"), this), 0, 1);
  grid->addWidget(txtKode, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Status:"), this), 1, 1);
  grid->addWidget(Status, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Prompt:"), this), 3, 1);
  grid->addWidget(Prompt, 4, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("False Accept Rate:"), this), 5, 1);
  grid->addWidget(FAR, 5, 2);
  grid->addWidget(Close, 6, 2);
  setFixedSize(sizeHint().expandedTo(QSize(560, 320)));

  connect(device_, &FingerprintDevice::fingerTouch, this, [this] {
    if (!stopped_) addStatus(QStringLiteral("The fingerprint reader was touched."));
  });
  connect(device_, &FingerprintDevice::sampleQuality, this, [this](int fb) {
    if (stopped_) return;
    addStatus(fb == 0 ? QStringLiteral("The quality of fingerprint sample is good.")
                      : QStringLiteral("The quality of fingerprint sample is poor."));
  });
  connect(device_, &FingerprintDevice::sampleCaptured, this, [this](int fb) {
    if (stopped_) return;
    addStatus(QStringLiteral("The fingerprint was captured."));
    if (fb != 0) {
      addStatus(QStringLiteral("The quality of feature set is poor."));
      begin();  // capture stays on
      return;
    }
    Prompt->setText(QStringLiteral("Touch the fingerprint reader with a different finger."));
    txtKode->clear();
  });
  connect(device_, &FingerprintDevice::identifyResult, this, &frmFingerVerification::onResult);
  connect(device_, &FingerprintDevice::readerConnected, this, [this] {
    if (!stopped_) begin();
  });

  begin();
}

void frmFingerVerification::begin() {
  if (!device_->available()) {
    addStatus(Fingerprint::noReaderText());
    return;
  }
  // The stored templates: one query, kept until a template is stored again.
  const Result<FingerStore::Gallery> read = FingerStore::gallery(KoneksiUtama());
  if (!read) {
    Messages::dbError(read.error(), this);
    return;
  }
  const FingerStore::Gallery& g = *read;
  kode_ = g.kode;
  templates_ = g.templates;
  galleryEmpty_ = g.templates.isEmpty();
  device_->setGallery(g.templates, g.generation);
  device_->startIdentify();
}

void frmFingerVerification::onResult(int index) {
  if (stopped_) return;
  // No score comes from the reader's library: the false-accept rate is not known.
  if (!galleryEmpty_) FAR->setText(QStringLiteral("-"));
  // A match counts only while the account still carries that template: it may have been deleted
  // or replaced at another desk since the gallery was handed to the reader.
  bool matched = index >= 0 && index < kode_.size();
  if (matched) {
    const Result<bool> still = FingerStore::isStored(KoneksiUtama(), kode_[index], templates_[index]);
    if (!still) {
      Messages::dbError(still.error(), this);
      return;
    }
    matched = *still;
  }
  if (matched) {
    txtKode->setText(kode_[index]);
    addStatus(QStringLiteral("The fingerprint was VERIFIED."));
  } else {
    addStatus(QStringLiteral("The fingerprint was NOT VERIFIED."));
  }
  begin();  // capture stays on: every touch runs a new scan
}
