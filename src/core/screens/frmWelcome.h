#pragma once
// The welcome note of the reporting copy: title, version and two notes.

#include <QDialog>

class QLabel;
class QPushButton;

class frmWelcome : public QDialog {
  Q_OBJECT
public:
  explicit frmWelcome(QWidget* parent = nullptr);

  QLabel* lblJudul;
  QLabel* lblVersion;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* Command1;
};
