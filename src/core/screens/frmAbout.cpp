/*
 * Builds the fixed-size information dialog. It stacks the title, version, wrapped description, a
 * separator line, the wrapped notice and the publisher line above one OK button. The width is
 * fixed from a twips design value, and the height is whatever the wrapped text needs at that
 * width.
 */
#include "core/screens/frmAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Messages.h"
#include "core/ui/Twips.h"

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmAbout"));
  fixedDialog(this);

  lblTitle = label(this, "lblTitle", Messages::appTitle(), true);
  // The font is copied from the label so that only the size changes and the bold set by label()
  // stays.
  QFont f = lblTitle->font();
  f.setPointSize(16);
  lblTitle->setFont(f);
  // The version text is whatever runningVersion() returns, shown after the prefix "Versi ".
  lblVersion = label(this, "lblVersion", QStringLiteral("Versi ") + runningVersion());
  lblDescription = label(this, "lblDescription",
                         QStringLiteral("Sistem informasi keuangan pondok pesantren: data santri, tabungan, "
                                        "transaksi kas, biaya sekolah dan makan, tagihan serta virtual account."));
  // Wrapping lets the label trade height for width, which is what makes heightForWidth below
  // meaningful.
  lblDescription->setWordWrap(true);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("Line1"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  lblDisclaimer = label(this, "lblDisclaimer",
                        QStringLiteral("Peringatan: program ini dilindungi undang-undang hak cipta. Dilarang "
                                       "memperbanyak atau menyebarkan program ini, seluruhnya maupun sebagian, "
                                       "tanpa izin tertulis dari penerbit."));
  lblDisclaimer->setWordWrap(true);
  lblPublisher = label(this, "lblPublisher", QStringLiteral("Diterbitkan oleh tim pengembang OLVENIX."));
  cmdOK = button(this, "cmdOK", QStringLiteral("OK"));
  // As the default button, OK responds to Enter.
  cmdOK->setDefault(true);

  auto* buttons = buttonRow({cmdOK});
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblTitle);
  v->addWidget(lblVersion);
  v->addWidget(lblDescription);
  v->addWidget(line);
  v->addWidget(lblDisclaimer);
  v->addWidget(lblPublisher);
  v->addLayout(buttons);
  const int width = Twips::px(5730);
  // The layout reports the height its wrapped labels need at exactly this width. A result of 0 or
  // less, meaning no such height was given, falls back to the size hint's height.
  const int height = heightForWidth(width);
  setFixedSize(width, height > 0 ? height : sizeHint().height());

  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}
