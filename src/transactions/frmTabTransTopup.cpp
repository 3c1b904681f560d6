/*
 * Posts a single top-up to a savings account through Teller::postTopup and lists the user's
 * transactions for a chosen history day. An office is chosen first, then the account is picked;
 * the account number loads the customer photo and the opening balance (SaldoAwal). Validasi makes
 * sure the balance was read, checks the input and the date, and then ValidasiTransaksi posts
 * through entry_, the same entry EntryCloseGuard watches when the window closes. posting_ holds
 * back the DataEvents reload during this window's own posting, so the list is read once
 * afterwards.
 */
#include "transactions/frmTabTransTopup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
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

frmTabTransTopup::frmTabTransTopup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTransTopup"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TRANSAKSI TOPUP"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup transaksi topup"));
  txtKdKantor = box(this, "txtKdKantor");
  // The office code and the kind code each take at most two characters.
  txtKdKantor->setMaxLength(2);
  cboKantor = combo(this, "cboKantor");
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  txtNasabahID = DialogLook::lockedBox(this, "txtNasabahID");
  txtRekAlternatif = DialogLook::lockedBox(this, "txtRekAlternatif");
  txtNamaLengkap = greyBox(this, "txtNamaLengkap");
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  txtAlamat = greyBox(this, "txtAlamat");
  txtProduk = greyBox(this, "txtProduk");
  txtRfid = greyBox(this, "txtRfid");
  picFoto = new PhotoBox(this, QSize(120, 150));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  txtTransID = greyBox(this, "txtTransID");
  txtKdJenis = box(this, "txtKdJenis");
  txtKdJenis->setMaxLength(2);
  cboJenis = combo(this, "cboJenis");
  txtTanggalTrans = greyBox(this, "txtTanggalTrans");
  txtNoKuitansi = box(this, "txtNoKuitansi");
  txtKeterangan = box(this, "txtKeterangan");
  txtSaldoAwal = amountBox(this, "txtSaldoAwal", Look::Grey);
  txtJumlahSetor = amountBox(this, "txtJumlahSetor");
  txtSaldoAwal->setText(QStringLiteral("0"));
  txtJumlahSetor->setText(QStringLiteral("0"));
  txtJumlah = DialogLook::lockedBox(this, "txtJumlah");
  txtJumlahMasuk = DialogLook::lockedBox(this, "txtJumlahMasuk");
  txtJumlahMasuk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  dtHistory = new QDateEdit(this);
  dtHistory->setObjectName(QStringLiteral("dtHistory"));
  dtHistory->setCalendarPopup(true);
  dtHistory->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdBaru = DialogLook::button(this, "cmdBaru", QStringLiteral("Baru "));
  cmdReset = DialogLook::button(this, "cmdReset", QStringLiteral("Reset "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));

  auto* g = new QGridLayout;
  int r = 0;
  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  // addAccountRows lays out the widgets of accountRows() and moves r past them, so the rows below
  // continue from there.
  FormBits::addAccountRows(this, g, r, accountRows());
  g->addWidget(lbl("lblRfid", QStringLiteral("RFID")), r, 0);
  g->addWidget(txtRfid, r++, 1, 1, 2);
  // The photo sits at a fixed place, row 1 and column 5, spanning five rows beside the account
  // rows, whatever r has reached.
  g->addWidget(picFoto, 1, 5, 5, 1);
  g->addWidget(lbl("lblTransID", QStringLiteral("ID Transaksi")), r, 0);
  g->addWidget(txtTransID, r++, 1, 1, 2);
  g->addWidget(lbl("lblJenis", QStringLiteral("Jenis Transaksi")), r, 0);
  g->addWidget(txtKdJenis, r, 1);
  g->addWidget(cboJenis, r++, 2, 1, 3);
  g->addWidget(lbl("lblTanggal", QStringLiteral("Tanggal Transaksi")), r, 0);
  g->addWidget(txtTanggalTrans, r++, 1);
  g->addWidget(lbl("lblKuitansi", QStringLiteral("No. Kuitansi")), r, 0);
  g->addWidget(txtNoKuitansi, r++, 1, 1, 2);
  g->addWidget(lbl("lblKeterangan", QStringLiteral("Keterangan")), r, 0);
  g->addWidget(txtKeterangan, r++, 1, 1, 5);
  g->addWidget(lbl("lblSaldoAwal", QStringLiteral("Saldo Awal")), r, 0);
  g->addWidget(txtSaldoAwal, r++, 1);
  g->addWidget(lbl("lblSetor", QStringLiteral("Jumlah setoran")), r, 0);
  g->addWidget(txtJumlahSetor, r++, 1);
  g->addWidget(DialogLook::label(this, "lblHistory", QStringLiteral("HISTORY TRANSAKSI"), true), r, 0);
  g->addWidget(dtHistory, r++, 1);
  g->addWidget(ListView1, r++, 0, 1, 6);
  g->addWidget(lbl("lblJumlah", QStringLiteral("Jumlah data")), r, 0);
  g->addWidget(txtJumlah, r, 1);
  g->addWidget(txtJumlahMasuk, r++, 2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdExport, cmdReset, cmdValidasi, cmdBaru, cmdKeluar}));
  // Tab: the boxes as they read (the account picker in its row), the list, then the buttons
  WindowKeys::readingTabOrder(this);

  PickerPair::bind(cboKantor, txtKdKantor);
  // the kind list writes its code; a typed code does not move the list
  connect(cboJenis, &QComboBox::currentIndexChanged, this, [this](int i) {
    // Index -1 (nothing chosen) writes no code; activated below rewrites the code even when the
    // same item is picked again.
    if (i >= 0) txtKdJenis->setText(AmbilBagian(cboJenis->currentText(), QStringLiteral(":"), 1));
  });
  connect(cboJenis, &QComboBox::activated, this,
          [this] { txtKdJenis->setText(AmbilBagian(cboJenis->currentText(), QStringLiteral(":"), 1)); });
  // The description is rebuilt from the account number and name each time the kind code text
  // changes, so it names the account shown at that moment.
  connect(txtKdJenis, &QLineEdit::textChanged, this, [this] {
    txtKeterangan->setText(QStringLiteral("Topup saldo dari ") + txtNoRekening->text() + QStringLiteral(" an. ") +
                           txtNamaLengkap->text());
  });
  // A number longer than five characters shows the photo of the customer in txtNasabahID, while a
  // shorter or cleared number clears the picture. Every change rereads the opening balance.
  connect(txtNoRekening, &QLineEdit::textChanged, this, [this] {
    if (txtNoRekening->text().size() > 5)
      picFoto->showCustomerPhoto(KoneksiUtama(), txtNasabahID->text());
    else
      picFoto->clearPicture();
    SaldoAwal();
  });
  connect(dtHistory, &QDateEdit::dateChanged, this, [this] { DataTrans(); });
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    // An account can be searched only once an office code is set; otherwise focus goes to the
    // office list.
    if (txtKdKantor->text().isEmpty()) {
      Messages::warning(QStringLiteral("Kantor belum dipilih!"), this);
      cboKantor->setFocus();
      return;
    }
    if (auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabTransTopup")))
      FormBits::takePickedAccount(accountRows(), *row);
  });
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  // The next top-up starts where the window does: on the office, kept and selected, so a code
  // typed replaces it and Tab walks on to the account's "...".
  connect(cmdBaru, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKdKantor->setFocus(Qt::OtherFocusReason);
    txtKdKantor->selectAll();
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // an entry whose outcome is not known is said before the window goes, whichever way it goes
  EntryCloseGuard::watch(this, {&entry_});
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    pb1->show();
    ExportToXL(ListView1, pb1, QStringLiteral("Transaksi Topup"));
    pb1->hide();
  });
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    // Reloads when transactions are announced elsewhere; during this window's own posting
    // (posting_) it holds back, because ValidasiTransaksi reloads once itself.
    if (kind == DataKind::Transactions && !posting_) DataTrans();
  });

  // Load
  IsiComboKantor(cboKantor);
  // The transaction date is kept as the session's working-date text; input() and SaldoAwal parse
  // it back.
  txtTanggalTrans->setText(session().xTanggalKerja);
  pb1->hide();
  {
    // Signals are blocked so that setting today does not run DataTrans before the columns exist;
    // DataTrans runs once at the end of the constructor.
    QSignalBlocker b(dtHistory);
    dtHistory->setDate(Clock::today());
  }
  {
    QSignalBlocker b(cboJenis);  // the one item, nothing chosen
    cboJenis->addItems(Teller::topupItems());
    cboJenis->setCurrentIndex(-1);
  }
  QList<ListColumn> cols = transColumns();
  // cols is a copy of transColumns(), so the zero widths and the wider column 5 apply to this list
  // only.
  for (int c : {3, 4, 7, 8, 11, 12, 13, 14}) cols[c].widthTwips = 0;
  cols[5].widthTwips = 3000;
  ListView1->setColumns(cols);
  DataTrans();
}

// Reads the account's balance at the transaction date, or at today when the date text does not
// parse. saldoRead_ records whether the read succeeded, so Validasi can retry it before posting.
void frmTabTransTopup::SaldoAwal() {
  const QDate d = Fmt::parseTanggal(txtTanggalTrans->text());
  if (const Result<Money> saldo =
          Ledger::balanceAt(KoneksiUtama(), txtNoRekening->text(), d.isValid() ? d : Clock::today())) {
    saldoRead_ = true;
    txtSaldoAwal->setText(Fmt::angka(*saldo));
  } else {
    // not read: no figure (neither 0 nor the previous account's) is shown
    saldoRead_ = false;
    txtSaldoAwal->clear();
    Messages::dbError(saldo.error(), this);
  }
}

// masukValidasi is taken before the list is moved into the view. A failed read still fills the
// view with no rows, so the row count shows 0 before the error appears.
void frmTabTransTopup::DataTrans() {
  Result<TransLists::List> rows = TransLists::userDay(KoneksiUtama(), dtHistory->date(), session().xUserAlias);
  TransLists::List list = rows ? std::move(*rows) : TransLists::List{};  // a failed read shows no rows
  const qint64 masuk = list.masukValidasi;
  fillTransList(ListView1, std::move(list));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  if (!rows) Messages::dbError(rows.error(), this);
}

// Clears the account and entry fields for the next top-up; the office, transaction date, receipt
// number and history list stay. Clearing txtKdJenis rebuilds the description from the account
// already cleared, so txtKeterangan is cleared after it. Clearing txtNoRekening rereads the
// balance, and the "0" set afterwards replaces that figure.
void frmTabTransTopup::Bersih() {
  for (QLineEdit* b : {txtNoRekening, txtNamaLengkap, txtNasabahID, txtAlamat, txtRekAlternatif, txtProduk, txtTransID,
                       txtKdJenis, txtKeterangan})
    b->setText(QString());
  txtSaldoAwal->setText(QStringLiteral("0"));
  txtJumlahSetor->setText(QStringLiteral("0"));
  picFoto->clearPicture();
  txtKelas->setText(QString());
  txtRfid->setText(QString());
  txtKeterangan->setText(QString());
}

// Gathers the boxes into a TopupInput; a date text that does not parse gives an invalid QDate.
TopupInput frmTabTransTopup::input() const {
  TopupInput in;
  in.kantor = txtKdKantor->text();
  in.rekening = txtNoRekening->text();
  in.nasabah = txtNasabahID->text();
  in.kode = txtKdJenis->text();
  in.setor = txtJumlahSetor->text();
  in.keterangan = txtKeterangan->text();
  in.tanggal = Fmt::parseTanggal(txtTanggalTrans->text());
  in.alias = session().xUserAlias;
  return in;
}

// The order is balance read, then input check, then date question, then posting; a failed read, a
// failed check or a No to the date question stops before anything is posted.
void frmTabTransTopup::Validasi() {
  if (!saldoRead_) {
    // the balance the account's entry could not read is read now; a failed read says so and stops
    SaldoAwal();
    if (!saldoRead_) return;
  }
  const TopupInput in = input();
  if (!showOutcome(Teller::checkTopup(KoneksiUtama(), in), this)) return;
  if (Teller::asksDate(in.tanggal) && !Messages::question(Teller::kTanyaTanggal, MsgButtons::YesNo, this)) return;
  ValidasiTransaksi();
}

bool frmTabTransTopup::ValidasiTransaksi() {
  const TopupInput in = input();
  // The entry is what the form holds (Teller::postTopup makes it of the figures): the same figures as
  // an entry whose outcome is not known find that posting; other figures are an entry of their own.
  posting_ = true;  // the list is read once, below, on the day the posting shows
  const PostingResult r = Teller::postTopup(KoneksiUtama(), in, &entry_);
  posting_ = false;
  // nothing posted, or not known yet: the inputs (and the entry's key) stay
  if (!showOutcome(r.outcome, this)) return false;
  // The last returned key is shown as the transaction ID; with no keys, value() gives an empty
  // string and printing is not offered.
  txtTransID->setText(r.keys.value(r.keys.size() - 1));
  // Found standing from a press whose answer was lost: said so, nothing posted again, and its
  // slip offered as after a posting.
  Messages::information(r.outcome.earlier ? standsEarlierText(r.outcome.message) : QStringLiteral("Validasi Sukses"),
                        this);
  if (!txtTransID->text().isEmpty() &&
      Messages::question(QStringLiteral("Apakah akan mencetak validasi?"), MsgButtons::YesNo, this))
    CetakValidasi(txtTransID->text(), this);
  {
    // The history moves to today with signals blocked, so the single DataTrans below is the only
    // reload.
    QSignalBlocker b(dtHistory);
    dtHistory->setDate(Clock::today());
  }
  Bersih();
  DataTrans();  // the ledger's announcement reloaded every other open list
  return true;
}

// The ten account widgets in the order addAccountRows lays them out and takePickedAccount fills
// them; both take this one list, so they stay in step.
FormBits::AccountRows frmTabTransTopup::accountRows() const {
  return {txtKdKantor,      cboKantor,      txtNoRekening, cmdCari,   txtNasabahID,
          txtRekAlternatif, txtNamaLengkap, txtKelas,      txtAlamat, txtProduk};
}
