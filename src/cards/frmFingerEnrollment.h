#pragma once
// Fingerprint enrolment: collects samples until the reader's library has built a template and
// stores it for the account the fingerprint window was opened on.

#include "cards/FingerCaptureDialog.h"
#include "core/main/ScreenArgs.h"

class QByteArray;

class frmFingerEnrollment : public FingerCaptureDialog {
  Q_OBJECT
public:
  explicit frmFingerEnrollment(QWidget* parent = nullptr, const AccountArg& account = {});
  QLineEdit* Samples;
  bool templateStored() const { return stored_; }

private:
  void begin();
  void onTemplate(const QByteArray& templ);
  bool stored_ = false;
};
