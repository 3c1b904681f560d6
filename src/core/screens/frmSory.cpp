/*
 * Builds a fixed-size dialog that shows one centred white message over the system's frame colour
 * and closes, accepted, when its single default button is pressed.
 */
#include "core/screens/frmSory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogLook.h"

frmSory::frmSory(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmSory"));
  fixedDialog(this);
  // the system's window-frame colour
  QPalette p = palette();
  // The window background takes the palette's shadow role; autofill on the next lines makes the
  // widget actually paint it.
  p.setColor(QPalette::Window, p.color(QPalette::Shadow));
  setPalette(p);
  setAutoFillBackground(true);

  Label1 = label(this, "Label1", QStringLiteral("Sorry, under construction!"), true);
  Label1->setAlignment(Qt::AlignCenter);
  setTextColor(Label1, 0x00FFFFFF);
  Command1 = button(this, "Command1", QStringLiteral("Keluar"));
  Command1->setDefault(true);

  auto* buttons = buttonRow({Command1});
  buttons->addStretch();
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addLayout(buttons);
  fixSize(this, 3630, 1275);

  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}
