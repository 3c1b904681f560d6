/*
 * Builds the enrolment dialog on FingerCaptureDialog's shared widgets and reader, and adds a
 * read-only count of the samples still needed. The reader's signals drive the dialog: touches and
 * sample quality add status lines, and each good capture asks for the same finger again.
 * enrollProgress updates the count, and enrollDone hands the finished template to onTemplate,
 * which stores it for the account in txtKode. begin() starts enrolment when a reader is available
 * and runs again when a reader connects. Each handler does nothing once stopped_ is set.
 */
#include "cards/frmFingerEnrollment.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "cards/FingerStore.h"
#include "cards/FingerprintDevice.h"
#include "core/db/Koneksi.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmFingerEnrollment::frmFingerEnrollment(QWidget* parent, const AccountArg& account)
    : FingerCaptureDialog(parent, QStringLiteral("frmFingerEnrollment"), QStringLiteral("Finger Registration")) {
  Samples = new QLineEdit(this);
  Samples->setObjectName(QStringLiteral("Samples"));
  Samples->setReadOnly(true);
  auto* grid = new QGridLayout(this);
  // The picture spans rows 0 to 5 of column 0. Labels and fields fill columns 1 and 2 beside it,
  // and Close sits in row 6.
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
    // A touch with no account number only warns and moves focus. This handler does not stop the
    // enrolment the reader already has running.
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
    // Feedback 0 is the only value treated as good, both here and in the quality message above.
    if (fb != 0) return;  // a poor sample does not count
    addStatus(QStringLiteral("The fingerprint feature set was created."));
    Prompt->setText(QStringLiteral("Touch the fingerprint reader again with the same finger."));
  });
  connect(device_, &FingerprintDevice::enrollProgress, this, [this](int still) {
    // The count shows the reader's remaining number as given, replacing the starting value that
    // begin() set.
    if (!stopped_) Samples->setText(QString::number(still));
  });
  connect(device_, &FingerprintDevice::enrollDone, this, &frmFingerEnrollment::onTemplate);
  connect(device_, &FingerprintDevice::readerConnected, this, [this] {
    // A reader plugged in after the dialog opened starts enrolment without the dialog being
    // reopened.
    if (!stopped_) begin();
  });

  // Load: the account the editor shows.
  txtKode->setText(account.rekening);
  // begin() runs after txtKode is filled, so a template finished later is stored under the account
  // the fingerprint window passed in.
  begin();
}

void frmFingerEnrollment::begin() {
  // With no reader, the dialog stays open and shows the no-reader text with an empty sample count.
  if (!device_->available()) {
    addStatus(Fingerprint::noReaderText());
    Samples->clear();
    return;
  }
  // The count starts at the number of stages the library wants; for example, it shows 4 when
  // enrollStages() returns 4.
  Samples->setText(QString::number(device_->enrollStages()));
  device_->startEnroll();
}

void frmFingerEnrollment::onTemplate(const QByteArray& templ) {
  if (stopped_) return;
  // A template that arrives with no account number is dropped: the capture is finished and nothing
  // is stored.
  if (txtKode->text().isEmpty()) {
    Messages::warning(QStringLiteral("Kode belum diisi!"), this);
    finish();
    return;
  }
  const ServiceOutcome r = FingerStore::holdAndStore(KoneksiUtama(), txtKode->text(), templ);
  // finish() runs whether or not the store worked, so one enrolment ends after one template.
  finish();
  if (!showOutcome(r, this)) return;  // the stored template stays as it was
  // stored_ is set only after a successful store, and it is what templateStored() reports.
  stored_ = true;
  Prompt->setText(QStringLiteral("Click Close, and then click Fingerprint Verification."));
  Messages::plain(QStringLiteral("The fingerprint template was created."), this);
}
