#pragma once
// The master-data browser: one list window that shows a master table or a log chosen by the
// view code in `view`, searches some of them, sorts and exports the list, and opens the view's
// editor to add or edit a row. Editors reach the open browser through instance() and call the
// view's reload method (DataNasabah, DataTabungan, ...) after they have saved.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class ListView;

namespace Browser {
struct View;
}

class frmData : public QWidget {
  Q_OBJECT
public:
  explicit frmData(QWidget* parent = nullptr);
  ~frmData() override;

  // The open browser, or nullptr.
  static frmData* instance();

  QString view;  // the view code, set by the opener before Load()

  QLabel* lblJudul = nullptr;
  QProgressBar* pb1 = nullptr;
  ListView* ListView1 = nullptr;
  QLineEdit* txtCari = nullptr;
  QPushButton* cmdCari = nullptr;
  QLabel* lblJumlah = nullptr;
  QPushButton* cmdCetak = nullptr;   // add
  QPushButton* cmdFilter = nullptr;  // edit
  QPushButton* cmdKeluar = nullptr;

  // Title, search box, buttons, then the view's layout and fill steps.
  void Load();

  // Layout steps (columns) and fill steps (rows and count) of every view. The fill steps are
  // the reload methods: they apply the search text that stands in txtCari at that moment.
  void TabelNasabah();
  void DataNasabah();
  void TabelTabungan();
  void DataTabungan();
  void TabelKredit();
  void DataKredit();
  void TabelAba();
  void DataAba();
  void TabelVA();
  void DataVA();
  void TabelProdukTabungan();
  void DataProdukTabungan();
  void TabelKantor();
  void DataKantor();
  void TabelGroup();
  void DataGroup();
  void TabelPengguna();
  void DataPengguna();
  void TabelPenggunaMobile();
  void DataPenggunaMobile();
  void TabelLogLogin();
  void DataLogLogin();
  void TabelLogUser();
  void DataLogUser();
  void TabelLogLoginMobile();
  void DataLogLoginMobile();
  void TabelServer();
  void DataServer();
  void TabelAplikasi();
  void DataAplikasi();
  void TabelDatabase();
  void DataDatabase();

  // The actions of the window.
  void search();            // a change of txtCari or a click on cmdCari
  void addClicked();        // cmdCetak
  void editClicked();       // cmdFilter
  void listDoubleClicked(); // a double-click anywhere on the list
  void exportList();        // F8
  void closeBrowser();      // cmdKeluar, Esc

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void layoutView(const QString& code);
  void fillView(const QString& code);
  void openEditor(const QString& form, const QString& mode);
  void unload();
  bool unloaded_ = false;
};
