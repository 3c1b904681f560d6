#pragma once
// Fingerprint identification: compares a finger with every stored template and shows the account
// of the first match.

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "cards/FingerCaptureDialog.h"

class frmFingerVerification : public FingerCaptureDialog {
  Q_OBJECT
public:
  explicit frmFingerVerification(QWidget* parent = nullptr);
  QLineEdit* FAR;

private:
  void begin();
  void onResult(int index);
  QStringList kode_;             // the account of each gallery entry, in the server's order
  QList<QByteArray> templates_;  // and its template, to confirm a match is still stored
  bool galleryEmpty_ = true;
};
