#pragma once
// Reads the application parameters again while a progress bar runs from 0 to 100, then closes
// itself, so that changed settings take effect without a new login. The user cannot close it.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

class frmRefresh : public QDialog {
  Q_OBJECT
public:
  explicit frmRefresh(QWidget* parent = nullptr);

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;

  void tick();  // one tick of Timer1
  bool finishedRun() const { return finished_; }

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

private:
  void finish();
  bool finished_ = false;
};
