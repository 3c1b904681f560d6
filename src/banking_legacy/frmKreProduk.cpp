/*
 * Builds the loan product setup dialog: a header with an image and two titles, a grid holding the
 * product code, the planned-savings check box, the name and two amount boxes, and a row with the
 * two buttons. Nothing is read or written; the boxes keep the starting values set here.
 */
#include "banking_legacy/frmKreProduk.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/Twips.h"

frmKreProduk::frmKreProduk(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmKreProduk"));
  fixedDialog(this);
  // An empty caption; closing works only through "Keluar" or Esc.
  setWindowTitle(QString());
  lblJudul = titleLabel(this, QStringLiteral("FORM SETUP PRODUK PINJAMAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup produk pinjaman"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(Twips::px(615), Twips::px(630));
  Image1->setScaledContents(true);

  txtKode = Kit::greyBox(this, "txtKode");
  txtKode->setFixedWidth(Twips::px(615));
  chkRencana = new QCheckBox(QStringLiteral("Tabungan Rencana"), this);
  chkRencana->setObjectName(QStringLiteral("chkRencana"));
  setBackground(chkRencana, 0xF7BB33);
  txtNama = Kit::box(this, "txtNama");
  txtNama->setMinimumWidth(Twips::px(4095));
  // The amounts are kept as typed: nothing regroups them.
  txtSaldoBuka = Kit::box(this, "txtSaldoBuka", QStringLiteral("0"));
  txtSaldoBuka->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtSaldoBuka->setFixedWidth(Twips::px(1215));
  txtAdmRekening = Kit::box(this, "txtAdmRekening", QStringLiteral("0"));
  txtAdmRekening->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtAdmRekening->setFixedWidth(Twips::px(1215));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* head = new QHBoxLayout;
  head->addWidget(Image1);
  auto* titles = new QVBoxLayout;
  titles->addWidget(lblJudul);
  titles->addWidget(lblSubJudul);
  head->addLayout(titles, 1);
  // Columns 0 and 1 hold the left caption and box, columns 3 and 4 the right ones. The check box
  // and the amount on the right use the same columns 3 and 4.
  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblKode", QStringLiteral("Kode Produk")), 0, 0);
  g->addWidget(txtKode, 0, 1);
  g->addWidget(chkRencana, 0, 3, 1, 2);
  g->addWidget(label(this, "lblNama", QStringLiteral("Nama Produk")), 1, 0);
  g->addWidget(txtNama, 1, 1, 1, 4);
  g->addWidget(label(this, "lblSaldoBuka", QStringLiteral("Saldo Pembukaan")), 2, 0);
  g->addWidget(txtSaldoBuka, 2, 1);
  g->addWidget(label(this, "lblAdmRekening", QStringLiteral("Adm. Rekening")), 2, 3);
  g->addWidget(txtAdmRekening, 2, 4);
  // Only the empty column 2 stretches, which pushes the right-hand pair to the dialog's right edge
  // while the left boxes keep their fixed widths.
  g->setColumnStretch(2, 1);
  auto* v = new QVBoxLayout(this);
  v->addLayout(head);
  v->addLayout(g);
  // The stretch keeps the form's rows at the top and the buttons at the bottom of the fixed-size
  // dialog.
  v->addStretch();
  v->addLayout(buttonRow({cmdSimpan, cmdKeluar}));
  fixSize(this, 7650, 8790);

  // "Simpan" has no action; "Keluar" and Esc close the form.
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}
