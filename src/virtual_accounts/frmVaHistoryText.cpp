/*
 * A read-only window that shows one callback text, given through setArg (Arg is a QString), with
 * the vertical scroll bar always on. Its only button, "KELUAR", closes the window with accept.
 */
#include "virtual_accounts/frmVaHistoryText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogLook.h"

frmVaHistoryText::frmVaHistoryText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVaHistoryText"));
  DialogLook::fixedDialog(this);
  auto* title = DialogLook::titleLabel(this, QStringLiteral("CALLBACK VA"));
  txtCallback = new QPlainTextEdit(this);
  txtCallback->setObjectName(QStringLiteral("txtCallback"));
  txtCallback->setReadOnly(true);
  txtCallback->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Command1 = DialogLook::button(this, "Command1", QStringLiteral("KELUAR"));
  auto* v = new QVBoxLayout(this);
  v->addWidget(title);
  v->addWidget(txtCallback, 1);
  v->addLayout(DialogLook::buttonRow({Command1}));
  resize(560, 380);
  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

// Replaces any text shown before.
void frmVaHistoryText::setArg(const QString& text) { txtCallback->setPlainText(text); }
