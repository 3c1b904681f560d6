/*
 * Implements the bill-payment desk. The right-hand list holds the open bills, the middle fields
 * hold the chosen bill and the payment, the left fields show the paying account and its photo, and
 * the bottom list holds one day's payment history. Double-clicking an open bill runs ambilTagihan,
 * which fills the bill fields and the paying account number. Changing that number triggers
 * SaldoAwal and TampilFoto, and typing the amount to pay triggers HitungSaldo. validasi re-reads
 * the account, enters the figures into entry_, looks for an earlier posting, runs the check, asks
 * the clerk and then pays. On success it reloads both lists and clears the form with Bersih.
 * DataEvents reloads the bill list whenever master bills change elsewhere.
 */
#include "bills/frmTagihanTrans.h"
#include "core/db/PostingEntry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/BillService.h"
#include "bills/MasterBills.h"
#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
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
#include "core/ui/WindowKeys.h"

namespace {

// Makes a box read-only and tints it light green.
void lightGreen(QLineEdit* b) {
  Kit::setEditable(b, false);
  b->setStyleSheet(QStringLiteral("QLineEdit { background-color: #C0FFC0; }"));
}

void bold(QLineEdit* b) {
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
}

}  // namespace

frmTagihanTrans::frmTagihanTrans(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTagihanTrans"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("FORM TRANSAKSI BAYAR TAGIHAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk setup transaksi bayar tagihan"));

  txtKdKantor = Kit::box(this, "txtKdKantor");
  cboKantor = Kit::combo(this, "cboKantor");
  txtNoRekening = Kit::greyBox(this, "txtNoRekening");
  txtNasabahID = Kit::greyBox(this, "txtNasabahID");
  txtRekAlternatif = Kit::greyBox(this, "txtRekAlternatif");
  txtNamaLengkap = Kit::greyBox(this, "txtNamaLengkap");
  txtKelas = Kit::greyBox(this, "txtKelas");
  txtAlamat = Kit::greyBox(this, "txtAlamat");
  picFoto = new PhotoBox(this, QSize(Twips::px(1695), Twips::px(1935)));
  picFoto->setObjectName(QStringLiteral("picFoto"));
  txtTransID = Kit::box(this, "txtTransID");
  txtTanggalTrans = Kit::box(this, "txtTanggalTrans");
  txtIDTagihan = Kit::box(this, "txtIDTagihan");
  txtTglTagihan = Kit::box(this, "txtTglTagihan");
  txtRekTujuan = Kit::box(this, "txtRekTujuan");
  txtTujuanNama = Kit::box(this, "txtTujuanNama");
  // These six boxes are filled only from the chosen bill or the clock, never by typing.
  for (QLineEdit* b : {txtTransID, txtTanggalTrans, txtIDTagihan, txtTglTagihan, txtRekTujuan, txtTujuanNama})
    lightGreen(b);
  txtNominal = Kit::amountBox(this, "txtNominal", Kit::Look::Yellow, QStringLiteral("0"));
  txtTerbayar = Kit::amountBox(this, "txtTerbayar", Kit::Look::Yellow, QStringLiteral("0"));
  txtSisa = Kit::amountBox(this, "txtSisa", Kit::Look::Yellow, QStringLiteral("0"));
  txtSaldoAwal = Kit::amountBox(this, "txtSaldoAwal", Kit::Look::Yellow, QStringLiteral("0"));
  txtSaldoAkhir = Kit::amountBox(this, "txtSaldoAkhir", Kit::Look::Yellow, QStringLiteral("0"));
  txtJumlahBayar = Kit::amountBox(this, "txtJumlahBayar", Kit::Look::White, QStringLiteral("0"));
  txtKeterangan = Kit::greyBox(this, "txtKeterangan");
  txtJumlah = Kit::greyBox(this, "txtJumlah");
  txtJumlahMasuk = Kit::amountBox(this, "txtJumlahMasuk", Kit::Look::Grey, QStringLiteral("0"));
  txtJumlahKeluar = Kit::amountBox(this, "txtJumlahKeluar", Kit::Look::Grey, QStringLiteral("0"));
  // The bill amount, both balances and the two history totals are shown in bold.
  for (QLineEdit* b : {txtNominal, txtSaldoAwal, txtSaldoAkhir, txtJumlahMasuk, txtJumlahKeluar}) bold(b);
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);  // the history keeps its order
  dtHistory = new QDateEdit(this);
  dtHistory->setObjectName(QStringLiteral("dtHistory"));
  dtHistory->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtHistory->setCalendarPopup(true);
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb2 = new QProgressBar(this);
  pb2->setObjectName(QStringLiteral("pb2"));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdBaru = DialogLook::button(this, "cmdBaru", QStringLiteral("Transaksi Baru "));
  cmdReset = DialogLook::button(this, "cmdReset", QStringLiteral("Daftar Tagihan"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export Tagihan"));
  Command1 = DialogLook::button(this, "Command1", QStringLiteral("Export Excel"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar "));

  // left: office, account and photo; middle: the bill and the payment; right: the bill list
  auto* left = new QGridLayout;
  int r = 0;
  left->addWidget(DialogLook::label(this, "Label1", QStringLiteral("Kode Kantor")), r, 0);
  left->addWidget(txtKdKantor, r, 1);
  left->addWidget(cboKantor, r, 2);
  left->addWidget(DialogLook::label(this, "Label2", QStringLiteral("No. Rekening")), ++r, 0);
  left->addWidget(txtNoRekening, r, 1, 1, 2);
  left->addWidget(DialogLook::label(this, "Label3", QStringLiteral("CIF")), ++r, 0);
  left->addWidget(txtNasabahID, r, 1);
  left->addWidget(txtRekAlternatif, r, 2);
  left->addWidget(DialogLook::label(this, "Label4", QStringLiteral("Nama Lengkap")), ++r, 0);
  left->addWidget(txtNamaLengkap, r, 1, 1, 2);
  left->addWidget(DialogLook::label(this, "Label5", QStringLiteral("Kelas")), ++r, 0);
  left->addWidget(txtKelas, r, 1, 1, 2);
  left->addWidget(DialogLook::label(this, "Label6", QStringLiteral("Alamat")), ++r, 0);
  left->addWidget(txtAlamat, r, 1, 1, 2);
  left->addWidget(picFoto, ++r, 1, 1, 2, Qt::AlignLeft);
  auto* mid = new QGridLayout;
  // The row counter is reused for the middle grid, which starts again at row 0.
  r = 0;
  mid->addWidget(DialogLook::label(this, "Label7", QStringLiteral("ID Transaksi")), r, 0);
  mid->addWidget(txtTransID, r, 1);
  mid->addWidget(txtTanggalTrans, r, 2);
  mid->addWidget(DialogLook::label(this, "Label8", QStringLiteral("ID-Tagihan")), ++r, 0);
  mid->addWidget(txtIDTagihan, r, 1);
  mid->addWidget(txtTglTagihan, r, 2);
  mid->addWidget(DialogLook::label(this, "Label9", QStringLiteral("Rek. Tujuan")), ++r, 0);
  mid->addWidget(txtRekTujuan, r, 1, 1, 2);
  mid->addWidget(DialogLook::label(this, "Label10", QStringLiteral("Nama Tujuan")), ++r, 0);
  mid->addWidget(txtTujuanNama, r, 1, 1, 2);
  mid->addWidget(DialogLook::label(this, "Label11", QStringLiteral("Tagihan")), ++r, 0);
  mid->addWidget(txtNominal, r, 1);
  mid->addWidget(DialogLook::label(this, "Label12", QStringLiteral("Terbayar")), ++r, 0);
  mid->addWidget(txtTerbayar, r, 1);
  mid->addWidget(DialogLook::label(this, "Label13", QStringLiteral("Sisa Tgh")), ++r, 0);
  mid->addWidget(txtSisa, r, 1);
  mid->addWidget(DialogLook::label(this, "Label14", QStringLiteral("Saldo Awal")), ++r, 0);
  mid->addWidget(txtSaldoAwal, r, 1);
  mid->addWidget(txtSaldoAkhir, r, 2);
  mid->addWidget(DialogLook::label(this, "Label15", QStringLiteral("Jumlah Bayar")), ++r, 0);
  mid->addWidget(txtJumlahBayar, r, 1);
  mid->addWidget(DialogLook::label(this, "Label16", QStringLiteral("Keterangan")), ++r, 0);
  mid->addWidget(txtKeterangan, r, 1, 1, 2);
  auto* right = new QVBoxLayout;
  right->addWidget(ListView2, 1);
  right->addWidget(pb2);
  right->addLayout(DialogLook::buttonRow({cmdExport}));
  // The fields keep to what their values need, and the buttons run under both groups, so the
  // bill list beside them has the room of its columns within a 1366-pixel screen.
  for (QLineEdit* b : {txtKdKantor, txtNasabahID}) b->setMaximumWidth(Twips::px(1350));
  for (QLineEdit* b : {txtTransID, txtTanggalTrans, txtIDTagihan, txtTglTagihan, txtNominal, txtTerbayar, txtSisa,
                       txtSaldoAwal, txtSaldoAkhir, txtJumlahBayar})
    b->setMaximumWidth(Twips::px(1800));
  auto* groups = new QHBoxLayout;
  groups->addLayout(left);
  groups->addLayout(mid);
  auto* fields = new QVBoxLayout;
  fields->addLayout(groups);
  fields->addLayout(DialogLook::buttonRow({cmdValidasi, cmdBaru, cmdReset, cmdKeluar}));
  fields->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(fields);
  top->addLayout(right, 1);
  auto* historyBar = new QHBoxLayout;
  historyBar->addWidget(DialogLook::label(this, "Label17", QStringLiteral("HISTORY TRANSAKSI"), true));
  historyBar->addWidget(dtHistory);
  historyBar->addWidget(Command1);
  historyBar->addStretch(1);
  historyBar->addWidget(DialogLook::label(this, "Label18", QStringLiteral("Jumlah data")));
  historyBar->addWidget(txtJumlah);
  historyBar->addWidget(txtJumlahMasuk);
  historyBar->addWidget(txtJumlahKeluar);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addLayout(historyBar);
  v->addWidget(pb1);
  v->addWidget(ListView1, 1);
  txtJumlah->setText(QStringLiteral("0"));

  PickerPair::bind(cboKantor, txtKdKantor);
  // Any change to the account number, including changes made by ambilTagihan and Bersih, reloads
  // the payer. SaldoAwal runs first because it fills the CIF that TampilFoto reads.
  connect(txtNoRekening, &QLineEdit::textChanged, this, [this] {
    SaldoAwal();
    TampilFoto();
  });
  // Each keystroke in the amount to pay recomputes the final balance.
  connect(txtJumlahBayar, &QLineEdit::textChanged, this, &frmTagihanTrans::HitungSaldo);
  // Picking another date reloads that day's history.
  connect(dtHistory, &QDateEdit::dateChanged, this, &frmTagihanTrans::DataTrans);
  // The double-clicked row's index is passed on, so ambilTagihan does not rely on the current
  // selection.
  connect(ListView2, &ListView::rowDoubleClicked, this, &frmTagihanTrans::ambilTagihan);
  connect(cmdValidasi, &QPushButton::clicked, this, &frmTagihanTrans::validasi);
  EntryCloseGuard::watch(this, {&entry_});
  // The next payment starts where the window does: on the office, kept and selected, so a code
  // typed replaces it.
  connect(cmdBaru, &QPushButton::clicked, this, [this] {
    Bersih();
    txtKdKantor->setFocus(Qt::OtherFocusReason);
    txtKdKantor->selectAll();
  });
  // The register button opens the bill-entry window, or reports through openOrTell instead.
  connect(cmdReset, &QPushButton::clicked, this,
          [this] { ScreenRegistry::instance().openOrTell(QStringLiteral("frmTagihanDaftar"), this); });
  connect(cmdExport, &QPushButton::clicked, this,
          [this] { exportList(ListView2, pb2, QStringLiteral("Daftar Tagihan")); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { exportList(ListView1, pb1, QStringLiteral("History Transaksi Bayar Tagihan")); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  // a bill entered at the desk (or paid elsewhere) shows in the bill list
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == MasterBills::kDataTagihanMaster) DataTagihan();
  });

  // Loading, in its order.
  {
    // The blocker keeps setDate from firing dateChanged, which would call DataTrans before
    // TabelTrans has made the history's columns; DataTrans is called explicitly below instead.
    const QSignalBlocker quiet(dtHistory);
    dtHistory->setDate(Clock::today());
  }
  pb1->hide();
  pb2->hide();
  // Each list's columns are set before its rows are loaded.
  TabelTrans();
  DataTrans();
  TabelTagihan();
  DataTagihan();
  IsiComboKantor(cboKantor);
  // The office code starts at 01 after the office combo has been filled.
  txtKdKantor->setText(QStringLiteral("01"));
  txtTanggalTrans->setText(Fmt::tanggal(Clock::today()));
  // the window gives its lists the room their columns need (the whole bill code among them)
  for (ListView* l : {ListView1, ListView2}) l->setMinimumWidth(l->roomForColumns());
  DialogLook::fixSize(this, 15270, 9750);
  // Tab: the boxes, the bill list beside them (it ends above the buttons), the buttons under both,
  // then the history's date, its export and its list
  WindowKeys::readingTabOrder(this);
  QList<QWidget*> order = WindowKeys::tabOrder(this);
  // The bill list is moved from wherever the reading order placed it to just before the Validasi
  // button.
  order.removeOne(ListView2);
  order.insert(order.indexOf(cmdValidasi), ListView2);
  WindowKeys::setTabOrder(order);
}

void frmTagihanTrans::TabelTrans() {
  // These 15 columns match the 15 cells built in DataTrans, including the blank cells at positions
  // 0 and 8. Column 0 has width 1.
  ListView1->setColumns({{QStringLiteral("0"), 1, Qt::AlignLeft},
                         {QStringLiteral("Trans ID"), 1600, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1100, Qt::AlignCenter},
                         {QStringLiteral("Kode"), 0, Qt::AlignCenter},
                         {QStringLiteral("Bukti"), 0, Qt::AlignLeft},
                         {QStringLiteral("Uraian"), 4000, Qt::AlignLeft},
                         {QStringLiteral("Masuk"), 1000, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1000, Qt::AlignRight},
                         {QStringLiteral("Uraian"), 0, Qt::AlignLeft},
                         {QStringLiteral("Status"), 1000, Qt::AlignCenter},
                         {QStringLiteral("Reg. time"), 1700, Qt::AlignLeft},
                         {QStringLiteral("User"), 0, Qt::AlignLeft},
                         {QStringLiteral("Norek"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Kelas"), 800, Qt::AlignCenter},
                         {QStringLiteral("a/n"), 1500, Qt::AlignLeft}});
}

void frmTagihanTrans::TabelTagihan() {
  // ambilTagihan reads this list by index: 1 code, 2 date, 4 description, 5 amount, 6 source
  // account, 7 destination, 8 destination name, 10 paid, 11 remainder. The zero-width columns
  // still carry those values, so reordering the columns breaks ambilTagihan.
  ListView2->setColumns({{QStringLiteral("0"), 1, Qt::AlignLeft},
                         {QStringLiteral("ID-Tgh"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 0, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Keterangan"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Jumlah"), 1000, Qt::AlignRight},
                         {QStringLiteral("RekSumber"), 0, Qt::AlignRight},
                         {QStringLiteral("RekTujuan"), 0, Qt::AlignRight},
                         {QStringLiteral("NamaTujuan"), 0, Qt::AlignRight},
                         {QStringLiteral("Kelas"), 800, Qt::AlignCenter},
                         {QStringLiteral("Dibayar"), 0, Qt::AlignCenter},
                         {QStringLiteral("Sisa"), 1000, Qt::AlignRight}});
}

void frmTagihanTrans::DataTrans() {
  // The busy cursor lives only inside the lambda, so it is gone before the list is filled and
  // before any error box appears.
  const Result<std::vector<MasterPaymentLeg>> legs = [this] {
    BusyCursor busy;
    return MasterBills::dayPayments(KoneksiUtama(), dtHistory->date());
  }();
  std::vector<QStringList> rows;
  Money masuk, keluar;
  if (legs) {
    for (const MasterPaymentLeg& l : *legs) {
      // Only the first ten characters of the stored date, the yyyy-MM-dd part, are parsed and
      // reformatted.
      rows.push_back({QString(), l.transId, Fmt::tanggal(QDate::fromString(l.tanggal.left(10), Qt::ISODate)), l.kode,
                      l.kuitansi, l.uraian, Fmt::angka(l.masuk), Fmt::angka(l.keluar), QString(), l.status, l.regTime,
                      l.regAlias, l.rekening, l.kelas, l.nama});
      // the totals add the validated rows' amounts as shown
      if (l.status == QLatin1String("Validasi")) {
        // Rows with another status appear in the list but add nothing to Masuk or Keluar.
        masuk += Money::fromRupiah(l.masuk.roundedRupiah());
        keluar += Money::fromRupiah(l.keluar.roundedRupiah());
      }
    }
  }
  ListView1->setRows(std::move(rows));
  // The row count includes every row of the day, validated or not.
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  txtJumlahKeluar->setText(Fmt::angka(keluar));
  // On a failed query the list is emptied and the totals are zero before the error is shown.
  if (!legs) Messages::dbError(legs.error(), this);
}

void frmTagihanTrans::DataTagihan() {
  const Result<std::vector<MasterBill>> bills = [] {
    BusyCursor busy;
    return MasterBills::openBills(KoneksiUtama());
  }();
  std::vector<QStringList> rows;
  if (bills) {
    for (const MasterBill& b : *bills)
      rows.push_back({QString(), b.kode, Fmt::tanggal(QDate::fromString(b.tanggal.left(10), Qt::ISODate)), b.nama,
                      b.keterangan, Fmt::angka(b.nominal), b.rekSumber, b.rekTujuan, b.namaTujuan, b.kelas,
                      QString::number(b.dibayar.roundedRupiah()), Fmt::angka(b.sisa)});
  }
  ListView2->setRows(std::move(rows));
  if (!bills) Messages::dbError(bills.error(), this);
}

void frmTagihanTrans::SaldoAwal() {
  const QString rek = txtNoRekening->text();
  // An empty account number returns at once and leaves the other boxes as they are.
  if (rek.isEmpty()) return;
  const Result<std::optional<PayerAccount>> a = MasterBills::payer(KoneksiUtama(), rek);
  if (!a) return;  // the boxes stay; "Validasi" reads the account again
  if (!a->has_value()) {
    // an account that is not on file: nothing of another account stays to be posted with
    for (QLineEdit* b : {txtNasabahID, txtRekAlternatif, txtNamaLengkap, txtKelas, txtAlamat}) b->clear();
    txtSaldoAwal->setText(QStringLiteral("0"));
    return;
  }
  const PayerAccount& p = **a;
  // The balance is written with its sign, so an overdrawn account shows as negative, and
  // HitungSaldo reads it back.
  txtSaldoAwal->setText(Bills::signedAngka(p.saldo));
  txtNamaLengkap->setText(p.nama);
  txtKelas->setText(p.kelas);
  txtAlamat->setText(p.alamat);
  txtNasabahID->setText(p.nasabah);
  txtRekAlternatif->setText(p.alternatif);
}

void frmTagihanTrans::HitungSaldo() {
  // shownAmount gives no value for text it cannot read, and then Saldo Akhir keeps its previous
  // figure.
  const std::optional<Money> saldo = Bills::shownAmount(txtSaldoAwal->text());
  const std::optional<Money> bayar = Bills::shownAmount(txtJumlahBayar->text());
  if (!saldo || !bayar) return;
  // With an opening balance of 500,000 and a payment of 200,000, this shows 300,000. A payment
  // above the balance gives a negative figure.
  txtSaldoAkhir->setText(Bills::signedAngka(*saldo - *bayar));
}

void frmTagihanTrans::TampilFoto() {
  // no account, no photograph (the customer id of the account before is no longer the payer's)
  if (txtNoRekening->text().isEmpty() || txtNasabahID->text().isEmpty()) {
    picFoto->clearPicture();
    return;
  }
  picFoto->showCustomerPhoto(KoneksiUtama(), txtNasabahID->text());
}

void frmTagihanTrans::ambilTagihan(int row) {
  if (ListView2->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  // A negative row means no row was given, so the current selection is used. With no selection,
  // nothing is filled.
  if (row < 0) row = ListView2->currentRow();
  if (row < 0) return;
  txtIDTagihan->setText(ListView2->cell(row, 1));
  txtTglTagihan->setText(ListView2->cell(row, 2));
  // Setting the source account fires its textChanged connection, which loads the payer's balance,
  // details and photo along with the bill.
  txtNoRekening->setText(ListView2->cell(row, 6));
  txtRekTujuan->setText(ListView2->cell(row, 7));
  txtTujuanNama->setText(ListView2->cell(row, 8));
  // The description is the bill's description prefixed with "Bayar -> ".
  txtKeterangan->setText(QStringLiteral("Bayar -> ") + ListView2->cell(row, 4));
  txtNominal->setText(ListView2->cell(row, 5));
  txtTerbayar->setText(ListView2->cell(row, 10));
  txtSisa->setText(ListView2->cell(row, 11));
  // taken by keyboard or mouse alike, the amount to pay is next
  txtJumlahBayar->setFocus();
  txtJumlahBayar->selectAll();
}

void frmTagihanTrans::Bersih() {
  // Clearing the account number fires SaldoAwal, which returns on empty, and TampilFoto, which
  // clears the picture. The office code is not touched.
  for (QLineEdit* b : {txtNoRekening, txtNasabahID, txtRekAlternatif, txtNamaLengkap, txtKelas, txtAlamat, txtTransID})
    b->clear();
  txtTanggalTrans->setText(Fmt::tanggal(Clock::today()));
  txtIDTagihan->clear();
  txtTglTagihan->clear();
  // The opening balance is reset before the payment amount, because setting the amount fires
  // HitungSaldo, which then works from the zeroed balance.
  txtSaldoAwal->setText(QStringLiteral("0"));
  txtJumlahBayar->setText(QStringLiteral("0"));
  for (QLineEdit* b : {txtKeterangan, txtRekTujuan, txtTujuanNama}) b->clear();
  for (QLineEdit* b : {txtNominal, txtTerbayar, txtSisa}) b->setText(QStringLiteral("0"));
  picFoto->clearPicture();
}

void frmTagihanTrans::focusOn(const QString& name) {
  // Boxes are found by the object names set in the constructor. A name with no matching child
  // moves the focus nowhere.
  if (auto* w = findChild<QWidget*>(name)) w->setFocus();
}

void frmTagihanTrans::validasi() {
  // The balance and the final balance are read again first, so the input is built from the account
  // as it stands now and not from the screen as it was loaded.
  SaldoAwal();
  HitungSaldo();
  MasterPaymentInput in;
  in.kode = txtIDTagihan->text();
  in.rekening = txtNoRekening->text();
  in.nasabah = txtNasabahID->text();
  in.nama = txtNamaLengkap->text();
  in.kelas = txtKelas->text();
  in.rekTujuan = txtRekTujuan->text();
  in.keterangan = txtKeterangan->text();
  in.sisa = txtSisa->text();
  in.bayar = txtJumlahBayar->text();
  in.alias = session().xUserAlias;
  // The entry is what the form holds: the same figures as a payment not known yet find it first
  // (here, in another window, after a restart); other figures are a payment of their own.
  if (!entry_.enter(MasterBills::entryFigures(in), MasterBills::entryLabel(in))) return;
  // An earlier posting of the same figures is found before the check, and when one exists both the
  // check and the question are skipped.
  ServiceOutcome o = earlierEntry(KoneksiUtama(), &entry_);
  if (o.ok() && !o.earlier) o = MasterBills::checkPayment(KoneksiUtama(), in);
  if (o.ok() && !o.earlier) {
    // Answering No returns without posting, and the form stays as it is.
    if (!Messages::question(QStringLiteral("Apakah yakin akan validasi transaksi ini?"), MsgButtons::YesNo, this,
                            windowTitle()))
      return;
    BusyCursor busy;
    // The outcome of pay replaces the outcome of the check, so the switch below reports the
    // payment itself.
    o = MasterBills::pay(KoneksiUtama(), in, &entry_).outcome;
  }
  switch (o.kind) {
    case ServiceOutcome::Done:
      Messages::information(o.earlier ? standsEarlierText(o.message) : QStringLiteral("Validasi Sukses"), this);
      DataTrans();
      DataTagihan();
      // The form is cleared only after both lists have been reloaded.
      Bersih();
      return;
    case ServiceOutcome::Refused:
      Messages::warning(o.message, this);
      // focus names the box the refusal concerns, so the clerk lands on it.
      focusOn(o.focus);
      return;
    case ServiceOutcome::NotFound:
      // the bill was paid up or changed meanwhile
      Messages::warning(o.message, this);
      DataTagihan();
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

// Shared by both export buttons. An empty list is refused, and the given progress bar is shown
// only while ExportToXL runs.
void frmTagihanTrans::exportList(ListView* list, QProgressBar* bar, const QString& title) {
  if (list->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  bar->show();
  ExportToXL(list, bar, title);
  bar->hide();
}
