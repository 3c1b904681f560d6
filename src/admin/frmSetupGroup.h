#pragma once
// SETUP GROUP AKSES: adds an access group or edits one, with the menu entries its users get,
// ticked on a tree of the menu catalogue. Opened from the browser's group list.

#include <QDialog>
#include <QStringList>

#include "admin/GroupService.h"

class ListView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmSetupGroup : public QDialog {
  Q_OBJECT
public:
  explicit frmSetupGroup(QWidget* parent = nullptr);

  QString view;           // "tambah" or "edit"
  QStringList openerRow;  // the browser's selected row: cell 1 the group's code (the rest is not used)

  QLabel* lblJudul;
  QLabel* lblSubJudul;
  QLineEdit* txtKode;
  QLineEdit* txtNama;
  QLineEdit* txtKdJenis;
  QComboBox* cboJenis;
  QLineEdit* txtKet;
  QTreeWidget* treeview1;
  ListView* ListView1;
  QLineEdit* txtJumlah;
  QPushButton* cmdCekAll;
  QPushButton* cmdExport;
  QPushButton* cmdSimpan;
  QPushButton* cmdKeluar;

  void Form_Load();
  void TreeALL();
  void DataGroup();
  void TreeGroup();
  void CekAll();
  void Simpan();
  void Export();
  // The tree's nodes as the save writes them, in the tree's order.
  std::vector<RightChoice> choices() const;

private:
  void showTree(const QList<CatalogueRow>& catalogue);
  // The server's text when the tree or the rights list could not be loaded; null when both were.
  QString loadError_;
  // The group as the editor read it (GroupService::version); the save refuses when another
  // administrator saved the group since.
  QString version_;
};
