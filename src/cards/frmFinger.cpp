/*
 * Builds the fingerprint window as a column of five buttons. Enroll opens frmFingerEnrollment
 * through the screen registry and passes on the account this window was given; Verify opens
 * frmFingerVerification with no account. The two template buttons move the template that
 * FingerStore holds to and from a .fpt file. A read replaces the held template only after the
 * reader's library accepts the bytes as a template. SetTemplate passes a template and an account
 * number to FingerStore::holdAndStore on the main connection.
 */
#include "cards/frmFinger.h"

#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "cards/FingerStore.h"
#include "cards/FingerprintDevice.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FileChooser.h"
#include "core/ui/Messages.h"

namespace {

// The file dialogs of core/ui/FileChooser.h: reading in a read-only dialog.
QString choose(QWidget* parent, bool save) {
  const QString filter = QStringLiteral("Fingerprint Template File (*.fpt)");
  // A true save flag gives the save dialog and false gives the open dialog. Both callers treat an
  // empty path as nothing to do.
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
  // The size hint is grown to at least 260 by 200 and then fixed, so the dialog cannot be resized
  // away from that result.
  setFixedSize(sizeHint().expandedTo(QSize(260, 200)));

  connect(Enroll, &QPushButton::clicked, this, [this] {
    // The account is passed on so that enrolment stores its template under that account.
    // Identification below needs no account.
    ScreenRegistry::instance().openOrTell(QStringLiteral("frmFingerEnrollment"), this, ScreenArgs::with(this->account));
  });
  connect(Verify, &QPushButton::clicked, this,
          [this] { ScreenRegistry::instance().openOrTell(QStringLiteral("frmFingerVerification"), this); });
  connect(SaveTemplate, &QPushButton::clicked, this, &frmFinger::saveTemplate);
  connect(ReadTemplate, &QPushButton::clicked, this, &frmFinger::readTemplate);
  connect(Close, &QPushButton::clicked, this, &QDialog::reject);
}

ServiceOutcome frmFinger::SetTemplate(const QByteArray& templ, const QString& rekening) {
  // Goes straight to FingerStore on the main connection; this window keeps no template of its own.
  return FingerStore::holdAndStore(KoneksiUtama(), rekening, templ);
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
  // A read changes the held template only here, replacing whatever was held before.
  FingerStore::held() = bytes;
}

void frmFinger::saveTemplate() {
  // held() is used like an optional. When nothing is held, saving stops with this message before
  // any file dialog opens.
  if (!FingerStore::held()) {
    Messages::plain(QStringLiteral("You must create a fingerprint template before you can save it."), this);
    return;
  }
  const QString path = choose(this, true);
  if (path.isEmpty()) return;
  QSaveFile f(path);
  const QByteArray& bytes = *FingerStore::held();
  // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
  // commit leaves any existing file as it was. All three failures show the same message.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    Messages::warning(QStringLiteral("The file could not be written."), this);
}
