#pragma once
// The placeholder of a feature not yet offered.

#include <QDialog>

class QLabel;
class QPushButton;

class frmSory : public QDialog {
  Q_OBJECT
public:
  explicit frmSory(QWidget* parent = nullptr);

  QLabel* Label1;
  QPushButton* Command1;
};
