#pragma once
// The master-data browser: one list window that shows a master table or a log chosen by the
// view code in `view`, searches some of them as the user types, sorts and exports the list, and
// opens the view's editor (handed the selected row's cells) to add or edit a row. A save
// announced through DataEvents of a kind the view shows reloads the list through its reload
// method (DataTabungan, ...); a failed statement leaves the list empty and shows the error.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class ListView;
class ListSearch;

namespace Browser {
struct View;
}

class frmData : public QWidget {
  Q_OBJECT
public:
  explicit frmData(QWidget* parent = nullptr);
  ~frmData() override;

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
  void TabelNasabah();  // a view registered by the customers subsystem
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
  void search();  // a click on cmdCari
  // The pause after the last key in txtCari: the search runs off the window's thread and the
  // list shows its rows as they come (a first screenful, then the whole result and its count).
  void searchInBackground();
  bool searchPending() const;                                 // keys typed, their search not shown whole yet
  void dataChanged(const QString& kind, const QString& key);  // DataEvents::changed
  QStringList selectedRowCells() const;                       // cells 0..n of the selected row; empty: none
  void addClicked();                                          // cmdCetak
  void editClicked();                                         // cmdFilter
  void listDoubleClicked();                                   // a double-click anywhere on the list
  // F8. A list whose rest is still being read is waited for (the busy cursor shows): the export
  // holds every row. Double-click, Enter and the editors act at once on the row shown.
  void exportList();
  void closeBrowser();                                        // cmdKeluar, Esc

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

signals:
  // A list read off the window's thread is shown whole (or its read failed), or another fill took
  // its place, or the window closed.
  void fillEnded();

private:
  static constexpr int kKeyCell = 1;  // the cell that names a row (its code or number)
  ListSearch* backgroundList();
  void showCount(const Browser::View& v, bool more);  // the count label; more: the rest still comes
  void keepClerksRow();
  void findClerksRowInNewRows();  // among the rows added since the last look
  // Waits, keys held back, until the list read in the background is whole; false when the
  // window was closed meanwhile.
  bool waitForWholeList();
  QString keptKey_;      // the clerk's row of a reload, until the list is whole
  QString chosenKey_;    // the row the browser chose for the clerk (the kept row, else the first)
  int keptScanned_ = 0;  // the rows already looked through for it
  void layoutView(const QString& code);
  void fillView(const QString& code);
  void openEditor(const QString& form, const QString& mode);
  void unload();
  bool unloaded_ = false;
  QTimer* searchTimer_ = nullptr;
  ListSearch* background_ = nullptr;
};
