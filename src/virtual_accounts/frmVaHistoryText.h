#pragma once
// CALLBACK VA: one callback's text exactly as the bank sent it.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

class frmVaHistoryText : public QDialog {
  Q_OBJECT
public:
  explicit frmVaHistoryText(QWidget* parent = nullptr);
  using Arg = QString;  // the callback text
  void setArg(const QString& text);

  QPlainTextEdit* txtCallback;
  QPushButton* Command1;
};
