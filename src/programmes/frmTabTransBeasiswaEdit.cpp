/*
 * Edits one scholarship row, or adds one, for the period the list window passed in arg. view picks
 * the mode: "edit" makes Form_Load reread the row by its code, fill the boxes and keep version_.
 * "tambah" leaves the code empty. Simpan gathers the boxes into a Beasiswa::Input and hands it to
 * Beasiswa::save with the session's accounts and user alias. On success it calls arg.saved, so the
 * list reloads, and closes.
 */
#include "programmes/frmTabTransBeasiswaEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "programmes/BeasiswaService.h"

using namespace Kit;

frmTabTransBeasiswaEdit::frmTabTransBeasiswaEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTransBeasiswaEdit"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("TAMBAH DAFTAR BEASISWA"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk tambah beasiswa"));
  // The code box is locked because the code only ever comes from the edited row. An empty code is
  // what marks a save as new.
  txtKode = DialogLook::lockedBox(this, "txtKode");
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  txtNamaLengkap = greyBox(this, "txtNamaLengkap");
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  // The four amounts start at "0" when adding.
  txtSumber = amountBox(this, "txtSumber", Look::White, QStringLiteral("0"));
  txtSekolah = amountBox(this, "txtSekolah", Look::White, QStringLiteral("0"));
  txtMakan = amountBox(this, "txtMakan", Look::White, QStringLiteral("0"));
  txtCashout = amountBox(this, "txtCashout", Look::White, QStringLiteral("0"));
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(lbl("lblKode", QStringLiteral("Kode")), r, 0);
  g->addWidget(txtKode, r++, 1);
  g->addWidget(lbl("lblRekening", QStringLiteral("Rek. Siswa")), r, 0);
  g->addWidget(txtNoRekening, r, 1);
  g->addWidget(cmdCari, r++, 2);
  g->addWidget(lbl("lblNama", QStringLiteral("Nama")), r, 0);
  g->addWidget(txtNamaLengkap, r++, 1, 1, 2);
  g->addWidget(lbl("lblKelas", QStringLiteral("Kelas")), r, 0);
  g->addWidget(txtKelas, r++, 1);
  g->addWidget(lbl("lblSumber", QStringLiteral("Sumber Rp")), r, 0);
  g->addWidget(txtSumber, r++, 1);
  g->addWidget(lbl("lblSekolah", QStringLiteral("Sekolah Rp")), r, 0);
  g->addWidget(txtSekolah, r++, 1);
  g->addWidget(lbl("lblMakan", QStringLiteral("Makan Rp")), r, 0);
  g->addWidget(txtMakan, r++, 1);
  g->addWidget(lbl("lblCashout", QStringLiteral("Cashout Rp")), r, 0);
  g->addWidget(txtCashout, r++, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdSimpan, cmdKeluar}));

  // the cash-out follows the source amount until it is changed by hand
  connect(txtSumber, &QLineEdit::textChanged, this, [this] { txtCashout->setText(txtSumber->text()); });
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    // A cancelled pick returns nothing, and the boxes keep what they held.
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("Beasiswa"))) {
      txtNoRekening->setText(row->value(PickedAccount::Rekening));
      txtNamaLengkap->setText(row->value(PickedAccount::Nama));
      txtKelas->setText(row->value(PickedAccount::Kelas));
    }
  });
  connect(cmdSimpan, &QPushButton::clicked, this, [this] { Simpan(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTabTransBeasiswaEdit::Form_Load() {
  // When adding there is nothing to load, so version_ stays null.
  if (view != QLatin1String("edit")) return;
  // Cell 1 is the list's ID column, because cell 0 holds the tick.
  txtKode->setText(arg.row.value(1));
  // The row as it is now, not the list's copy of it.
  const auto r = Beasiswa::find(KoneksiUtama(), txtKode->text());
  if (!r) {
    cmdSimpan->setEnabled(false);  // a save would write empty boxes over the stored row
    Messages::dbError(r.error(), this);
    return;
  }
  if (!*r || (*r)->status == 9) {  // deleted since the list was read; the save says so too
    Messages::warning(ServiceOutcome::notFound().message, this);
    return;
  }
  // The version is kept for Simpan, which sends it so the save can tell whether the row changed
  // since it was read here.
  version_ = Beasiswa::version(**r);
  // The indexes follow the list's column layout: 2 Rek, 3 Nama, 4 Kelas, 9 to 12 the four amounts.
  // Setting txtSumber first copies its value into txtCashout through textChanged. The stored
  // cash-out then overwrites it, so for a row with Sumber 100,000 and Cashout 80,000, the box ends
  // at 80,000.
  const QStringList row = Beasiswa::rowCells(**r);
  txtNoRekening->setText(row.value(2));
  txtNamaLengkap->setText(row.value(3));
  txtKelas->setText(row.value(4));
  txtSumber->setText(row.value(9));
  txtSekolah->setText(row.value(10));
  txtMakan->setText(row.value(11));
  txtCashout->setText(row.value(12));
}

void frmTabTransBeasiswaEdit::Simpan() {
  Beasiswa::Input in;
  in.kode = txtKode->text();
  in.periode = arg.periode;
  in.rekening = txtNoRekening->text();
  in.nama = txtNamaLengkap->text();
  in.kelas = txtKelas->text();
  in.sumber = txtSumber->text();
  in.sekolah = txtSekolah->text();
  in.makan = txtMakan->text();
  in.cashout = txtCashout->text();
  // The version is sent only when a stored row is being edited. A new row has none.
  if (!in.kode.isEmpty()) in.version = version_;
  if (!showOutcome(Beasiswa::save(KoneksiUtama(), in, Beasiswa::accountsOfSession(), session().xUserAlias), this))
    return;
  PesanSimpan(this);
  // The callback may be empty when the screen is opened without one.
  if (arg.saved) arg.saved();
  accept();
}
