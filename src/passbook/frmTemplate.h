#pragma once
// The print-template editors: one box per numeric key ("txt" + key), one check box per check
// key ("chk" + key), under the groups of the kind; "Simpan" replaces the kind's whole set.

#include <QDialog>
#include <QHash>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTemplateEditor : public QDialog {
  Q_OBJECT
public:
  frmTemplateEditor(const QString& kind, const QString& formName, const QString& title, const QString& subtitle,
                    QWidget* parent = nullptr);

  QString kind() const { return kind_; }
  QLineEdit* box(const QString& key) const { return boxes_.value(key); }
  QCheckBox* check(const QString& key) const { return checks_.value(key); }

  QLabel* lblJudul = nullptr;
  QLabel* lblSubJudul = nullptr;
  QPushButton* cmdSimpan = nullptr;
  QPushButton* cmdKeluar = nullptr;

  void Simpan();

private:
  void muat();

  QString kind_;
  QHash<QString, QLineEdit*> boxes_;
  QHash<QString, QCheckBox*> checks_;
};

class frmTemplateTabungan : public frmTemplateEditor {
  Q_OBJECT
public:
  explicit frmTemplateTabungan(QWidget* parent = nullptr);
};

class frmTemplateKredit : public frmTemplateEditor {
  Q_OBJECT
public:
  explicit frmTemplateKredit(QWidget* parent = nullptr);
};
