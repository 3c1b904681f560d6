#pragma once
// FORM PENCARIAN SIMPANAN: the account picker. The opener sets `view` (the mode) and shows it
// modally; "Ambil " writes the chosen row into the opener's boxes in the mode's order and closes.

#include <QDialog>
#include <QPointer>
#include <QString>

class ListView;
class ListSearch;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmTabCari : public QDialog {
  Q_OBJECT
public:
  explicit frmTabCari(QWidget* parent = nullptr);

  QString view;
  QPointer<QWidget> opener;  // where the target form is looked for first (default: the parent)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLabel* lblCari;
  QLineEdit* txtCari;
  QPushButton* cmdCari;
  QPushButton* cmdAmbil;
  QPushButton* cmdKeluar;
  ListView* ListView1;

  void TabelTabungan();
  void DataTabungan();
  void Ambil();

  bool searchPending() const;  // a typed search waits for the typing pause

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTimer* typing_;
  ListSearch* background_ = nullptr;
  void searchInBackground();  // the pause after the last key: the search runs off this thread
};
