#include "cards/frmFinger.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "cards/CardCommon.h"
#include "cards/FingerStore.h"
#include "cards/FingerprintDevice.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

namespace {

// The file dialogs of core/ui/FileChooser.h: reading in a read-only dialog.
QString choose(QWidget* parent, bool save) {
  const QString filter = QStringLiteral("Fingerprint Template File (*.fpt)");
  return save ? FileChooser::saveFile(parent, filter) : FileChooser::openFile(parent, filter);
}

}  // namespace

frmFinger::frmFinger(QWidget* parent, const AccountArg& account) : QDialog(parent), account(account) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmFinger"));
  setWindowTitle(QStringLiteral("Finger Scan"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  Enroll = button(this, "Enroll", QStringLiteral("Fingerprint Enrollment"));
  Verify = button(this, "Verify", QStringLiteral("Fingerprint Verification"));
  SaveTemplate = button(this, "SaveTemplate", QStringLiteral("Save Fingerprint Template"));
  ReadTemplate = button(this, "ReadTemplate", QStringLiteral("Read Fingerprint Template"));
  Close = button(this, "Close", QStringLiteral("Close"));
  auto* v = new QVBoxLayout(this);
  for (QPushButton* b : {Enroll, Verify, SaveTemplate, ReadTemplate, Close}) v->addWidget(b);
  setFixedSize(sizeHint().expandedTo(QSize(260, 200)));

  connect(Enroll, &QPushButton::clicked, this, [this] {
    ScreenRegistry::instance().openOrTell(QStringLiteral("frmFingerEnrollment"), this, ScreenArgs::with(this->account));
  });
  connect(Verify, &QPushButton::clicked, this, [this] {
    ScreenRegistry::instance().openOrTell(QStringLiteral("frmFingerVerification"), this);
  });
  connect(SaveTemplate, &QPushButton::clicked, this, &frmFinger::saveTemplate);
  connect(ReadTemplate, &QPushButton::clicked, this, &frmFinger::readTemplate);
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);
}

ServiceOutcome frmFinger::SetTemplate(const QByteArray& templ, const QString& rekening) {
  FingerStore::held() = templ;
  return FingerStore::setTemplate(KoneksiUtama(), rekening, templ);
}

void frmFinger::readTemplate() {
  const QString path = choose(this, false);
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    Messages::warning(QStringLiteral("The file could not be read."), this);
    return;
  }
  const QByteArray bytes = f.readAll();
  // A file that is not a template leaves the held template as it was.
  if (!Fingerprint::device()->isTemplate(bytes)) {
    Messages::warning(QStringLiteral("The file is not a fingerprint template."), this);
    return;
  }
  FingerStore::held() = bytes;
}

void frmFinger::saveTemplate() {
  if (!FingerStore::held()) {
    Messages::plain(QStringLiteral("You must create a fingerprint template before you can save it."), this);
    return;
  }
  const QString path = choose(this, true);
  if (path.isEmpty()) return;
  QSaveFile f(path);
  const QByteArray& bytes = *FingerStore::held();
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    Messages::warning(QStringLiteral("The file could not be written."), this);
}

// ---------------------------------------------------------------------------------------------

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
  connect(this, &QDialog::finished, this, [this] { finish(); });

  connect(device_, &FingerprintDevice::readerConnected, this,
          [this] { if (!stopped_) addStatus(QStringLiteral("The fingerprint reader was connected.")); });
  connect(device_, &FingerprintDevice::readerDisconnected, this,
          [this] { if (!stopped_) addStatus(QStringLiteral("The fingerprint reader was disconnected.")); });
  connect(device_, &FingerprintDevice::fingerGone, this, [this] {
    if (!stopped_) addStatus(QStringLiteral("The finger was removed from the fingerprint reader."));
  });
  connect(device_, &FingerprintDevice::sampleImage, this, [this](const QImage& img) {
    if (stopped_) return;
    HiddenPict->setPixmap(QPixmap::fromImage(img));
    Cards::showStretched(Picture1, img);
  });
  connect(device_, &FingerprintDevice::failed, this, [this](const QString& m) { if (!stopped_) addStatus(m); });
}

void FingerCaptureDialog::addStatus(const QString& line) {
  Status->addItem(line);
  Status->setCurrentRow(Status->count() - 1);
}

QStringList FingerCaptureDialog::statusLines() const {
  QStringList out;
  for (int i = 0; i < Status->count(); ++i) out << Status->item(i)->text();
  return out;
}

void FingerCaptureDialog::finish() {
  if (stopped_) return;
  stopped_ = true;
  device_->stop();
}

frmFingerEnrollment::frmFingerEnrollment(QWidget* parent, const AccountArg& account)
    : FingerCaptureDialog(parent, QStringLiteral("frmFingerEnrollment"), QStringLiteral("Finger Registration")) {
  Samples = new QLineEdit(this);
  Samples->setObjectName(QStringLiteral("Samples"));
  Samples->setReadOnly(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(Picture1, 0, 0, 6, 1);
  grid->addWidget(new QLabel(QStringLiteral("No Rekening"), this), 0, 1);
  grid->addWidget(txtKode, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Status:"), this), 1, 1);
  grid->addWidget(Status, 2, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Prompt:"), this), 3, 1);
  grid->addWidget(Prompt, 4, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Fingerprint samples needed:"), this), 5, 1);
  grid->addWidget(Samples, 5, 2);
  grid->addWidget(Close, 6, 2);
  setFixedSize(sizeHint().expandedTo(QSize(560, 320)));

  connect(device_, &FingerprintDevice::fingerTouch, this, [this] {
    if (stopped_) return;
    if (txtKode->text().isEmpty()) {
      Messages::warning(QStringLiteral("Kode belum diisi!"), this);
      txtKode->setFocus();
      return;
    }
    addStatus(QStringLiteral("The fingerprint reader was touched."));
  });
  connect(device_, &FingerprintDevice::sampleQuality, this, [this](int fb) {
    if (stopped_) return;
    addStatus(fb == 0 ? QStringLiteral("The quality of the fingerprint sample is good.")
                      : QStringLiteral("The quality of the fingerprint sample is poor."));
  });
  connect(device_, &FingerprintDevice::sampleCaptured, this, [this](int fb) {
    if (stopped_) return;
    addStatus(QStringLiteral("The fingerprint sample was captured."));
    if (fb != 0) return;  // a poor sample does not count
    addStatus(QStringLiteral("The fingerprint feature set was created."));
    Prompt->setText(QStringLiteral("Touch the fingerprint reader again with the same finger."));
  });
  connect(device_, &FingerprintDevice::enrollProgress, this, [this](int still) {
    if (!stopped_) Samples->setText(QString::number(still));
  });
  connect(device_, &FingerprintDevice::enrollDone, this, &frmFingerEnrollment::onTemplate);
  connect(device_, &FingerprintDevice::readerConnected, this, [this] { if (!stopped_) begin(); });

  // Load: the account the editor shows.
  txtKode->setText(account.rekening);
  begin();
}

void frmFingerEnrollment::begin() {
  if (!device_->available()) {
    addStatus(Fingerprint::noReaderText());
    Samples->clear();
    return;
  }
  Samples->setText(QString::number(device_->enrollStages()));
  device_->startEnroll();
}

void frmFingerEnrollment::onTemplate(const QByteArray& templ) {
  if (stopped_) return;
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Kode belum diisi!"), this);
    finish();
    return;
  }
  ServiceOutcome r;
  if (auto* owner = qobject_cast<frmFinger*>(parentWidget())) {
    r = owner->SetTemplate(templ, txtKode->text());
  } else {
    FingerStore::held() = templ;
    r = FingerStore::setTemplate(KoneksiUtama(), txtKode->text(), templ);
  }
  finish();
  if (!showOutcome(r, this)) return;  // the stored template stays as it was
  stored_ = true;
  Prompt->setText(QStringLiteral("Click Close, and then click Fingerprint Verification."));
  Messages::plain(QStringLiteral("The fingerprint template was created."), this);
}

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

  connect(device_, &FingerprintDevice::fingerTouch, this,
          [this] { if (!stopped_) addStatus(QStringLiteral("The fingerprint reader was touched.")); });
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
  connect(device_, &FingerprintDevice::readerConnected, this, [this] { if (!stopped_) begin(); });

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
