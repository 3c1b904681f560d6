/*
 * Pays one bill passed in as BillToPay. The clerk picks a destination account and types the
 * amount, and everything else shown is locked. Validasi reads the balance again and enters the
 * figures into entry_, whose key follows them. An entry already posted skips the checks, the
 * question and the payment, and only reports itself. Otherwise the payment is checked, confirmed
 * and posted, and every outcome kind leads to its own message. Only Done closes the dialog as
 * accepted.
 */
#include "bills/frmTagihanBayar.h"
#include "core/db/PostingEntry.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/BillService.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowKeys.h"

// Fills the boxes from the bill, an empty figure shown as "0", and leaves the transaction ID empty
// until a payment posts.
frmTagihanBayar::frmTagihanBayar(const BillToPay& bill, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTagihanBayar"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM BAYAR TAGIHAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk bayar tagihan"));
  auto right = [](QLineEdit* b) {
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
  };
  txtNorek = DialogLook::lockedBox(this, "txtNorek");
  txtNama = DialogLook::lockedBox(this, "txtNama");
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  txtTransID = DialogLook::lockedBox(this, "txtTransID");
  txtID = DialogLook::lockedBox(this, "txtID");
  txtDibayar = right(DialogLook::lockedBox(this, "txtDibayar"));
  txtSisaTagihan = right(DialogLook::lockedBox(this, "txtSisaTagihan"));
  txtSaldoTab = right(DialogLook::lockedBox(this, "txtSaldoTab"));
  txtRekTujuan = DialogLook::lockedBox(this, "txtRekTujuan");
  txtAtasNama = DialogLook::lockedBox(this, "txtAtasNama");
  txtKeterangan = DialogLook::lockedBox(this, "txtKeterangan");
  txtBayar = new QLineEdit(this);
  txtBayar->setObjectName(QStringLiteral("txtBayar"));
  txtBayar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The only box the clerk types in has its own background.
  txtBayar->setStyleSheet(QStringLiteral("background-color: #FFFFC0;"));
  AmountBox::attach(txtBayar);
  cmdAmbil = DialogLook::button(this, "cmdAmbil", QStringLiteral("Ambil Rekening"));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar "));

  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(DialogLook::label(this, "Label1", QStringLiteral("No. Rek/Nama")), r, 0);
  g->addWidget(txtNorek, r, 1);
  g->addWidget(txtNama, r, 2);
  g->addWidget(txtKelas, r, 3);
  g->addWidget(txtTransID, ++r, 2);
  g->addWidget(txtID, r, 3);
  g->addWidget(DialogLook::label(this, "Label2", QStringLiteral("Jumlah di Bayar Rp.")), ++r, 0);
  g->addWidget(txtDibayar, r, 1);
  g->addWidget(DialogLook::label(this, "Label3", QStringLiteral("Sisa Tagihan Rp.")), ++r, 0);
  g->addWidget(txtSisaTagihan, r, 1);
  g->addWidget(DialogLook::label(this, "Label4", QStringLiteral("Saldo Tab. Sekarang")), ++r, 0);
  g->addWidget(txtSaldoTab, r, 1);
  g->addWidget(DialogLook::label(this, "Label5", QStringLiteral("No. Rek Tujuan")), ++r, 0);
  g->addWidget(txtRekTujuan, r, 1);
  g->addWidget(cmdAmbil, r, 2);
  g->addWidget(DialogLook::label(this, "Label6", QStringLiteral("Rek Atas Nama")), ++r, 0);
  g->addWidget(txtAtasNama, r, 1, 1, 2);
  g->addWidget(DialogLook::label(this, "Label7", QStringLiteral("Jumlah Bayar Rp")), ++r, 0);
  g->addWidget(txtBayar, r, 1);
  g->addWidget(DialogLook::label(this, "Label8", QStringLiteral("Keterangan")), ++r, 0);
  g->addWidget(txtKeterangan, r, 1, 1, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdValidasi, cmdKeluar}));
  // Tab: as the window reads (the destination's picker in its row, above the amount); the window
  // starts on the amount, where the clerk types
  WindowKeys::readingTabOrder(this);
  txtBayar->setFocus();

  txtNorek->setText(bill.norek);
  txtNama->setText(bill.nama);
  txtKelas->setText(bill.kelas);
  txtDibayar->setText(bill.dibayar.isEmpty() ? QStringLiteral("0") : bill.dibayar);
  txtSisaTagihan->setText(bill.sisa.isEmpty() ? QStringLiteral("0") : bill.sisa);
  txtSaldoTab->setText(bill.saldo.isEmpty() ? QStringLiteral("0") : bill.saldo);
  txtKeterangan->setText(bill.keterangan);
  txtID->setText(bill.id);
  txtBayar->setText(QStringLiteral("0"));

  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdAmbil, &QPushButton::clicked, this, [this] {
    // The destination picker is refused when the bill has no source account.
    if (txtNorek->text().isEmpty()) {
      Messages::warning(QStringLiteral("Rekening sumber tidak ada"), this);
      return;
    }
    const std::optional<QStringList> row =
        ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TagihanBayar"));
    if (!row) return;
    txtRekTujuan->setText(row->value(PickedAccount::Rekening));
    txtAtasNama->setText(row->value(PickedAccount::Nama));
  });
  connect(cmdValidasi, &QPushButton::clicked, this, &frmTagihanBayar::validasiClicked);
  // The close guard is handed the dialog's entry.
  EntryCloseGuard::watch(this, {&entry_});
}

void frmTagihanBayar::focusOn(const QString& name) {
  if (auto* w = findChild<QWidget*>(name)) w->setFocus();
}

void frmTagihanBayar::validasiClicked() {
  // The input is built from the boxes as they read, in display text.
  BillPaymentInput in;
  in.tagihanId = txtID->text().toInt();
  in.rekening = txtNorek->text();
  in.nama = txtNama->text();
  in.keterangan = txtKeterangan->text();
  in.rekTujuan = txtRekTujuan->text();
  in.bayar = txtBayar->text();
  in.alias = session().xUserAlias;
  // a failed read is told by the checks below, which read the balance again
  if (const Result<Money> saldo = Bills::balanceToday(KoneksiUtama(), in.rekening)) txtSaldoTab->setText(Fmt::angka(*saldo));
  // The entry is what the dialog holds: the same figures as a payment not known yet find it first
  // (here, in a dialog opened again, after a restart); other figures are a payment of their own.
  if (!entry_.enter(Bills::entryFigures(in), Bills::entryLabel(in))) return;
  ServiceOutcome o = earlierEntry(KoneksiUtama(), &entry_);
  // Each later step runs only while the outcome is ok and no earlier posting was found.
  if (o.ok() && !o.earlier) o = Bills::checkPayment(KoneksiUtama(), in);
  if (o.ok() && !o.earlier &&
      !Messages::question(QStringLiteral("Apakah yakin akan memvalidasi transaksi ini?"), MsgButtons::YesNo, this,
                          windowTitle()))
    return;
  // When pay is not called, r stays empty, so Done from an earlier entry leaves the transaction ID
  // box unchanged.
  BillPaymentResult r;
  if (o.ok() && !o.earlier) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    r = Bills::pay(KoneksiUtama(), in, &entry_);
    QApplication::restoreOverrideCursor();
    o = r.outcome;
  }
  switch (o.kind) {
    case ServiceOutcome::Done:
      // The last key the payment returned is shown as the transaction ID.
      if (!r.keys.isEmpty()) txtTransID->setText(r.keys.last());
      Messages::information(o.earlier ? standsEarlierText(o.message) : QStringLiteral("Transaksi telah divalidasi"),
                            this);
      // Accepted only here; every other outcome keeps the dialog open with the form as typed.
      accept();
      return;
    case ServiceOutcome::Refused:
      Messages::warning(o.message, this);
      // The box the service named gets the focus, as in the register's save.
      focusOn(o.focus);
      return;
    case ServiceOutcome::NotFound:
      Messages::warning(o.message, this);
      return;
    case ServiceOutcome::ServerError:
      Messages::dbError(o.message, this);
      return;
    case ServiceOutcome::NotKnown:
      // the form and the entry's key stay: pressing again posts nothing twice
      showOutcome(o, this);
      return;
    case ServiceOutcome::Declined:
      return;  // the clerk answered the question: nothing posted
  }
}
