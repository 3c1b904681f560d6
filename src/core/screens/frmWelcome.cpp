/*
 * Builds a fixed-size white dialog that stacks a title, a version line, a thin coloured strip, a
 * tinted panel holding two note labels, and a default OK button that accepts the dialog. The
 * version text is filled once in the constructor from runningVersion().
 */
#include "core/screens/frmWelcome.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "core/ui/DialogLook.h"

frmWelcome::frmWelcome(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmWelcome"));
  fixedDialog(this);
  setBackground(this, 0x00FFFFFF);

  lblJudul = label(this, "lblJudul", QStringLiteral("Selamat datang di Aplikasi Laporan Keuangan"), true);
  // Starts empty; its text is set near the end of the constructor, after the layout is built.
  lblVersion = label(this, "lblVersion", QString());
  setTextColor(lblVersion, 0x00C00000);

  auto* strip = new QFrame(this);
  strip->setObjectName(QStringLiteral("Shape1"));
  // The fixed 4-pixel height keeps the frame a thin divider, whatever spare space the layout has.
  strip->setFixedHeight(4);
  setBackground(strip, 0x000040C0);
  auto* notes = new QFrame(this);
  notes->setObjectName(QStringLiteral("Picture1"));
  setBackground(notes, 0x0080FFFF);
  Label1 = label(notes, "Label1", QStringLiteral("- Aplikasi ini menggunakan database backup"));
  Label2 = label(notes, "Label2", QStringLiteral("- Data yang disajikan adalah data H-1"));
  auto* nv = new QVBoxLayout(notes);
  nv->addWidget(Label1);
  nv->addWidget(Label2);
  Command1 = button(this, "Command1", QStringLiteral("OK"));
  Command1->setDefault(true);

  auto* buttons = buttonRow({Command1});
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblVersion);
  v->addWidget(strip);
  v->addWidget(notes);
  v->addLayout(buttons);

  // Load
  lblVersion->setText(QStringLiteral("Versi ") + runningVersion());
  fixSize(this, 6585, 2040);

  connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}
