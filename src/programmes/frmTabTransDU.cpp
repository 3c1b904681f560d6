/*
 * Posts daftar ulang items against one student's account. The user picks an office, finds the
 * account through frmTabCari (which fills the student's boxes, the photo and the balance at
 * tanggal_), and ticks items in the list. items_ runs parallel to the list rows by index. Ticking
 * recalculates the count and total, and any change in the balance or total recalculates the
 * remainder. Validasi builds a PostingInput from the window and posts it with entry_. On success
 * it shows the transaction ID, clears the student and reloads the items.
 */
#include "programmes/frmTabTransDU.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/PickerPair.h"
#include "core/ui/Twips.h"
#include "ledger/LedgerAccounts.h"

using namespace Kit;

frmTabTransDU::frmTabTransDU(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTransDU"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("TRANSAKSI POSTING DAFTAR ULANG"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk transaksi posting daftar ulang"));
  txtKdKantor = box(this, "txtKdKantor");
  // The office code box takes at most two characters.
  txtKdKantor->setMaxLength(2);
  cboKantor = combo(this, "cboKantor");
  cmdCari = DialogLook::button(this, "cmdCari", QStringLiteral("..."));
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  txtNasabahID = DialogLook::lockedBox(this, "txtNasabahID");
  txtRekAlternatif = DialogLook::lockedBox(this, "txtRekAlternatif");
  txtNamaLengkap = greyBox(this, "txtNamaLengkap");
  txtAlamat = greyBox(this, "txtAlamat");
  txtProduk = greyBox(this, "txtProduk");
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  picFoto = new PhotoBox(this, QSize(120, 150));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  txtTanggalTrans = greyBox(this, "txtTanggalTrans");
  txtTransID = greyBox(this, "txtTransID");
  txtSaldo = amountBox(this, "txtSaldo", Look::Grey, QStringLiteral("0"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);
  txtJumlahList = DialogLook::lockedBox(this, "txtJumlahList");
  txtJumlahList->setText(QStringLiteral("0"));
  txtTotalBayar = amountBox(this, "txtTotalBayar", Look::Grey, QStringLiteral("0"));
  txtSisaSaldo = amountBox(this, "txtSisaSaldo", Look::Grey, QStringLiteral("0"));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdBaru = DialogLook::button(this, "cmdBaru", QStringLiteral("Baru "));
  cmdReset = DialogLook::button(this, "cmdReset", QStringLiteral("Reset "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(lbl("lblKantor", QStringLiteral("Kode Kantor")), r, 0);
  g->addWidget(txtKdKantor, r, 1);
  g->addWidget(cboKantor, r++, 2, 1, 2);
  g->addWidget(lbl("lblRekening", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(txtNoRekening, r, 1);
  g->addWidget(cmdCari, r, 2);
  g->addWidget(txtNasabahID, r++, 3);
  g->addWidget(lbl("lblNama", QStringLiteral("Nama Lengkap")), r, 0);
  g->addWidget(txtRekAlternatif, r, 1);
  g->addWidget(txtNamaLengkap, r++, 2, 1, 2);
  g->addWidget(lbl("lblAlamat", QStringLiteral("Alamat")), r, 0);
  g->addWidget(txtAlamat, r, 1, 1, 2);
  g->addWidget(txtKelas, r++, 3);
  g->addWidget(lbl("lblProduk", QStringLiteral("Produk Simpanan")), r, 0);
  g->addWidget(txtProduk, r++, 1, 1, 3);
  // The photo sits in column 4, spanning the first five rows, beside the student's boxes.
  g->addWidget(picFoto, 0, 4, 5, 1);
  g->addWidget(lbl("lblTanggal", QStringLiteral("Tanggal Transaksi")), r, 0);
  g->addWidget(txtTanggalTrans, r++, 1);
  g->addWidget(lbl("lblTransID", QStringLiteral("ID Transaksi")), r, 0);
  g->addWidget(txtTransID, r++, 1, 1, 2);
  g->addWidget(lbl("lblSaldo", QStringLiteral("Saldo Akhir")), r, 0);
  g->addWidget(txtSaldo, r++, 1);
  g->addWidget(DialogLook::label(this, "lblList", QStringLiteral("List Pembayaran"), true), r++, 0, 1, 2);
  g->setRowStretch(r, 1);  // the list takes the room the window has
  g->addWidget(ListView1, r++, 0, 1, 5);
  g->addWidget(lbl("lblJumlahList", QStringLiteral("Jumlah List")), r, 0);
  g->addWidget(txtJumlahList, r++, 1);
  g->addWidget(lbl("lblTotal", QStringLiteral("Total Rp.")), r, 0);
  g->addWidget(txtTotalBayar, r++, 1);
  g->addWidget(lbl("lblSisa", QStringLiteral("Sisa Saldo")), r, 0);
  g->addWidget(txtSisaSaldo, r++, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g, 1);
  v->addLayout(DialogLook::buttonRow({cmdValidasi, cmdBaru, cmdReset, cmdKeluar}));
  // room for a dozen items under the student's boxes, within a 1366 x 768 screen
  resize(Twips::px(10500), Twips::px(10200));

  // The combo box and the code box are bound together. input() reads the chosen code back through
  // PickerPair::of.
  PickerPair::bind(cboKantor, txtKdKantor);
  connect(cmdCari, &QPushButton::clicked, this, [this] {
    // The search needs an office first.
    if (txtKdKantor->text().isEmpty()) {
      Messages::warning(QStringLiteral("Kantor belum dipilih!"), this);
      cboKantor->setFocus();
      return;
    }
    auto row = ScreenRegistry::instance().pick(QStringLiteral("frmTabCari"), this, QStringLiteral("TabTransDu"));
    if (!row) return;
    txtNasabahID->setText(row->value(PickedAccount::NasabahID));
    txtNoRekening->setText(row->value(PickedAccount::Rekening));
    txtRekAlternatif->setText(row->value(PickedAccount::Alternatif));
    txtNamaLengkap->setText(row->value(PickedAccount::Nama));
    txtAlamat->setText(row->value(PickedAccount::Alamat));
    txtProduk->setText(row->value(PickedAccount::Produk));
    txtKelas->setText(row->value(PickedAccount::Kelas));
    SaldoAwal();  // the photo followed the customer number
  });
  connect(txtNasabahID, &QLineEdit::textChanged, this, [this] { TampilFoto(); });
  // Any change to the list's model, including a tick, recounts the items. HitungTotal writes
  // txtTotalBayar, which in turn triggers HitungSisa through the connection below.
  connect(ListView1->model(), &QAbstractItemModel::dataChanged, this, [this] { HitungTotal(); });
  connect(txtSaldo, &QLineEdit::textChanged, this, [this] { HitungSisa(); });
  connect(txtTotalBayar, &QLineEdit::textChanged, this, [this] { HitungSisa(); });
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  EntryCloseGuard::watch(this, {&entry_});
  // Both clear for the next student, who starts where the window does: on the office, kept and
  // selected, so a code typed replaces it and Tab walks on to the account's "...".
  for (QPushButton* b : {cmdBaru, cmdReset})
    connect(b, &QPushButton::clicked, this, [this] {
      Bersih();
      txtKdKantor->setFocus(Qt::OtherFocusReason);
      txtKdKantor->selectAll();
    });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  if (!IsiComboKantor(cboKantor)) Messages::dbError(KoneksiUtama().lastError(), this);
  // No office is chosen when the window opens.
  cboKantor->setCurrentIndex(-1);
  ListView1->setCheckboxes(true);
  ListView1->setColumns({{QStringLiteral("V"), 300},
                         {QStringLiteral("Kode"), 600, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 3000},
                         {QStringLiteral("Nominal"), 1300, Qt::AlignRight},
                         {QStringLiteral("Rekening"), 1400, Qt::AlignCenter},
                         {QStringLiteral("A/n"), 0},
                         {QStringLiteral("Status"), 0},
                         {QStringLiteral("Reg.Date"), 0},
                         {QStringLiteral("Reg.Alias"), 0},
                         {QStringLiteral("Upd.Date"), 0},
                         {QStringLiteral("Upd.Alias"), 0}});
  // The transaction date is fixed when the window opens. It is used both for the balance lookup
  // and as the posting date. input() also sends today's date, read fresh at each press.
  tanggal_ = Clock::today();
  txtTanggalTrans->setText(Fmt::tanggalSql(tanggal_));
  DataList();
}

void frmTabTransDU::DataList() {
  const auto items = DaftarUlang::items(KoneksiUtama());
  // On a failed read, items_ is empty, so no row can map to an item.
  items_ = items ? *items : std::vector<DaftarUlang::Item>();
  std::vector<QStringList> rows;
  for (const DaftarUlang::Item& i : items_) rows.push_back(DaftarUlang::itemCells(i));
  {
    // Signals are blocked so filling the list does not run HitungTotal. The count and total boxes
    // keep what they showed; Validasi clears them before it reloads.
    QSignalBlocker b(ListView1->model());
    ListView1->setRows(std::move(rows));
  }
  if (!items) Messages::dbError(items.error(), this);  // the list stands empty and says why
}

void frmTabTransDU::TampilFoto() {
  picFoto->clearPicture();
  if (!txtNasabahID->text().isEmpty()) picFoto->showCustomerPhoto(KoneksiUtama(), txtNasabahID->text());
}

void frmTabTransDU::SaldoAwal() {
  const Result<Money> saldo = Ledger::balanceAt(KoneksiUtama(), txtNoRekening->text(), tanggal_);
  // On a failed read, the balance box keeps its previous value.
  if (!saldo) return Messages::dbError(saldo.error(), this);
  txtSaldo->setText(Fmt::angka(*saldo));
}

void frmTabTransDU::HitungTotal() {
  int n = 0;
  Money total;
  // The loop is bounded by both counts, so a list row with no matching entry in items_ is never
  // counted. For example, ticking items of 150,000 and 50,000 gives Jumlah List 2 and Total
  // 200,000.
  for (int row = 0; row < ListView1->rowCount() && row < int(items_.size()); ++row) {
    if (!ListView1->isChecked(row)) continue;
    ++n;
    total += items_[size_t(row)].nominal;
  }
  txtJumlahList->setText(QString::number(n));
  txtTotalBayar->setText(Fmt::angka(total));
}

void frmTabTransDU::HitungSisa() {
  // Both amounts are parsed back from their displayed text, so the format written by Fmt::angka
  // must parse here. With a balance of 500,000 and a total of 200,000, the remainder shows
  // 300,000. A total above the balance gives a negative remainder.
  const Money saldo = Money::fromShownAmountText(txtSaldo->text());
  const Money total = Money::fromShownAmountText(txtTotalBayar->text());
  txtSisaSaldo->setText(Fmt::angka(saldo - total));
}

void frmTabTransDU::Bersih() {
  // The office is kept, as are the transaction date and the ticks in the list. Only the student,
  // the transaction ID and the figures are reset.
  for (QLineEdit* b :
       {txtNoRekening, txtNamaLengkap, txtNasabahID, txtAlamat, txtRekAlternatif, txtProduk, txtTransID, txtKelas})
    b->clear();
  picFoto->clearPicture();
  txtSaldo->setText(QStringLiteral("0"));
  txtJumlahList->setText(QStringLiteral("0"));
  txtTotalBayar->setText(QStringLiteral("0"));
  txtSisaSaldo->setText(QStringLiteral("0"));
}

DaftarUlang::PostingInput frmTabTransDU::input() const {
  DaftarUlang::PostingInput in;
  in.kantor = PickerPair::of(cboKantor)->chosenCode();
  in.rekening = txtNoRekening->text();
  in.nasabah = txtNasabahID->text();
  in.nama = txtNamaLengkap->text();
  in.tanggal = tanggal_;
  in.hariIni = Clock::today();
  // The count, total and balance are taken from the boxes as shown, so the posting checks the same
  // figures the user sees.
  in.jumlahList = txtJumlahList->text().toInt();
  in.total = Money::fromShownAmountText(txtTotalBayar->text());
  in.saldo = Money::fromShownAmountText(txtSaldo->text());
  // The ticked items are copied from items_ by row index, which relies on the list rows staying in
  // items_ order.
  for (int row = 0; row < ListView1->rowCount() && row < int(items_.size()); ++row)
    if (ListView1->isChecked(row)) in.items.push_back(items_[size_t(row)]);
  in.alias = session().xUserAlias;
  return in;
}

void frmTabTransDU::Validasi() {
  // The posting checks what the window shows, after it looked whether the same entry stood from
  // a press whose answer was lost (here, in another window, before a restart).
  const DaftarUlang::PostingInput in = input();
  PostingResult r;
  {
    BusyCursor busy(Qt::WaitCursor);
    r = DaftarUlang::post(KoneksiUtama(), in, &entry_);
  }
  // not known: the program's words, the form and the entry's key stay
  if (!showOutcome(r.outcome, this)) return;
  // The last key returned is shown as the transaction ID.
  if (!r.keys.isEmpty()) txtTransID->setText(r.keys.last());
  // When the entry already stood from an earlier press, the message says so instead of reporting a
  // new success.
  Messages::information(
      r.outcome.earlier ? standsEarlierText(r.outcome.message) : QStringLiteral("Validasi Sukses"), this);
  // Clearing comes first, so the reload with its signals blocked leaves the count and total at 0
  // with every tick gone.
  Bersih();
  DataList();
}
