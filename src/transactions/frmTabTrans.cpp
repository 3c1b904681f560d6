/*
 * Runs the teller's entry of one savings transaction. Picking an account reads its opening
 * balance, a transaction code decides which amount box is editable and whether a counter account
 * applies, and any change of an amount recomputes the closing balance. Validasi makes sure the
 * balance was read, runs Teller::check and the date question, then ValidasiTransaksi posts through
 * Teller::post with the form's PostingEntry, offers the slip, clears the form and puts focus back
 * on the first entry control. saldoRead_ is the state the handlers share: SaldoAwal sets it, while
 * SaldoAkhir and Validasi act on it.
 */
#include "transactions/frmTabTrans.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Kit.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"
#include "ledger/LedgerAccounts.h"
#include "ledger/ValidationSlip.h"
#include "transactions/FormBits.h"

using namespace FormBits;
using namespace Kit;

// Builds the widgets, the layout and the connections, then calls Form_Load last, so the combos are
// filled and SetMode has run before the window is first shown.
frmTabTrans::frmTabTrans(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTrans"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TRANSAKSI SIMPANAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup transaksi simpanan"));

  txtKdKantor = box(this, "txtKdKantor");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_kantor_master"), {{txtKdKantor, "kantor_kode"}});
  // Set after fitToColumns, so the maximum length of 2 is the one that holds for the office code.
  txtKdKantor->setMaxLength(2);
  cboKantor = combo(this, "cboKantor");
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  txtNasabahID = DialogLook::lockedBox(this, "txtNasabahID");
  txtRekAlternatif = DialogLook::lockedBox(this, "txtRekAlternatif");
  txtNamaLengkap = greyBox(this, "txtNamaLengkap");
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  txtAlamat = greyBox(this, "txtAlamat");
  txtProduk = greyBox(this, "txtProduk");
  picFoto = new PhotoBox(this, QSize(120, 150));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  txtTransID = greyBox(this, "txtTransID");
  txtKdJenis = box(this, "txtKdJenis");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_transaksi"), {{txtKdJenis, "trans_kode"}});
  txtKdJenis->setMaxLength(2);
  cboJenis = combo(this, "cboJenis");
  cboKhusus = combo(this, "cboKhusus");
  txtTanggalTrans = yellowBox(this, "txtTanggalTrans");
  txtTanggalTrans->setAlignment(Qt::AlignCenter);
  txtKeterangan = box(this, "txtKeterangan");
  txtSaldoAwal = amountBox(this, "txtSaldoAwal", Look::Yellow);
  txtJumlahSetor = amountBox(this, "txtJumlahSetor", Look::Grey);
  txtJumlahTarik = amountBox(this, "txtJumlahTarik", Look::Grey);
  txtBiaya = amountBox(this, "txtBiaya", Look::Grey);
  txtSaldoAkhir = amountBox(this, "txtSaldoAkhir", Look::Grey);
  txtOBRekening = yellowBox(this, "txtOBRekening");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_master"), {{txtOBRekening, "tab_rekening"}});
  txtOBNama = yellowBox(this, "txtOBNama");
  txtOBSaldo = amountBox(this, "txtOBSaldo", Look::Yellow);
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdCariOb = DialogLook::button(this, "cmdCariOb", QStringLiteral("..."));
  // Stays disabled until SetMode sees a code that has a counter account (inter-bank deposit,
  // transfer or inter-bank withdrawal).
  cmdCariOb->setEnabled(false);
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdBaru = DialogLook::button(this, "cmdBaru", QStringLiteral("Baru "));
  cmdInfo = DialogLook::button(this, "cmdInfo", QStringLiteral("Info SPP Makan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  // The amount boxes start at "0" rather than empty, the same figures Bersih puts back after each
  // posting.
  for (QLineEdit* b : {txtSaldoAwal, txtJumlahSetor, txtJumlahTarik, txtBiaya, txtSaldoAkhir, txtOBSaldo})
    b->setText(QStringLiteral("0"));

  auto* g = new QGridLayout;
  int r = 0;
  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  FormBits::addAccountRows(this, g, r, accountRows());
  // The photo spans five grid rows starting at row 1 in column 5, beside the account rows.
  g->addWidget(picFoto, 1, 5, 5, 1);
  g->addWidget(lbl("lblTransID", QStringLiteral("ID Transaksi")), r, 0);
  g->addWidget(txtTransID, r++, 1, 1, 2);
  g->addWidget(lbl("lblJenis", QStringLiteral("Jenis Transaksi")), r, 0);
  g->addWidget(txtKdJenis, r, 1);
  g->addWidget(cboJenis, r++, 2, 1, 3);
  g->addWidget(lbl("lblKhusus", QStringLiteral("List Khusus")), r, 0);
  g->addWidget(cboKhusus, r++, 1, 1, 4);
  g->addWidget(lbl("lblTanggal", QStringLiteral("Tanggal Transaksi")), r, 0);
  g->addWidget(txtTanggalTrans, r++, 1);
  g->addWidget(lbl("lblKeterangan", QStringLiteral("Keterangan")), r, 0);
  g->addWidget(txtKeterangan, r++, 1, 1, 5);
  g->addWidget(lbl("lblSaldoAwal", QStringLiteral("Saldo Awal")), r, 0);
  g->addWidget(txtSaldoAwal, r++, 1);
  g->addWidget(lbl("lblSetor", QStringLiteral("Jumlah setoran")), r, 0);
  g->addWidget(txtJumlahSetor, r++, 1);
  g->addWidget(lbl("lblTarik", QStringLiteral("Jumlah penarikan")), r, 0);
  g->addWidget(txtJumlahTarik, r++, 1);
  g->addWidget(lbl("lblBiaya", QStringLiteral("Nominal Biaya")), r, 0);
  g->addWidget(txtBiaya, r++, 1);
  g->addWidget(lbl("lblSaldoAkhir", QStringLiteral("Saldo Akhir")), r, 0);
  g->addWidget(txtSaldoAkhir, r++, 1);
  g->addWidget(DialogLook::label(this, "lblOB", QStringLiteral("Rekening Pemindahbukuan"), true), r++, 0, 1, 3);
  g->addWidget(lbl("lblOBRekening", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(txtOBRekening, r, 1);
  g->addWidget(cmdCariOb, r, 2);
  g->addWidget(txtOBNama, r++, 3, 1, 3);
  g->addWidget(lbl("lblOBSaldo", QStringLiteral("Saldo Akhir")), r, 0);
  g->addWidget(txtOBSaldo, r++, 1);

  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdInfo, cmdValidasi, cmdBaru, cmdKeluar}));

  // By keyboard: the entry controls in the order a transaction is entered, then the buttons from
  // left to right (read-only boxes are no Tab stops); the window starts on the first of them.
  WindowKeys::setTabOrder({txtKdKantor, cboKantor, cmdCari, txtKdJenis, cboJenis, cboKhusus, txtKeterangan,
                           txtJumlahSetor, txtJumlahTarik, txtBiaya, txtOBRekening, cmdCariOb, cmdInfo, cmdValidasi,
                           cmdBaru, cmdKeluar});

  PickerPair::bind(cboKantor, txtKdKantor);
  PickerPair::bind(cboJenis, txtKdJenis);
  // Runs on every change of the code, typed or set in code; Bersih clearing the code therefore
  // also runs SetMode.
  connect(txtKdJenis, &QLineEdit::textChanged, this, [this] { SetMode(); });
  // The opening balance is among these boxes, so a balance that SaldoAwal has just read also
  // recomputes the closing one.
  for (QLineEdit* b : {txtJumlahSetor, txtJumlahTarik, txtBiaya, txtSaldoAwal})
    connect(b, &QLineEdit::textChanged, this, [this] { SaldoAkhir(); });
  // Every change of the account number, clearing included, reads the balance again; the photo is
  // only looked up once the number is longer than five characters.
  connect(txtNoRekening, &QLineEdit::textChanged, this, [this] {
    if (txtNoRekening->text().size() > 5)
      TampilFoto();
    else
      picFoto->clearPicture();
    SaldoAwal();
  });
  // Each change of the counter account, including each keystroke and each programmatic set or
  // clear, reads its holder and its balance.
  connect(txtOBRekening, &QLineEdit::textChanged, this, [this] { CekRekening(); });
  // Both signals are handled: currentIndexChanged also covers the index being set in code, and
  // activated covers the clerk choosing the item already shown. A user choice of a new item fires
  // both, so the lookup runs twice.
  connect(cboKhusus, &QComboBox::currentIndexChanged, this, [this] { AmbilProdukMandiri(); });
  connect(cboKhusus, &QComboBox::activated, this, [this] { AmbilProdukMandiri(); });
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    if (txtKdKantor->text().isEmpty()) {
      Messages::warning(QStringLiteral("Kantor belum dipilih!"), this);
      cboKantor->setFocus();
      return;
    }
    // A cancelled pick gives no row and leaves the account boxes as they were.
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabTrans")))
      FormBits::takePickedAccount(accountRows(), *row);
  });
  connect(cmdCariOb, &QPushButton::clicked, this, [this] {
    const QString k = txtKdJenis->text();
    // The code (or account) first, its change handling runs, then the name beside it.
    if (k == Teller::kKodeSetorAntarBank || k == Teller::kKodeTarikAntarBank) {
      if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmAbaCari"), this, QStringLiteral("TabTrans"))) {
        txtOBRekening->setText(row->value(PickedAba::Kode));
        txtOBNama->setText(row->value(PickedAba::Rekening));
      }
    } else if (k == Teller::kKodeTransfer) {
      if (auto row =
              ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TarikTabungan"))) {
        txtOBRekening->setText(row->value(PickedAccount::Rekening));
        txtOBNama->setText(row->value(PickedAccount::Nama));
      }
    }
  });
  connect(cmdInfo, &QPushButton::clicked, this, [this] {
    if (txtNoRekening->text().isEmpty()) {
      Messages::warning(QStringLiteral("Pilih No. Rekening tabungan!"), this);
      return;
    }
    // Needs only the account number; the name and class are passed as they stand, even when empty.
    openFeeInfo(this, txtNoRekening->text(), txtNamaLengkap->text(), txtKelas->text());
  });
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  // The next transaction starts where the window does: on the office, kept and selected, so a
  // code typed replaces it and Tab walks on to the account's "...".
  connect(cmdBaru, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKdKantor->setFocus(Qt::OtherFocusReason);
    txtKdKantor->selectAll();
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // an entry whose outcome is not known is said before the window goes, whichever way it goes
  EntryCloseGuard::watch(this, {&entry_});
  Form_Load();
}

// Runs once, guarded by loaded_. The special-products combo is left with no item chosen, the date
// comes from the session's working date, and SetMode puts the boxes in the state for the current,
// still empty, code.
void frmTabTrans::Form_Load() {
  if (loaded_) return;
  loaded_ = true;
  IsiComboKantor(cboKantor);
  IsiComboTransaksi(cboJenis);
  IsiComboProdukMandiri(cboKhusus);
  cboKhusus->setCurrentIndex(-1);
  txtTanggalTrans->setText(session().xTanggalKerja);
  SetMode();
}

// Example: a deposit code makes only the deposit box editable and puts "0" in the withdrawal box;
// an empty or unknown code makes both read-only and leaves their figures. Every call clears the
// counter account, its name and its balance.
void frmTabTrans::SetMode() {
  const QString k = txtKdJenis->text();
  const bool setor = k == Teller::kKodeSetor || k == Teller::kKodeSetorAntarBank;
  const bool tarik = k == Teller::kKodeTarik || k == Teller::kKodeTransfer || k == Teller::kKodeTarikAntarBank;
  setEditable(txtJumlahSetor, setor);
  setEditable(txtJumlahTarik, tarik);
  if (tarik) txtJumlahSetor->setText(QStringLiteral("0"));
  if (setor) txtJumlahTarik->setText(QStringLiteral("0"));
  cmdCariOb->setEnabled(k == Teller::kKodeSetorAntarBank || k == Teller::kKodeTransfer ||
                        k == Teller::kKodeTarikAntarBank);
  txtOBRekening->setText(QString());
  txtOBNama->setText(QString());
  txtOBSaldo->setText(QStringLiteral("0"));
  // The special-products list is only usable for a transfer.
  cboKhusus->setEnabled(k == Teller::kKodeTransfer);
  // Either branch runs AmbilProdukMandiri exactly once: setting the index to -1 runs it through
  // currentIndexChanged, and an index that is already -1 would fire nothing, so it is called
  // directly.
  if (cboKhusus->currentIndex() != -1)
    cboKhusus->setCurrentIndex(-1);
  else
    AmbilProdukMandiri();
}

void frmTabTrans::SaldoAwal() {
  // An unreadable date in the box falls back to today's date for the balance read.
  const QDate d = Fmt::parseTanggal(txtTanggalTrans->text());
  if (const Result<Money> saldo =
          Ledger::balanceAt(KoneksiUtama(), txtNoRekening->text(), d.isValid() ? d : Clock::today())) {
    // saldoRead_ is set before the figure is written, because that write runs SaldoAkhir through
    // textChanged, and SaldoAkhir computes only once it is true.
    saldoRead_ = true;
    txtSaldoAwal->setText(Fmt::angka(*saldo));
  } else {
    // not read: no figure (neither 0 nor the previous account's) is shown or judged
    saldoRead_ = false;
    txtSaldoAwal->clear();
    txtSaldoAkhir->clear();
    Messages::dbError(saldo.error(), this);
  }
}

// Closing balance = opening + deposit − withdrawal − fee; for example 100,000 + 50,000 − 0 − 2,500
// = 147,500. If any figure does not parse, it returns and the box keeps what it showed before.
void frmTabTrans::SaldoAkhir() {
  if (!saldoRead_) {
    txtSaldoAkhir->clear();
    return;
  }
  bool a = false, b = false, c = false, d = false;
  // the opening balance is the program's own figure and may be below zero
  const Money awal = txtSaldoAwal->text().trimmed().isEmpty() ? (a = true, Money())
                                                              : Money::fromShownAmountText(txtSaldoAwal->text(), &a);
  const Money setor = Teller::amount(txtJumlahSetor->text(), &b);
  const Money tarik = Teller::amount(txtJumlahTarik->text(), &c);
  const Money biaya = Teller::amount(txtBiaya->text(), &d);
  if (!(a && b && c && d)) return;
  txtSaldoAkhir->setText(Fmt::angka(awal + setor - tarik - biaya));
}

// The holder's name is written only when the account has a holder. The balance shown is read at
// today's date, not at the transaction date.
void frmTabTrans::CekRekening() {
  const QString ob = txtOBRekening->text();
  // a step that gives nothing leaves its box as it was; a failed read says so, once
  const Result<std::optional<Ledger::Holder>> h = Ledger::holder(KoneksiUtama(), ob);
  if (!h) return Messages::dbError(h.error(), this);
  if (*h) txtOBNama->setText((*h)->nama);
  const Result<Money> saldo = Ledger::balanceAt(KoneksiUtama(), ob, Clock::today());
  if (!saldo) return Messages::dbError(saldo.error(), this);
  txtOBSaldo->setText(Fmt::angka(*saldo));
}

void frmTabTrans::AmbilProdukMandiri() {
  // Outside a transfer there is no self-service product, so the counter account and the
  // description are emptied.
  if (txtKdJenis->text() != Teller::kKodeTransfer) {
    txtOBRekening->setText(QString());
    txtKeterangan->setText(QString());
    return;
  }
  const QString item = cboKhusus->currentText();
  // The account is looked up by part 1 of the item split on ':' and part 2 of the item begins the
  // description. With no item chosen, nothing is looked up.
  const Result<std::optional<QString>> tujuan =
      item.isEmpty() ? std::optional<QString>()
                     : Teller::selfServiceAccount(KoneksiUtama(), AmbilBagian(item, QStringLiteral(":"), 1));
  // With no item or no matching account, both boxes are emptied; an error is shown only when the
  // read itself failed.
  if (!tujuan || !*tujuan) {
    txtOBRekening->setText(QString());
    txtKeterangan->setText(QString());
    if (!tujuan) Messages::dbError(tujuan.error(), this);
    return;
  }
  // This write runs CekRekening, which fills the name and balance of the target account.
  txtOBRekening->setText(**tujuan);
  // The description reads as: the item's part 2, a space, the account number, " a.n ", then the
  // holder's name.
  txtKeterangan->setText(AmbilBagian(item, QStringLiteral(":"), 2) + QLatin1Char(' ') + txtNoRekening->text() +
                         QStringLiteral(" a.n ") + txtNamaLengkap->text());
}

void frmTabTrans::TampilFoto() { picFoto->showCustomerPhoto(KoneksiUtama(), txtNasabahID->text()); }

// The office code and its combo are not cleared, so the next transaction keeps the office.
// Clearing the code runs SetMode, clearing the account runs SaldoAwal for an empty number, and
// writing "0" into the amounts recomputes the closing balance.
void frmTabTrans::Bersih() {
  for (QLineEdit* b : {txtNoRekening, txtNamaLengkap, txtNasabahID, txtAlamat, txtRekAlternatif, txtProduk, txtTransID,
                       txtKdJenis, txtKeterangan})
    b->setText(QString());
  for (QLineEdit* b : {txtSaldoAwal, txtJumlahSetor, txtJumlahTarik, txtBiaya, txtSaldoAkhir})
    b->setText(QStringLiteral("0"));
  txtOBNama->setText(QString());
  txtOBRekening->setText(QString());
  txtOBSaldo->setText(QStringLiteral("0"));
  picFoto->clearPicture();
  txtKelas->setText(QString());
}

// A snapshot of the form's texts for Teller::check and Teller::post. The date is parsed here and
// may come out invalid.
TellerInput frmTabTrans::input() const {
  TellerInput in;
  in.kantor = txtKdKantor->text();
  in.rekening = txtNoRekening->text();
  in.nasabah = txtNasabahID->text();
  in.kode = txtKdJenis->text();
  in.obRekening = txtOBRekening->text();
  in.setor = txtJumlahSetor->text();
  in.tarik = txtJumlahTarik->text();
  in.biaya = txtBiaya->text();
  in.saldoAkhir = txtSaldoAkhir->text();
  in.keterangan = txtKeterangan->text();
  in.tanggal = Fmt::parseTanggal(txtTanggalTrans->text());
  in.alias = session().xUserAlias;
  return in;
}

void frmTabTrans::Validasi() {
  // The balance is read again before any check, so a figure that could not be read is never judged
  // or posted.
  if (!saldoRead_) {
    // the balance the account's entry could not read is read now; a failed read says so and stops
    SaldoAwal();
    if (!saldoRead_) return;
  }
  const TellerInput in = input();
  // showOutcome shows the check's message and stops the posting when the check fails.
  if (!showOutcome(Teller::check(KoneksiUtama(), in), this)) return;
  // When Teller::asksDate holds for the date, a No answer stops the posting.
  if (Teller::asksDate(in.tanggal) && !Messages::question(Teller::kTanyaTanggal, MsgButtons::YesNo, this)) return;
  ValidasiTransaksi();
}

bool frmTabTrans::ValidasiTransaksi() {
  const TellerInput in = input();
  // The entry is what the form holds (Teller::post makes it of the figures): the same figures as
  // an entry whose outcome is not known find that posting; other figures are an entry of their own.
  const PostingResult r = Teller::post(KoneksiUtama(), in, &entry_);
  // nothing posted, or not known yet: the inputs (and the entry's key) stay
  if (!showOutcome(r.outcome, this)) return false;
  // QList::value gives an empty string when there are no keys, so a posting without keys leaves
  // the ID empty and no slip is offered.
  txtTransID->setText(r.keys.value(r.keys.size() - 1));  // the ledger announced the posting
  // Found standing from a press whose answer was lost: said so, and nothing posted again. Its
  // slip was not printed then: it is offered now, as after a posting.
  Messages::information(r.outcome.earlier ? standsEarlierText(r.outcome.message) : QStringLiteral("Validasi Sukses"),
                        this);
  if (!txtTransID->text().isEmpty() &&
      Messages::question(QStringLiteral("Apakah akan mencetak validasi?"), MsgButtons::YesNo, this))
    CetakValidasi(txtTransID->text(), this);
  // The form is cleared only after the slip, because CetakValidasi is given the ID from
  // txtTransID.
  Bersih();
  firstEntry();
  return true;
}

// Tries the office box, the office combo and then the account's "..." in that order. Disabled
// widgets and read-only line edits are skipped, and if none qualifies the focus stays where it
// was.
void frmTabTrans::firstEntry() {
  // the next transaction starts where the first one did: the first entry control that takes keys
  for (QWidget* w : std::initializer_list<QWidget*>{txtKdKantor, cboKantor, cmdCari}) {
    const auto* box = qobject_cast<QLineEdit*>(w);
    if (w->isEnabled() && !(box && box->isReadOnly())) {
      w->setFocus();
      return;
    }
  }
}

// The one list of account widgets, used both to lay out the account rows and to take a picked
// account into them.
FormBits::AccountRows frmTabTrans::accountRows() const {
  return {txtKdKantor,      cboKantor,      txtNoRekening, cmdCari,   txtNasabahID,
          txtRekAlternatif, txtNamaLengkap, txtKelas,      txtAlamat, txtProduk};
}
