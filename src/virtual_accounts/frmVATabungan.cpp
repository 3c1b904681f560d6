/*
 * Adds or edits one virtual-account record and shows its payment log. The constructor builds the
 * widgets and the live rules on the VA number; Form_Load, which the constructor does not call,
 * fills the banks, fits box lengths, then either sets add defaults or loads the stored record, and
 * finally fills the log. Save, ReCreate and Inquiry each go through a VaEditorService on the main
 * connection and session, and close the dialog with accept on success. entry_ is shared by the
 * close guard and the add call.
 */
#include "virtual_accounts/frmVATabungan.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AppSettings.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"
#include "virtual_accounts/VaAmount.h"
#include "virtual_accounts/VaEditorService.h"

frmVATabungan::frmVATabungan(QWidget* parent)
    : QDialog(parent), entry_(QStringLiteral("va-baru"), VaEditorService::entryWhere()) {
  setObjectName(QStringLiteral("frmVATabungan"));
  DialogLook::fixedDialog(this);
  // a new number whose save is not known yet is said before the window goes
  EntryCloseGuard::watch(this, {&entry_});
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM VIRTUAL ACCOUNT"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup virtual account"));
  txtKdBank = Kit::box(this, "txtKdBank");
  cboBank = Kit::combo(this, "cboBank");
  txtNorek = Kit::greyBox(this, "txtNorek");
  txtStambuk = Kit::greyBox(this, "txtStambuk");
  txtNumber = Kit::box(this, "txtNumber");
  // Sixteen characters, the same limit the student-number rule cuts to below.
  txtNumber->setMaxLength(16);
  lblDigit = DialogLook::label(this, "lblDigit", QStringLiteral("0 digit"));
  lblVA = DialogLook::label(this, "lblVA", QStringLiteral("Nomor VA"));
  txtNama = Kit::box(this, "txtNama");
  txtEmail = Kit::box(this, "txtEmail");
  txtHp = Kit::box(this, "txtHp");
  txtDeskripsi = Kit::box(this, "txtDeskripsi");
  cboType = Kit::combo(this, "cboType");
  txtAmmount = Kit::amountBox(this, "txtAmmount");
  txtExpired = Kit::box(this, "txtExpired");
  txtExpired->setPlaceholderText(QStringLiteral("yyyy-mm-dd hh:mm:ss"));
  cmdAmbil = DialogLook::button(this, "cmdAmbil", QStringLiteral("Ambil Tabungan"));
  Command1 = DialogLook::button(this, "Command1", QStringLiteral("Inquiry"));
  txtID = DialogLook::lockedBox(this, "txtID");
  txtCallback = new QPlainTextEdit(this);
  txtCallback->setObjectName(QStringLiteral("txtCallback"));
  txtCallback->setReadOnly(true);
  txtCallback->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtStatus = DialogLook::lockedBox(this, "txtStatus");
  cmdSimpan = DialogLook::button(this, "cmdSimpan", QStringLiteral("Simpan"));
  cmdRecreate = DialogLook::button(this, "cmdRecreate", QStringLiteral("ReCreate"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar "));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtJumlah = DialogLook::lockedBox(this, "txtJumlah");
  txtJumlahRp = Kit::greyBox(this, "txtJumlahRp");
  txtJumlahRp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  // Binds the bank combo to its code box; input() later takes the chosen code from this pair.
  PickerPair::bind(cboBank, txtKdBank);

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(lbl("lblBank", QStringLiteral("Bank")), r, 0);
  g->addWidget(txtKdBank, r, 1);
  g->addWidget(cboBank, r, 2, 1, 2);
  g->addWidget(cmdAmbil, r, 4);
  g->addWidget(lbl("lblNorek", QStringLiteral("No. Rek/stb")), ++r, 0);
  g->addWidget(txtNorek, r, 1, 1, 2);
  g->addWidget(txtStambuk, r, 3);
  g->addWidget(txtID, r, 4);
  g->addWidget(lbl("lblNumber", QStringLiteral("No VA")), ++r, 0);
  g->addWidget(txtNumber, r, 1, 1, 2);
  g->addWidget(lblDigit, r, 3);
  g->addWidget(lblVA, r, 4);
  g->addWidget(lbl("lblNama", QStringLiteral("Nama")), ++r, 0);
  g->addWidget(txtNama, r, 1, 1, 4);
  g->addWidget(lbl("lblEmail", QStringLiteral("Email/Hp")), ++r, 0);
  g->addWidget(txtEmail, r, 1, 1, 2);
  g->addWidget(txtHp, r, 3, 1, 2);
  g->addWidget(lbl("lblDeskripsi", QStringLiteral("Deskripsi")), ++r, 0);
  g->addWidget(txtDeskripsi, r, 1, 1, 4);
  g->addWidget(lbl("lblType", QStringLiteral("Tipe/Ammount")), ++r, 0);
  g->addWidget(cboType, r, 1);
  g->addWidget(txtAmmount, r, 2);
  g->addWidget(lbl("lblExpired", QStringLiteral("Expired Date")), ++r, 0);
  g->addWidget(txtExpired, r, 1, 1, 2);
  g->addWidget(lbl("lblFormat", QStringLiteral("format (yyyy-mm-dd hh:mm:ss)")), r, 3, 1, 2);
  g->addWidget(lbl("lblStatus", QStringLiteral("Status VA")), ++r, 0);
  g->addWidget(txtStatus, r, 1);
  g->addWidget(Command1, r, 4);
  g->addWidget(lbl("lblCallback", QStringLiteral("Inquiry Respon")), ++r, 0);
  g->addWidget(txtCallback, r, 1, 1, 4);
  auto* foot = new QGridLayout;
  foot->addWidget(lbl("lblJumlah", QStringLiteral("Jumlah Data")), 0, 0);
  foot->addWidget(txtJumlah, 0, 1);
  foot->addWidget(lbl("lblJumlahRp", QStringLiteral("Jumlah Rp.")), 0, 2);
  foot->addWidget(txtJumlahRp, 0, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdSimpan, cmdRecreate, cmdKeluar}));
  v->addWidget(lbl("lblLog", QStringLiteral("Payment Log")));
  v->addWidget(ListView1, 1);
  v->addLayout(foot);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdExport}));
  resize(820, 720);
  txtCallback->setMaximumHeight(90);
  // Tab: the entry controls in their own order, the inquiry's answer, the buttons under them, the
  // payment log below those, then its export
  WindowKeys::setTabOrder({txtKdBank,   cboBank,   txtNorek,     txtStambuk, txtNumber,   txtNama,
                           txtEmail,    txtHp,     txtDeskripsi, cboType,    txtAmmount,  txtExpired,
                           cmdAmbil,    Command1,  txtID,        txtStatus,  txtCallback, cmdSimpan,
                           cmdRecreate, cmdKeluar, ListView1,    txtJumlah,  txtJumlahRp, cmdExport});

  // The number follows the student number in add mode, and every change of the number is cleaned.
  connect(txtStambuk, &QLineEdit::textChanged, this, [this](const QString& s) {
    // Example: a 4-character prefix and a 14-character student number give 18 characters, which
    // are cut to the first 16.
    if (adding()) txtNumber->setText((session().xVaPrefix + s).left(16));
  });
  connect(txtNumber, &QLineEdit::textChanged, this, [this](const QString& s) {
    // Setting the cleaned text fires this handler again. The early return leaves the digit count
    // and label to that second call, where clean equals s.
    const QString clean = VaEditorService::cleanNumber(s);
    if (clean != s) {
      txtNumber->setText(clean);
      return;
    }
    lblDigit->setText(QString::number(clean.size()) + QStringLiteral(" digit"));
    lblVA->setText(clean);
  });
  connect(cmdAmbil, &QPushButton::clicked, this, &frmVATabungan::Ambil);
  connect(cmdSimpan, &QPushButton::clicked, this, &frmVATabungan::SimpanVA);
  connect(cmdRecreate, &QPushButton::clicked, this, &frmVATabungan::ReCreate);
  connect(Command1, &QPushButton::clicked, this, &frmVATabungan::Inquiry);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    // The export runs the event loop. The guard makes sure the bar is hidden only if the dialog
    // still exists.
    QPointer<frmVATabungan> self(this);
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("FORM VIRTUAL ACCOUNT"));
    if (self) pb1->hide();
  });
  pb1->hide();
}

void frmVATabungan::Form_Load() {
  VaEditorService svc(KoneksiUtama(), session());
  if (const Result<QStringList> banks = svc.banks())
    cboBank->addItems(*banks);
  else
    Messages::dbError(banks.error(), this);
  BoxLength::fitToColumns(
      KoneksiUtama(), QStringLiteral("va_master"),
      {{txtNama, "va_nama"}, {txtEmail, "va_email"}, {txtHp, "va_phone"}, {txtDeskripsi, "va_description"}});
  // The type combo gets a single item, "o".
  cboType->addItem(QStringLiteral("o"));
  if (adding()) {
    txtKdBank->setText(QStringLiteral("01"));
    cboType->setCurrentIndex(0);
    txtAmmount->setText(QStringLiteral("0"));
    txtExpired->setText(QStringLiteral("2050-12-31 23:23:23"));
    // Inquiry and re-create need a stored request.
    Command1->setEnabled(false);
    cmdRecreate->setEnabled(false);
  } else {
    cmdAmbil->hide();
    // The number keys the update and the re-create: it stays as stored.
    Kit::setEditable(txtNumber, false);
    // Index 10 is where the "VA" browser view lists its "ID" (va_id) column.
    txtID->setText(openerRow.value(10));
    const Result<std::optional<VaRecord>> r = svc.load(txtID->text());
    if (!r) {
      // Boxes that never held the stored request must not be saved over it.
      Messages::dbError(r.error(), this);
      cmdSimpan->setEnabled(false);
      cmdRecreate->setEnabled(false);
      Command1->setEnabled(false);
    } else if (r->has_value()) {
      const VaRecord& rec = **r;
      showInput(rec.input);
      txtStatus->setText(rec.status);
      txtCallback->setPlainText(rec.inqRespon);
      // Marks the bank shown as the stored one.
      PickerPair::of(cboBank)->markStored();
    }
  }
  // The log's columns must exist before DataCallback fills it.
  TabelCallback();
  DataCallback();
}

// The bank is the code chosen in the picker pair, not the text typed in txtKdBank.
VaInput frmVATabungan::input() const {
  VaInput in;
  in.id = txtID->text();
  in.bank = PickerPair::of(cboBank)->chosenCode();
  in.rekening = txtNorek->text();
  in.stambuk = txtStambuk->text();
  in.number = txtNumber->text();
  in.nama = txtNama->text();
  in.email = txtEmail->text();
  in.phone = txtHp->text();
  in.deskripsi = txtDeskripsi->text();
  in.type = cboType->currentText();
  in.ammount = txtAmmount->text();
  in.expired = txtExpired->text();
  return in;
}

void frmVATabungan::showInput(const VaInput& in) {
  txtKdBank->setText(in.bank);
  txtNorek->setText(in.rekening);
  txtStambuk->setText(in.stambuk);
  txtNumber->setText(in.number);
  // findText gives -1 for an unknown type, which leaves the combo with no current item.
  const int t = cboType->findText(in.type);
  cboType->setCurrentIndex(t);
  txtNama->setText(in.nama);
  txtEmail->setText(in.email);
  txtHp->setText(in.phone);
  txtDeskripsi->setText(in.deskripsi);
  txtExpired->setText(in.expired);
}

void frmVATabungan::TabelCallback() {
  constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
  ListView1->setColumns({{QString(), 0, L},
                         {QStringLiteral("Time"), 2000, C},
                         {QStringLiteral("TrxID"), 1600, C},
                         {QStringLiteral("NTB"), 1600, C},
                         {QStringLiteral("Ammount"), 1400, R},
                         {QStringLiteral("Respon"), 4000, L}});
}

// The list and totals are cleared first, so an empty number or a failed load leaves an empty log
// with zero totals. The busy cursor is ended before the error box is shown.
void frmVATabungan::DataCallback() {
  BusyCursor busy(Qt::WaitCursor);
  ListView1->clear();
  txtJumlah->setText(QStringLiteral("0"));
  txtJumlahRp->setText(QStringLiteral("0"));
  if (txtNumber->text().isEmpty()) return;
  VaEditorService svc(KoneksiUtama(), session());
  const auto rows = svc.payments(txtNumber->text());
  if (!rows) {
    busy.end();
    Messages::dbError(rows.error(), this);
    return;
  }
  std::vector<QStringList> cells;
  Money total;
  for (const VaPayment& p : *rows) {
    // Amounts pass through VaAmount::text both per row and for the Money total, so the rows and
    // the total are formatted the same way.
    cells.push_back({QString(), p.time, p.trxid, p.ntb, VaAmount::text(p.ammount), p.respon});
    total += p.ammount;
  }
  ListView1->setRows(std::move(cells));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtJumlahRp->setText(VaAmount::text(total));
}

// A bank code is required before picking. The picked student number fires the number rule, so in
// add mode the VA number follows it. The name fills the description as well as the name, and a
// cancelled pick changes nothing.
void frmVATabungan::Ambil() {
  if (txtKdBank->text().trimmed().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih bank!"), this);
    cboBank->setFocus();
    return;
  }
  Messages::information(QStringLiteral("Jika No. Rekening tabungan yang sudah memiliki nomor VA, maka tidak bisa "
                                       "ditambahkan!\nHapus terlebih dari nomor VA di >> Data Master Tabungan!"),
                        this);
  const auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("VA"));
  if (!row) return;
  txtNorek->setText(row->value(PickedAccount::Rekening));
  txtStambuk->setText(row->value(PickedAccount::Alternatif));
  txtNama->setText(row->value(PickedAccount::Nama));
  txtDeskripsi->setText(row->value(PickedAccount::Nama));
}

void frmVATabungan::SimpanVA() {
  // The boxes show the cleaned values, whatever the checks say of them.
  const VaInput in = VaEditorService::cleaned(input());
  txtNumber->setText(in.number);
  txtNama->setText(in.nama);
  txtEmail->setText(in.email);
  txtHp->setText(in.phone);
  txtDeskripsi->setText(in.deskripsi);
  txtExpired->setText(in.expired);
  VaEditorService svc(KoneksiUtama(), session());
  // The bank prefix comes from application settings, separate from the session prefix used to
  // build the number.
  const QString prefix = AppSettings::current().vaBankPrefix;
  const ServiceOutcome o = adding() ? svc.add(in, prefix, nullptr, &entry_) : svc.update(in, prefix);
  if (!showOutcome(o, this)) return;
  // A save that stood from an earlier press whose answer was lost: said, not refused as a taken number.
  if (o.earlier)
    Messages::information(standsEarlierText(o.message), this);
  else
    PesanSimpan(this);
  accept();
}

// Re-creates by account and VA number, then announces an Accounts change for that account before
// closing.
void frmVATabungan::ReCreate() {
  if (!Messages::question(QStringLiteral("Apakah yakin akan ReCreate data VA ini?"), MsgButtons::YesNo, this,
                          windowTitle()))
    return;
  VaEditorService svc(KoneksiUtama(), session());
  if (!showOutcome(svc.recreate(txtNorek->text(), txtNumber->text()), this)) return;
  Messages::information(QStringLiteral("Data telah disimpan"), this);
  DataEvents::announce(DataKind::Accounts, txtNorek->text());
  accept();
}

// The inquiry goes by the stored ID; on success the clerk is told to reopen the record, and the
// dialog closes.
void frmVATabungan::Inquiry() {
  VaEditorService svc(KoneksiUtama(), session());
  if (!showOutcome(svc.inquiry(txtID->text()), this)) return;
  Messages::information(QStringLiteral("Inquiry sukses, silahkan buka data ini kembali!"), this);
  accept();
}
