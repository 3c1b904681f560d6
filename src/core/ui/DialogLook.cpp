#include "core/ui/DialogLook.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PanelText.h"
#include "core/ui/Twips.h"

namespace DialogLook {

void fixedDialog(QDialog* d) {
  d->setWindowTitle(Messages::appTitle());
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void fixSize(QDialog* d, int widthTwips, int heightTwips) {
  d->setFixedSize(d->sizeHint().expandedTo(QSize(Twips::px(widthTwips), Twips::px(heightTwips))));
}

void setBackground(QWidget* w, quint32 bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colorFromBgr(bgr));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void setTextColor(QLabel* l, quint32 bgr) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colorFromBgr(bgr));
  l->setPalette(p);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QLineEdit* lockedBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignCenter);
  e->setFocusPolicy(Qt::NoFocus);
  e->setStyleSheet(QStringLiteral("QLineEdit { background-color: rgb(224,224,224); }"));
  return e;
}

QLineEdit* maskedBox(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setAlignment(Qt::AlignCenter);
  e->setEchoMode(QLineEdit::Password);
  e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

void useCourier(QWidget* w) {
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(9.75);
  w->setFont(f);
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QWidget* b : buttons) row->addWidget(b);
  return row;
}

PickerFace pickerFace(QDialog* d, QLabel* title, QLabel* subtitle) {
  PickerFace f;
  f.lblCari = label(d, "lblCari", QStringLiteral("Cari"));
  f.txtCari = new QLineEdit(d);
  f.txtCari->setObjectName(QStringLiteral("txtCari"));
  f.txtCari->setAlignment(Qt::AlignCenter);
  f.cmdCari = button(d, "cmdCari", QStringLiteral("..."));
  f.cmdCari->setFixedWidth(28);
  f.cmdAmbil = button(d, "cmdAmbil", QStringLiteral("Ambil "));
  f.cmdKeluar = button(d, "cmdKeluar", QStringLiteral("Keluar"));
  f.ListView1 = new ListView(d);
  f.ListView1->setObjectName(QStringLiteral("ListView1"));
  auto* search = new QHBoxLayout;
  search->addWidget(f.lblCari);
  search->addWidget(f.txtCari, 1);
  search->addWidget(f.cmdCari);
  search->addSpacing(20);
  search->addWidget(f.cmdAmbil);
  search->addWidget(f.cmdKeluar);
  auto* v = new QVBoxLayout(d);
  v->addWidget(title);
  v->addWidget(subtitle);
  v->addLayout(search);
  v->addWidget(f.ListView1, 1);
  return f;
}

QLabel* titleLabel(QWidget* parent, const QString& text) {
  QLabel* l = label(parent, "lblJudul", text, true);
  QFont f = l->font();
  f.setPointSize(14);
  l->setFont(f);
  return l;
}

QLabel* subtitleLabel(QWidget* parent, const QString& text) { return label(parent, "lblSubJudul", text); }

void BlokKantor(QLineEdit* txtKdKantor, QWidget* cboKantor) {
  const QString kantor = session().xKantor;
  if (kantor == QLatin1String("00")) return;
  const QString grey = QStringLiteral("background-color: rgb(224,224,224);");
  txtKdKantor->setText(kantor);
  txtKdKantor->setReadOnly(true);
  txtKdKantor->setStyleSheet(grey);
  cboKantor->setEnabled(false);
  cboKantor->setStyleSheet(grey);
}

}  // namespace DialogLook
