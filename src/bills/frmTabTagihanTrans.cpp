/*
 * The payment desk for additional bills. The upper list holds the open bills. Taking one fills in
 * the payer's account, name, class, address, destination account and amount, reads the payer's
 * balance at the server's date and shows what would remain after paying. Validasi first enters the
 * payment's figures in entry_, so a payment already standing with the same figures is found
 * instead of posted again. Otherwise the service's checks run, the clerk confirms and
 * AdditionalBills::pay posts it. The lower list shows the payments with their count and total, and
 * both lists are reloaded after a payment stands.
 */
#include "bills/frmTabTagihanTrans.h"
#include "core/db/PostingEntry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "bills/AdditionalBills.h"
#include "bills/BillService.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenArgs.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/PhotoBox.h"
#include "core/ui/Twips.h"
#include "core/ui/WindowKeys.h"
#include "ledger/LedgerAccounts.h"

frmTabTagihanTrans::frmTabTagihanTrans(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabTagihanTrans"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TRANSAKSI PEMBAYARAN TAGIHAN"));
  lblSubJudul = DialogLook::subtitleLabel(
      this, QStringLiteral("Form ini digunakan untuk melakukan transaksi pembayaran tagihan"));
  txtNoRekening = Kit::greyBox(this, "txtNoRekening");
  txtCif = Kit::greyBox(this, "txtCif");
  txtNorekTujuan = Kit::greyBox(this, "txtNorekTujuan");
  txtNorekTujuan->setStyleSheet(QStringLiteral("QLineEdit { background-color: #C0FFC0; }"));
  txtNamaLengkap = Kit::greyBox(this, "txtNamaLengkap");
  txtKelas = Kit::greyBox(this, "txtKelas");
  txtAlamat = Kit::greyBox(this, "txtAlamat");
  for (QLineEdit* b : {txtNoRekening, txtCif, txtNorekTujuan, txtKelas}) b->setAlignment(Qt::AlignCenter);
  txtSaldo = Kit::amountBox(this, "txtSaldo", Kit::Look::Yellow, QStringLiteral("0"));
  txtBayar = Kit::amountBox(this, "txtBayar", Kit::Look::White, QStringLiteral("0"));
  txtSisa = Kit::amountBox(this, "txtSisa", Kit::Look::Yellow, QStringLiteral("0"));
  for (QLineEdit* b : {txtSaldo, txtSisa}) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  txtTransID = Kit::greyBox(this, "txtTransID");
  txtTransID->setAlignment(Qt::AlignCenter);
  txtKeterangan = Kit::box(this, "txtKeterangan");
  // Ties the description box's length to the trans_keterangan column of data_tagihan_trans.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tagihan_trans"), {{txtKeterangan, "trans_keterangan"}});
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  txtTotal = Kit::greyBox(this, "txtTotal");
  for (QLineEdit* b : {txtJumlah, txtTotal}) {
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    b->setText(QStringLiteral("0"));
  }
  picFoto = new PhotoBox(this, QSize(Twips::px(1695), Twips::px(1935)));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  for (ListView* l : {ListView1, ListView2}) l->header()->setSectionsClickable(false);
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdReset = DialogLook::button(this, "cmdReset", QStringLiteral("Reset "));
  cmdInfo = DialogLook::button(this, "cmdInfo", QStringLiteral("Info "));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdTambah = DialogLook::button(this, "cmdTambah", QStringLiteral("Tambah Tagihan"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* head = new QHBoxLayout;
  auto* titles = new QVBoxLayout;
  titles->addWidget(lblJudul);
  titles->addWidget(lblSubJudul);
  head->addLayout(titles, 1);
  head->addWidget(cmdTambah);
  head->addWidget(cmdKeluar);
  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(DialogLook::label(this, "Label1", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(txtNoRekening, r, 1);
  g->addWidget(DialogLook::label(this, "Label2", QStringLiteral("CIF")), r, 2);
  g->addWidget(txtCif, r, 3);
  g->addWidget(txtNorekTujuan, r, 4);
  g->addWidget(DialogLook::label(this, "Label3", QStringLiteral("Nama Lengkap")), ++r, 0);
  g->addWidget(txtNamaLengkap, r, 1, 1, 3);
  g->addWidget(txtKelas, r, 4);
  g->addWidget(DialogLook::label(this, "Label4", QStringLiteral("Alamat")), ++r, 0);
  g->addWidget(txtAlamat, r, 1, 1, 4);
  g->addWidget(DialogLook::label(this, "Label5", QStringLiteral("Saldo Tabungan")), ++r, 0);
  g->addWidget(txtSaldo, r, 1);
  g->addWidget(DialogLook::label(this, "Label6", QStringLiteral("Sisa Saldo")), r, 2);
  g->addWidget(txtSisa, r, 3);
  g->addWidget(DialogLook::label(this, "Label7", QStringLiteral("Jumlah Bayar Rp.")), ++r, 0);
  g->addWidget(txtBayar, r, 1);
  g->addWidget(DialogLook::label(this, "Label8", QStringLiteral("Trans ID")), r, 2);
  g->addWidget(txtTransID, r, 3);
  g->addWidget(DialogLook::label(this, "Label9", QStringLiteral("Keterangan")), ++r, 0);
  g->addWidget(txtKeterangan, r, 1, 1, 4);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(txtJumlah);
  buttons->addWidget(txtTotal);
  buttons->addStretch(1);
  for (QPushButton* b : {cmdValidasi, cmdReset, cmdInfo, cmdExport}) buttons->addWidget(b);
  auto* fields = new QVBoxLayout;
  fields->addLayout(g);
  fields->addLayout(buttons);
  auto* photo = new QVBoxLayout;
  photo->addWidget(DialogLook::label(this, "Label10", QStringLiteral("Foto Pemilik")));
  photo->addWidget(picFoto);
  photo->addStretch(1);
  auto* bills = new QVBoxLayout;
  bills->addWidget(DialogLook::label(this, "Label11", QStringLiteral("Klik 2x untuk mengambil data tagihan!")));
  bills->addWidget(ListView2, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(fields);
  top->addLayout(photo);
  top->addLayout(bills, 1);
  auto* v = new QVBoxLayout(this);
  v->addLayout(head);
  v->addLayout(top);
  v->addWidget(pb1);
  v->addWidget(ListView1, 1);
  WindowKeys::readingTabOrder(this);  // as the window reads: a list after the buttons above it

  // Any change to the amount, whether typed or set when a bill is taken, recomputes the remaining
  // balance at once.
  connect(txtBayar, &QLineEdit::textChanged, this, &frmTabTagihanTrans::HitungSaldo);
  // The photo is looked up only once the customer number is longer than four characters, so a
  // partly typed or cleared number triggers no query.
  connect(txtCif, &QLineEdit::textChanged, this, [this] {
    if (txtCif->text().size() > 4) picFoto->showCustomerPhoto(KoneksiUtama(), txtCif->text());
  });
  connect(ListView2, &ListView::rowDoubleClicked, this, &frmTabTagihanTrans::ambil);
  connect(cmdValidasi, &QPushButton::clicked, this, &frmTabTagihanTrans::validasi);
  // EntryCloseGuard is given entry_, the same entry that validasi fills and that pay posts under.
  EntryCloseGuard::watch(this, {&entry_});
  // Cleared for the next payment: the clerk types the amount (a bill taken from the list puts
  // the focus there too).
  connect(cmdReset, &QPushButton::clicked, this, [this] {
    Bersih();
    txtBayar->setFocus(Qt::OtherFocusReason);
    txtBayar->selectAll();
  });
  // The bills view needs an account, and it opens with the number, name and class currently in the
  // boxes.
  connect(cmdInfo, &QPushButton::clicked, this, [this] {
    if (txtNoRekening->text().isEmpty()) {
      Messages::warning(QStringLiteral("Pilih rekening!"), this);
      return;
    }
    ScreenRegistry::instance().openOrTell(
        QStringLiteral("frmTabTagihan"), this,
        ScreenArgs::with(AccountArg(txtNoRekening->text(), txtNamaLengkap->text(), txtKelas->text())));
  });
  // Once openOrTell returns from the entry window, the open bills are read again so that any bill
  // entered there appears in the list.
  connect(cmdTambah, &QPushButton::clicked, this, [this] {
    ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabTagihanTambah"), this);
    DataTagihan();
  });
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    if (ListView1->rowCount() == 0) {
      Messages::warning(QStringLiteral("Tidak ada data!"), this);
      return;
    }
    pb1->show();
    ExportToXL(ListView1, pb1, lblJudul->text());
    pb1->hide();
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  pb1->hide();
  // The bills list gets its columns and rows before the payments list, and only after both is each
  // list's minimum width taken from its columns.
  TabelTagihan();
  DataTagihan();
  TabelTrans();
  DataTrans();
  // the window gives its lists the room their columns need
  for (ListView* l : {ListView1, ListView2}) l->setMinimumWidth(l->roomForColumns());
}

void frmTabTagihanTrans::TabelTagihan() {
  // Columns of width 0 still carry cells that ambil reads by position: 7 the amount to pay, 11 and
  // 12 the two accounts, 13 the customer number, 14 the address.
  ListView2->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 0, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1000, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 600, Qt::AlignLeft},
                         {QStringLiteral("Keterangan"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Nominal"), 1000, Qt::AlignRight},
                         {QStringLiteral("Tagihan"), 0, Qt::AlignRight},
                         {QStringLiteral("Status"), 0, Qt::AlignCenter},
                         {QStringLiteral("RegUser"), 0, Qt::AlignLeft},
                         {QStringLiteral("RegTime"), 0, Qt::AlignLeft},
                         {QStringLiteral("Rek1"), 0, Qt::AlignLeft},
                         {QStringLiteral("Rek2"), 0, Qt::AlignLeft},
                         {QStringLiteral("Cif1"), 0, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 0, Qt::AlignLeft},
                         {QStringLiteral("SaldoTab"), 1000, Qt::AlignRight}});
}

void frmTabTagihanTrans::TabelTrans() {
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1600, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1100, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2400, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 800, Qt::AlignLeft},
                         {QStringLiteral("Keterangan"), 5000, Qt::AlignLeft},
                         {QStringLiteral("Nominal"), 1000, Qt::AlignRight},
                         {QStringLiteral("Status"), 900, Qt::AlignCenter},
                         {QStringLiteral("RegTime"), 1800, Qt::AlignLeft},
                         {QStringLiteral("RegUser"), 1300, Qt::AlignLeft}});
}

void frmTabTagihanTrans::DataTagihan() {
  Result<std::vector<AdditionalBill>> bills = [] {
    BusyCursor busy;
    return AdditionalBills::openBills(KoneksiUtama());
  }();
  // A failed read empties the list rather than leaving old rows that could still be taken for
  // payment.
  if (!bills) {
    ListView2->clear();
    Messages::dbError(bills.error(), this);
    return;
  }
  // the rows' cells are made as they are shown
  auto rows = std::make_shared<std::vector<AdditionalBill>>(std::move(*bills));
  ListView2->setLazyRows(int(rows->size()), [rows](int i) -> QStringList {
    const AdditionalBill& b = rows->at(size_t(i));
    return {QString(),
            b.kode,
            Fmt::tanggal(QDate::fromString(b.tanggal.left(10), Qt::ISODate)),
            b.nama,
            b.kelas,
            b.keterangan,
            Fmt::angka(b.nominal),
            Fmt::angka(b.bayar),
            b.status,
            b.regAlias,
            b.regDate,
            b.rekening,
            b.rekening2,
            b.cif,
            b.alamat,
            Fmt::angka(b.saldoTab)};
  });
}

void frmTabTagihanTrans::DataTrans() {
  Result<std::vector<AdditionalPayment>> paid = [] {
    BusyCursor busy;
    return AdditionalBills::payments(KoneksiUtama());
  }();
  Money total;
  if (paid) {
    // the total adds the amounts as shown (whole rupiah)
    for (const AdditionalPayment& p : *paid) total += Money::fromRupiah(p.jumlah.roundedRupiah());
    auto rows = std::make_shared<std::vector<AdditionalPayment>>(std::move(*paid));
    ListView1->setLazyRows(int(rows->size()), [rows](int i) -> QStringList {
      const AdditionalPayment& p = rows->at(size_t(i));
      return {QString(),
              p.kode,
              Fmt::tanggal(QDate::fromString(p.tanggal.left(10), Qt::ISODate)),
              p.nama,
              p.kelas,
              p.keterangan,
              Fmt::angka(p.jumlah),
              p.status,
              p.regDate,
              p.regAlias};
    });
  } else {
    ListView1->clear();
  }
  // The count is taken from the list, so a failed read shows a count of 0 and a total of 0 before
  // the error.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtTotal->setText(Fmt::angka(total));
  if (!paid) Messages::dbError(paid.error(), this);
}

void frmTabTagihanTrans::CekSaldo() {
  // the balance at the end of the server's today
  const Result<QDate> hari = Bills::serverToday(KoneksiUtama());
  if (!hari) return Messages::dbError(hari.error(), this);
  const Result<Money> saldo = Ledger::balanceAt(KoneksiUtama(), txtNoRekening->text(), *hari);
  if (!saldo) return Messages::dbError(saldo.error(), this);
  // The balance is shown through Bills::signedAngka, the form that HitungSaldo reads back with
  // Bills::shownAmount.
  txtSaldo->setText(Bills::signedAngka(*saldo));
}

void frmTabTagihanTrans::HitungSaldo() {
  // Both boxes are read back from their shown text; if either fails to parse, txtSisa keeps its
  // last value. For example, a balance of 500,000 and a payment of 150,000 leave 350,000, while a
  // payment above the balance gives a negative rest.
  const std::optional<Money> saldo = Bills::shownAmount(txtSaldo->text());
  const std::optional<Money> bayar = Bills::shownAmount(txtBayar->text());
  if (!saldo || !bayar) return;
  txtSisa->setText(Bills::signedAngka(*saldo - *bayar));
}

void frmTabTagihanTrans::ambil(int row) {
  if (ListView2->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // A negative row falls back to the current row; if there is none, nothing is taken.
  if (row < 0) row = ListView2->currentRow();
  if (row < 0) return;
  // The cells are read by position from TabelTagihan's columns: 11 is the payer's account, 3 the
  // name, 4 the class.
  txtNoRekening->setText(ListView2->cell(row, 11));
  txtNamaLengkap->setText(ListView2->cell(row, 3));
  txtKelas->setText(ListView2->cell(row, 4));
  // The amount comes from the Tagihan column (column 7, the bill's bayar field). Setting it
  // already runs HitungSaldo through textChanged, but with the balance left over in the box from
  // before.
  txtBayar->setText(ListView2->cell(row, 7));
  txtKeterangan->setText(QStringLiteral("Tagihan - ") + ListView2->cell(row, 5));
  txtNorekTujuan->setText(ListView2->cell(row, 12));
  // Setting the customer number loads the photo when the number is longer than four characters.
  txtCif->setText(ListView2->cell(row, 13));
  txtAlamat->setText(ListView2->cell(row, 14));
  // The balance is read only for a non-empty account. HitungSaldo then runs again so the rest is
  // computed from the balance just read rather than the earlier one.
  if (!txtNoRekening->text().isEmpty()) CekSaldo();
  HitungSaldo();
  // taken by keyboard or mouse alike, the amount to pay is next
  txtBayar->setFocus();
  txtBayar->selectAll();
}

// txtSaldo is zeroed before txtBayar, so the recalculation triggered by txtBayar's change works
// from a zero balance; txtSisa is then set to 0 regardless.
void frmTabTagihanTrans::Bersih() {
  for (QLineEdit* b :
       {txtTransID, txtNoRekening, txtNorekTujuan, txtNamaLengkap, txtCif, txtKelas, txtAlamat, txtKeterangan})
    b->clear();
  for (QLineEdit* b : {txtSaldo, txtBayar, txtSisa}) b->setText(QStringLiteral("0"));
}

void frmTabTagihanTrans::validasi() {
  AdditionalPaymentInput in;
  in.rekening = txtNoRekening->text();
  in.cif = txtCif->text();
  in.rekTujuan = txtNorekTujuan->text();
  in.bayar = txtBayar->text();
  in.keterangan = txtKeterangan->text();
  in.alias = session().xUserAlias;
  // The entry is what the form holds: the same figures as a payment not known yet find it first
  // (here, in another window, after a restart); other figures are a payment of their own.
  if (!entry_.enter(AdditionalBills::entryFigures(in), AdditionalBills::entryLabel(in))) return;
  // earlierEntry checks whether a payment already stands under this entry. If one does, o.earlier
  // skips the checks, the question and the posting, and control goes straight to Done.
  ServiceOutcome o = earlierEntry(KoneksiUtama(), &entry_);
  if (o.ok() && !o.earlier) o = AdditionalBills::checkPayment(KoneksiUtama(), in);
  AdditionalPaymentResult r;
  // The question is asked only after every check has passed. Answering No returns with both the
  // form and the entry left as they are.
  if (o.ok() && !o.earlier) {
    if (!Messages::question(QStringLiteral("Apakah yakin akan memvalidasi data ini?"), MsgButtons::YesNo, this,
                            windowTitle()))
      return;
    // The box is cleaned just before posting, while in still holds the description as it was
    // typed.
    txtKeterangan->setText(AdditionalBills::cleanedDescription(txtKeterangan->text()));
    BusyCursor busy;
    // pay is given entry_, the entry made at the start of this validation.
    r = AdditionalBills::pay(KoneksiUtama(), in, &entry_);
    o = r.outcome;
  }
  switch (o.kind) {
    case ServiceOutcome::Done:
      // On the earlier-payment path r is never filled, so its key list is empty and the Trans ID
      // box is set to empty. After a new posting, the box shows the second key.
      txtTransID->setText(r.keys.value(1));
      Messages::information(o.earlier ? standsEarlierText(o.message) : QStringLiteral("Validasi Sukses"), this);
      DataTrans();
      DataTagihan();
      Bersih();
      return;
    case ServiceOutcome::Refused:
      Messages::warning(o.message, this);
      // A refusal names the widget to focus by its object name, matching names given at
      // construction such as txtBayar. If no child matches, the focus stays where it is.
      if (auto* w = findChild<QWidget*>(o.focus)) w->setFocus();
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
