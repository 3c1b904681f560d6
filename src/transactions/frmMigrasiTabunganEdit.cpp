/*
 * Edits the migrated opening balance of one savings account, starting from a row of the migration
 * list. The constructor builds locked Trans-ID and account boxes and an editable balance box, then
 * fills them from cells 1, 8 and 9 of the row and keeps cell 10 aside. Simpan puts the boxes, the
 * session's migration date and today into a MigrasiKoreksi and passes it to
 * MigrationBalances::correct with entry_, so a press whose answer was lost can be found as already
 * standing. Only an outcome that showOutcome accepts announces the change and closes the dialog.
 */
#include "transactions/frmMigrasiTabunganEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "transactions/MigrationBalances.h"

frmMigrasiTabunganEdit::frmMigrasiTabunganEdit(const QStringList& row, QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmMigrasiTabunganEdit"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("EDIT DATA"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk edit migrasi simpanan"));
  txtTransID = lockedBox(this, "txtTransID");
  txtNorek = lockedBox(this, "txtNorek");
  txtSaldo = new QLineEdit(this);
  txtSaldo->setObjectName(QStringLiteral("txtSaldo"));
  txtSaldo->setAlignment(Qt::AlignRight);
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblTransID", QStringLiteral("Trans-ID")), 0, 0);
  g->addWidget(txtTransID, 0, 1);
  g->addWidget(label(this, "lblNorek", QStringLiteral("No. Rekening")), 1, 0);
  g->addWidget(txtNorek, 1, 1);
  g->addWidget(label(this, "lblSaldo", QStringLiteral("Saldo")), 2, 0);
  g->addWidget(txtSaldo, 2, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(buttonRow({cmdSimpan, cmdKeluar}));
  fixSize(this, 5500, 3000);

  AmountBox::attach(txtSaldo);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmMigrasiTabunganEdit::Simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // a correction whose outcome is not known is said before the window goes
  EntryCloseGuard::watch(this, {&entry_});

  // Load: the selected row of the migration list
  txtNorek->setText(row.value(1));
  txtTransID->setText(row.value(9));
  txtSaldo->setText(row.value(8));
  // Cell 10 is not shown in any box but travels with the correction as its nasabah.
  nasabah_ = row.value(10);
}

void frmMigrasiTabunganEdit::Simpan() {
  MigrasiKoreksi k;
  k.transId = txtTransID->text();
  k.rekening = txtNorek->text();
  k.nasabah = nasabah_;
  k.saldoText = txtSaldo->text();
  // An unset or unreadable migration date gives an invalid QDate here, and the check below then
  // stops the save before any database work.
  k.tanggalMigrasi = NilaiTanggalWaktu(session().xTanggalMigrasi).date();
  k.hariIni = Clock::today();
  k.alias = session().xUserAlias;
  if (!k.tanggalMigrasi.isValid()) {
    Messages::warning(QStringLiteral("Tanggal migrasi belum diatur!"), this);
    return;
  }
  MigrationBalances m(KoneksiUtama());
  // not saved, or not known yet: the form (and the entry's key) stays
  const ServiceOutcome o = m.correct(k, nullptr, &entry_);
  // A refused or failed correction returns here with the form left open, so the same figures can
  // be pressed again.
  if (!showOutcome(o, this)) return;
  // found standing from a press whose answer was lost: said so, nothing written again
  Messages::information(o.earlier ? standsEarlierText(o.message) : QStringLiteral("Simpan Sukses"), this);
  // The announcement comes only after a success, and carries the account number.
  DataEvents::announce(DataKind::Transactions, k.rekening);
  accept();
}
