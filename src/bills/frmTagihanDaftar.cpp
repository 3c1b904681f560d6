/*
 * Builds a dialog that registers one master bill. The paying account comes from the account
 * picker, the clerk types a description, an amount and a destination account, and the destination
 * holder's name is looked up while that account number is typed. The constructor creates the
 * boxes, lays them out in a grid, sets the tab order and focus, and then connects the picker
 * button, the destination box and the save button. simpan gathers the boxes and the session user's
 * alias into a MasterBillInput and hands it to MasterBills::saveBill. The dialog closes with
 * accept only when that save succeeds.
 */
#include "bills/frmTagihanDaftar.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/MasterBills.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/WindowKeys.h"

frmTagihanDaftar::frmTagihanDaftar(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTagihanDaftar"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("INPUT DAFTAR TAGIHAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk input daftar tagihan"));
  txtNoRekening = Kit::greyBox(this, "txtNoRekening");
  txtNasabahID = Kit::greyBox(this, "txtNasabahID");
  txtNamaLengkap = Kit::greyBox(this, "txtNamaLengkap");
  txtKelas = Kit::greyBox(this, "txtKelas");
  txtKeterangan = Kit::box(this, "txtKeterangan");
  txtNominal = Kit::amountBox(this, "txtNominal", Kit::Look::White, QStringLiteral("0"));
  txtRekTujuan = Kit::box(this, "txtRekTujuan");
  txtTujuanNama = Kit::greyBox(this, "txtTujuanNama");
  // The description box and the destination box are fitted to the tagihan_nama and
  // tagihan_rek_tujuan columns of data_tagihan_master, which are where their values end up.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tagihan_master"),
                          {{txtKeterangan, "tagihan_nama"}, {txtRekTujuan, "tagihan_rek_tujuan"}});
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(DialogLook::label(this, "Label1", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(txtNoRekening, r, 1);
  g->addWidget(cmdCari, r, 2);
  g->addWidget(DialogLook::label(this, "Label2", QStringLiteral("CIF")), ++r, 0);
  g->addWidget(txtNasabahID, r, 1);
  g->addWidget(DialogLook::label(this, "Label3", QStringLiteral("Nama")), ++r, 0);
  g->addWidget(txtNamaLengkap, r, 1);
  g->addWidget(txtKelas, r, 2);
  g->addWidget(DialogLook::label(this, "Label4", QStringLiteral("Keterangan")), ++r, 0);
  g->addWidget(txtKeterangan, r, 1, 1, 2);
  g->addWidget(DialogLook::label(this, "Label5", QStringLiteral("Tagihan Rp.")), ++r, 0);
  g->addWidget(txtNominal, r, 1);
  g->addWidget(DialogLook::label(this, "Label6", QStringLiteral("Rek Tujuan")), ++r, 0);
  g->addWidget(txtRekTujuan, r, 1);
  g->addWidget(txtTujuanNama, r, 2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdSimpan, cmdKeluar}));
  // Tab: as the window reads (the account's picker in its row, above the boxes); the window starts
  // on the first box the clerk types in
  WindowKeys::readingTabOrder(this);
  // The account, CIF, name and class boxes are grey and filled only by the picker, so focus starts
  // on the description.
  txtKeterangan->setFocus();

  // A cancelled pick returns an empty optional and leaves all four account boxes as they were. A
  // chosen row fills each box from its PickedAccount position.
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    const std::optional<QStringList> row =
        ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TagihanTrans"));
    if (!row) return;
    txtNasabahID->setText(row->value(PickedAccount::NasabahID));
    txtNoRekening->setText(row->value(PickedAccount::Rekening));
    txtNamaLengkap->setText(row->value(PickedAccount::Nama));
    txtKelas->setText(row->value(PickedAccount::Kelas));
  });
  // Every keystroke in the destination box calls CariNama, so the holder's name follows the number
  // as it grows.
  connect(txtRekTujuan, &QLineEdit::textChanged, this, &frmTagihanDaftar::CariNama);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmTagihanDaftar::simpan);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTagihanDaftar::CariNama() {
  // account numbers have twelve characters: nothing is looked up before
  if (txtRekTujuan->text().size() <= 10) return;
  // A failed lookup or an empty name leaves whatever name the box already holds, so it can still
  // show the holder of an earlier number.
  const Result<QString> nama = MasterBills::holderName(KoneksiUtama(), txtRekTujuan->text());
  if (nama && !nama->isEmpty()) txtTujuanNama->setText(*nama);
}

void frmTagihanDaftar::simpan() {
  // Apostrophes are removed from the description and the box is rewritten with the result, so the
  // clerk sees the same text that is saved.
  txtKeterangan->setText(txtKeterangan->text().remove(QLatin1Char('\'')));
  MasterBillInput in;
  in.rekening = txtNoRekening->text();
  in.keterangan = txtKeterangan->text();
  in.nominal = txtNominal->text();
  in.rekTujuan = txtRekTujuan->text();
  // The session's user alias is recorded with the bill.
  in.alias = session().xUserAlias;
  // If the outcome is not a success, showOutcome reports it and the dialog stays open with
  // everything the clerk typed.
  if (!showOutcome(MasterBills::saveBill(KoneksiUtama(), in), this)) return;
  // the desk's bill list reloads on the save's announcement
  PesanSimpan(this);
  // The dialog closes as accepted only after the save and its message.
  accept();
}
