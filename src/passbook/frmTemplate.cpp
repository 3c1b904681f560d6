/*
 * Builds a dialog that edits the stored values of one template kind, laying out the keys of
 * Templates::keys as grouped controls: text boxes for values and check boxes for 0/1 settings,
 * each kept in a map by key. muat fills them from Templates::load, and Simpan checks that the text
 * values are numbers before handing every key's value to Templates::save in key order. The
 * tabungan and kredit dialogs differ only in the kind and captions they pass.
 */
#include "passbook/frmTemplate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/Twips.h"
#include "passbook/TemplateService.h"

frmTemplateEditor::frmTemplateEditor(const QString& kind, const QString& formName, const QString& title,
                                     const QString& subtitle, QWidget* parent)
    : QDialog(parent), kind_(kind) {
  using namespace DialogLook;
  setObjectName(formName);
  fixedDialog(this);
  lblJudul = titleLabel(this, title);
  lblSubJudul = subtitleLabel(this, subtitle);

  // Groups side by side, keys in their control order; a group goes under the one before it while
  // their column stays short enough for the window to show every box at 1366 x 768.
  constexpr int kRowsPerColumn = 16;
  // Group sizes are counted first because a group's column is chosen before its first key is
  // placed: with groups of 10, 5 and 4 rows, 10 opens a column, 10 + 5 = 15 fits, and 15 + 4 = 19
  // > 16 opens a second.
  QHash<QString, int> rowsOf;
  for (const TemplateKey& k : Templates::keys(kind)) ++rowsOf[k.group];
  auto* columns = new QHBoxLayout;
  QVBoxLayout* column = nullptr;
  QGridLayout* grid = nullptr;
  QString group;
  int row = 0, columnRows = 0;
  for (const TemplateKey& k : Templates::keys(kind)) {
    // A new box starts whenever the group differs from the previous key's, so a group's keys share
    // one box only when they are consecutive; a group taller than 16 rows still goes whole into a
    // column of its own.
    if (k.group != group) {
      group = k.group;
      if (!column || columnRows + rowsOf.value(group) > kRowsPerColumn) {
        if (column) column->addStretch(1);
        column = new QVBoxLayout;
        columns->addLayout(column);
        columnRows = 0;
      }
      columnRows += rowsOf.value(group);
      auto* box = new QGroupBox(group, this);
      grid = new QGridLayout(box);
      column->addWidget(box);
      row = 0;
    }
    if (k.check) {
      auto* c = new QCheckBox(k.caption, this);
      c->setObjectName(QStringLiteral("chk") + k.key);
      checks_.insert(k.key, c);
      grid->addWidget(c, row++, 0, 1, 2);
    } else {
      auto* l = new QLabel(k.caption, this);
      l->setObjectName(QStringLiteral("lbl") + k.key);
      // A key with no stored value keeps this 0.
      auto* t = new QLineEdit(QStringLiteral("0"), this);
      t->setObjectName(QStringLiteral("txt") + k.key);
      t->setFixedWidth(k.key.startsWith(QLatin1String("Slip")) ? Twips::px(975) : Twips::px(615));
      boxes_.insert(k.key, t);
      grid->addWidget(l, row, 0);
      grid->addWidget(t, row++, 1);
    }
  }
  if (column) column->addStretch(1);

  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(columns);
  v->addLayout(buttonRow({cmdSimpan, cmdKeluar}));

  connect(cmdSimpan, &QPushButton::clicked, this, &frmTemplateEditor::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // each value box takes at most what the value column holds
  const int nilai = BoxLength::columnLengths(KoneksiUtama(), QStringLiteral("set_template"))
                        .value(QStringLiteral("template_nilai"));
  for (QLineEdit* t : std::as_const(boxes_)) BoxLength::limit(t, nilai);
  muat();
}

void frmTemplateEditor::muat() {
  const Result<QHash<QString, QString>> read = Templates::load(KoneksiUtama(), kind_);
  // On a read error the dialog stays open with every box at 0 and every check off.
  if (!read) {
    Messages::dbError(read.error(), this);
    return;
  }
  const QHash<QString, QString>& values = *read;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    // Stored keys with no matching box or check are ignored; a check is on only when its trimmed
    // value is exactly 1.
    if (QLineEdit* t = boxes_.value(it.key()))
      t->setText(it.value());
    else if (QCheckBox* c = checks_.value(it.key()))
      c->setChecked(it.value().trimmed() == QLatin1String("1"));
  }
}

void frmTemplateEditor::Simpan() {
  QList<QPair<QString, QString>> values;
  for (const TemplateKey& k : Templates::keys(kind_)) {
    if (k.check) {
      values.append({k.key, checks_.value(k.key)->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
      continue;
    }
    QLineEdit* t = boxes_.value(k.key);
    const QString v = t->text().trimmed();
    bool ok = true;
    // An empty value is accepted and saved empty; any other must parse in the C locale, so 12.5
    // passes and 12,5 does not.
    if (!v.isEmpty()) QLocale::c().toDouble(v, &ok);
    if (!ok) {
      // The printouts place their lines by these values: a value that is no number is refused
      // here rather than printed in the wrong place.
      Messages::warning(QStringLiteral("%1 (%2) harus berupa angka!").arg(k.caption, k.group), this);
      // The first bad value stops the save before anything is written and is selected for
      // correction.
      t->setFocus();
      t->selectAll();
      return;
    }
    values.append({k.key, v});
  }
  // Checks are saved as 1 or 0 and text trimmed, all in the order of Templates::keys; the
  // confirmation shows only when showOutcome reports success.
  if (!showOutcome(Templates::save(KoneksiUtama(), kind_, values), this)) return;
  Messages::information(QStringLiteral("Data telah disimpan"), this);
}

frmTemplateTabungan::frmTemplateTabungan(QWidget* parent)
    : frmTemplateEditor(QString::fromLatin1(Templates::kTabungan), QStringLiteral("frmTemplateTabungan"),
                        QStringLiteral("FORM TEMPLATE TABUNGAN"),
                        QStringLiteral("Form ini untuk setup template tabungan"), parent) {}

frmTemplateKredit::frmTemplateKredit(QWidget* parent)
    : frmTemplateEditor(QString::fromLatin1(Templates::kKredit), QStringLiteral("frmTemplateKredit"),
                        QStringLiteral("FORM TEMPLATE KREDIT"), QStringLiteral("Form ini untuk setup template kredit"),
                        parent) {}
