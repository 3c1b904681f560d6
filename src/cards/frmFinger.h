#pragma once
// Fingerprints of one account: enrolment and identification dialogs, and the template the
// program holds (none until the first enrolment or file read), read from and saved to files.
// frmFingerEnrollment collects samples until the reader's library has built a template and
// stores it for the account the account editor hands frmFinger; frmFingerVerification compares a finger
// with every stored template and shows the account of the first match.

#include <QDialog>
#include <functional>

#include "core/ServiceOutcome.h"
#include "core/main/ScreenArgs.h"

class FingerprintDevice;
class QLabel;
class QLineEdit;
class QListWidget;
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

// What both capture dialogs share: the status lines, the prompt, the sample picture and the
// reader's events.
class FingerCaptureDialog : public QDialog {
  Q_OBJECT
public:
  QLabel *Picture1, *HiddenPict;
  QListWidget* Status;
  QLineEdit *Prompt, *txtKode;
  QPushButton* Close;

  void addStatus(const QString& line);
  QStringList statusLines() const;

protected:
  FingerCaptureDialog(QWidget* parent, const QString& name, const QString& title);
  FingerprintDevice* device_;
  bool stopped_ = false;
  void finish();  // stops capturing and ignores the reader from then on
};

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

class frmFingerVerification : public FingerCaptureDialog {
  Q_OBJECT
public:
  explicit frmFingerVerification(QWidget* parent = nullptr);
  QLineEdit* FAR;

private:
  void begin();
  void onResult(int index);
  QStringList kode_;  // the account of each gallery entry, in the server's order
  QList<QByteArray> templates_;  // and its template, to confirm a match is still stored
  bool galleryEmpty_ = true;
};
