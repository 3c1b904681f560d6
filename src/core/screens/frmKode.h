#pragma once
// The access-code prompt that opens the application settings editor. Its alias and code are
// settings; an empty setting switches the prompt off.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmKode : public QDialog {
  Q_OBJECT
public:
  explicit frmKode(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* txtKode;
  QPushButton* Command1;
  QPushButton* Command2;

  void Ok();
  // Whether the logged-in alias and the typed code are the access pair of the settings
  // (exact: case and blanks count). Never true while either setting is empty.
  static bool granted(const QString& alias, const QString& code);
};
