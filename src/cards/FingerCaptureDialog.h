#pragma once
// The base of the fingerprint capture dialogs (enrolment and identification).

#include <QDialog>
#include <QStringList>

class FingerprintDevice;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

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
