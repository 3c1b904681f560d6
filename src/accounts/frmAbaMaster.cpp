/*
 * Builds a fixed-size dialog for one account the institution keeps at another bank and saves it
 * through SetupService. The constructor creates the boxes and three code-box/list pairs joined by
 * PickerPair. Form_Load must run after the opener has set view and openerRow: it sizes the boxes
 * to their columns, fills the lists and, in "edit" mode only, reads the record. LoadData fetches
 * by the ID box and showRecord writes the result into the boxes. Simpan gathers input() and, on
 * success, puts the returned code in the ID box and accepts the dialog.
 */
#include "accounts/frmAbaMaster.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"

namespace {
using Kit::box;
using Kit::combo;
}  // namespace

frmAbaMaster::frmAbaMaster(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmAbaMaster"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("FORM MASTER ANTAR BANK (ABA)"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk setup master antar bank (ABA)"));
  // The system ID is never typed. It comes from the opener's row in edit mode or from the code the
  // save returns.
  txtID = lockedBox(this, "txtID");
  txtKdKantor = box(this, "txtKdKantor");
  cboKantor = combo(this, "cboKantor");
  txtKdBank = box(this, "txtKdBank");
  cboBank = combo(this, "cboBank");
  txtSandiBank = box(this, "txtSandiBank");
  txtNamaBank = box(this, "txtNamaBank");
  txtAlamat = box(this, "txtAlamat");
  txtNoRekening = box(this, "txtNoRekening");
  txtAtasNama = box(this, "txtAtasNama");
  txtSaldoMigrasi = box(this, "txtSaldoMigrasi");
  txtSaldoMigrasi->setAlignment(Qt::AlignRight);
  // The box starts at "0" before AmountBox is attached, so an untouched form still sends an
  // amount.
  txtSaldoMigrasi->setText(QStringLiteral("0"));
  AmountBox::attach(txtSaldoMigrasi);
  txtSaldoAktif = lockedBox(this, "txtSaldoAktif");
  txtSaldoAktif->setAlignment(Qt::AlignRight);
  txtSaldoAktif->setText(QStringLiteral("0"));
  AmountBox::attach(txtSaldoAktif);
  txtKdStatus = box(this, "txtKdStatus");
  cboStatus = combo(this, "cboStatus");
  txtRegDate = lockedBox(this, "txtRegDate");
  txtRegAlias = lockedBox(this, "txtRegAlias");
  txtUpdDate = lockedBox(this, "txtUpdDate");
  txtUpdAlias = lockedBox(this, "txtUpdAlias");
  cmdStatement = button(this, "cmdStatement", QStringLiteral("Statemen"));
  cmdSimpan = button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  // Each code box is narrow and its list wide. PickerPair::bind ties them so the pair can later
  // report the chosen code (input) and keep a stored one (showRecord).
  for (auto [code, list] : {std::pair{txtKdKantor, cboKantor}, {txtKdBank, cboBank}, {txtKdStatus, cboStatus}}) {
    code->setFixedWidth(55);
    list->setMinimumWidth(220);
    PickerPair::bind(list, code);
  }
  // Lays two widgets side by side with no margins. The second widget takes all the spare width
  // (stretch 1).
  auto pair = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(a);
    h->addWidget(b, 1);
    return h;
  };
  auto* g = new QGridLayout;
  // r is the next grid row, and row and rowL both increment it after placing. The call order below
  // is therefore the on-screen order: ID at row 0 down to Update Alias at row 13.
  int r = 0;
  auto row = [&](const char* name, const QString& caption, QWidget* w) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addWidget(w, r++, 1);
  };
  auto rowL = [&](const char* name, const QString& caption, QLayout* l) {
    g->addWidget(label(this, name, caption), r, 0);
    g->addLayout(l, r++, 1);
  };
  row("lblID", QStringLiteral("ID Sistem"), txtID);
  rowL("lblKantor", QStringLiteral("Kode Kantor"), pair(txtKdKantor, cboKantor));
  rowL("lblBank", QStringLiteral("Kode Bank"), pair(txtKdBank, cboBank));
  rowL("lblSandi", QStringLiteral("Sandi, Nama Bank"), pair(txtSandiBank, txtNamaBank));
  row("lblAlamat", QStringLiteral("Alamat"), txtAlamat);
  row("lblNoRekening", QStringLiteral("No. Rekening"), txtNoRekening);
  row("lblAtasNama", QStringLiteral("Atas Nama"), txtAtasNama);
  row("lblSaldoMigrasi", QStringLiteral("Saldo Migrasi"), txtSaldoMigrasi);
  row("lblSaldoAktif", QStringLiteral("Saldo Aktif"), txtSaldoAktif);
  rowL("lblStatus", QStringLiteral("Status Nasabah"), pair(txtKdStatus, cboStatus));
  row("lblRegDate", QStringLiteral("Reg. Date"), txtRegDate);
  row("lblRegAlias", QStringLiteral("Reg. Alias"), txtRegAlias);
  row("lblUpdDate", QStringLiteral("Update Date"), txtUpdDate);
  row("lblUpdAlias", QStringLiteral("Update Alias"), txtUpdAlias);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdStatement);
  buttons->addStretch();
  buttons->addWidget(cmdSimpan);
  buttons->addWidget(cmdKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(buttons);
  // Fixes the size at the layout's preferred size, but at least 520 pixels wide. For example, a
  // hint of 480x600 becomes 520x600.
  setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
  connect(cmdSimpan, &QPushButton::clicked, this, &frmAbaMaster::Simpan);
  // Keluar closes without saving, through reject.
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAbaMaster::Form_Load() {
  // Each box takes at most what its column holds, in characters.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_aba_master"),
                          {{txtKdKantor, "aba_kantor"},
                           {txtKdBank, "aba_bank"},
                           {txtSandiBank, "aba_sandi"},
                           {txtNamaBank, "aba_alias"},
                           {txtAlamat, "aba_alamat"},
                           {txtNoRekening, "aba_rekening"},
                           {txtAtasNama, "aba_atasnama"}});
  IsiComboKantor(cboKantor);
  IsiComboBank(cboBank);
  IsiComboStatus(cboStatus);
  // Any view but "edit" stops here, leaving the filled lists and empty boxes for a new entry.
  if (view != QLatin1String("edit")) return;
  // QStringList::value yields an empty string when no row was handed over, so LoadData would then
  // ask for an empty ID.
  txtID->setText(openerRow.value(1));  // the browser row's code
  LoadData();
}

void frmAbaMaster::LoadData() {
  SetupService svc(KoneksiUtama(), session());
  // The outer test is whether the read succeeded; the inner one is whether a record exists.
  const Result<std::optional<AbaRecord>> r = svc.loadAba(txtID->text());
  if (r && *r) showRecord(**r);  // a failed read, or no such account, leaves the boxes as they are
}

void frmAbaMaster::showRecord(const AbaRecord& r) {
  using Kit::showValue;
  const AbaInput& a = r.input;
  showValue(txtKdKantor, a.kantor);
  showValue(txtKdBank, a.bank);
  showValue(txtSandiBank, a.sandi);
  showValue(txtNamaBank, a.namaBank);
  showValue(txtNoRekening, a.rekening);
  showValue(txtAtasNama, a.atasNama);
  showValue(txtAlamat, a.alamat);
  showValue(txtSaldoMigrasi, a.saldoMigrasi);
  // Saldo Aktif comes from the record's own field, not from the editable input, matching its
  // locked box.
  showValue(txtSaldoAktif, r.saldoAktif);
  showValue(txtKdStatus, a.status);
  showValue(txtRegAlias, r.regAlias);
  showValue(txtRegDate, r.regDate);
  showValue(txtUpdAlias, r.updAlias);
  showValue(txtUpdDate, r.updDate);
  // This runs after every code is in its box, so each pair marks the code just written as the
  // stored one.
  for (QComboBox* c : {cboKantor, cboBank, cboStatus})
    if (PickerPair* pair = PickerPair::of(c)) pair->markStored();
}

// Office, bank and status come from each PickerPair's chosen code, not from the code boxes. A list
// with no pair gives an empty string. Saldo Aktif and the audit fields are not sent.
AbaInput frmAbaMaster::input() const {
  AbaInput in;
  in.kode = txtID->text();
  auto chosen = [](QComboBox* c) {
    PickerPair* pair = PickerPair::of(c);
    return pair ? pair->chosenCode() : QString();
  };
  in.kantor = chosen(cboKantor);
  in.bank = chosen(cboBank);
  in.sandi = txtSandiBank->text();
  in.namaBank = txtNamaBank->text();
  in.alamat = txtAlamat->text();
  in.rekening = txtNoRekening->text();
  in.atasNama = txtAtasNama->text();
  in.saldoMigrasi = txtSaldoMigrasi->text();
  in.status = chosen(cboStatus);
  return in;
}

void frmAbaMaster::Simpan() {
  SetupService svc(KoneksiUtama(), session());
  QString kode;
  // saveAba gets the mode, the form's values and a place for the resulting code. When showOutcome
  // returns false, the dialog stays open with the values as typed.
  if (!showOutcome(svc.saveAba(view, input(), &kode), this)) return;
  // Shows the code the save produced, so a new entry now displays its assigned ID.
  txtID->setText(kode);
  PesanSimpan(this);
  accept();  // the browser reloads on the change announced by the save
}
