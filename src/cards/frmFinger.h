#pragma once
// Fingerprints of one account: the window that opens enrolment (frmFingerEnrollment) for the
// account the account editor hands it and identification (frmFingerVerification), and the
// template the program holds (none until the first enrolment or file read), read from and saved
// to files.

#include <QDialog>

#include "core/ServiceOutcome.h"
#include "core/main/ScreenArgs.h"

class QPushButton;

class frmFinger : public QDialog {
  Q_OBJECT
public:
  explicit frmFinger(QWidget* parent = nullptr, const AccountArg& account = {});

  AccountArg account;  // the account the editor showed

  QPushButton *Enroll, *Verify, *SaveTemplate, *ReadTemplate, *Close;

  // Holds the template and stores it as the account's one row (one transaction).
  ServiceOutcome SetTemplate(const QByteArray& templ, const QString& rekening);
  void readTemplate();
  void saveTemplate();
};
