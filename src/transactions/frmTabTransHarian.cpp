/*
 * Shows, for one chosen day and owner type, each account's money in and out with its balance,
 * filtered by minimum amounts. DataTrans reads the rows through DailyTransactions, sums columns 6
 * and 7 into the totals and keeps the chosen account selected across a reload. Mutasi opens the
 * statement of the chosen row's account for that day, and Export writes the list out with the
 * progress bar shown.
 */
#include "transactions/frmTabTransHarian.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/AmountBox.h"
#include "core/ui/BoxLength.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/Kit.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"
#include "ledger/LedgerAccounts.h"
#include "transactions/DailyTransactions.h"

namespace {
using Kit::box;
// A read-only, bold box for the totals, with the alignment the caller gives.
QLineEdit* sumBox(QWidget* p, const char* name, Qt::Alignment a) {
  QLineEdit* b = Kit::box(p, name);
  b->setAlignment(a);
  b->setReadOnly(true);
  QFont f = b->font();
  f.setBold(true);
  b->setFont(f);
  return b;
}
}  // namespace

frmTabTransHarian::frmTabTransHarian(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabTransHarian"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("DATA TRANSAKSI HARIAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk melihat transaksi harian tabungan"));
  dtLaporan = new QDateEdit(this);
  dtLaporan->setObjectName(QStringLiteral("dtLaporan"));
  dtLaporan->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  dtLaporan->setCalendarPopup(true);
  txtKdKantor = box(this, "txtKdKantor");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_kantor_master"), {{txtKdKantor, "kantor_kode"}});
  // The code boxes are kept narrow beside their combos.
  txtKdKantor->setMaximumWidth(40);
  cboKantor = new QComboBox(this);
  cboKantor->setObjectName(QStringLiteral("cboKantor"));
  txtKdPemilik = box(this, "txtKdPemilik");
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("kode_pemilik"), {{txtKdPemilik, "pemilik_kode"}});
  txtKdPemilik->setMaximumWidth(40);
  cboPemilik = new QComboBox(this);
  cboPemilik->setObjectName(QStringLiteral("cboPemilik"));
  txtMasuk = Kit::box(this, "txtMasuk");
  txtMasuk->setAlignment(Qt::AlignRight);
  txtKeluar = Kit::box(this, "txtKeluar");
  txtKeluar->setAlignment(Qt::AlignRight);
  txtJumlahMasuk = sumBox(this, "txtJumlahMasuk", Qt::AlignRight);
  txtJumlahKeluar = sumBox(this, "txtJumlahKeluar", Qt::AlignRight);
  txtJumlah = sumBox(this, "txtJumlah", Qt::AlignCenter);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdPreview = button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdMutasi = button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* g = new QGridLayout;
  g->addWidget(label(this, "lblTanggal", QStringLiteral("Tanggal")), 0, 0);
  g->addWidget(dtLaporan, 0, 1, 1, 2);
  g->addWidget(label(this, "lblKantor", QStringLiteral("Kantor")), 1, 0);
  g->addWidget(txtKdKantor, 1, 1);
  g->addWidget(cboKantor, 1, 2);
  g->addWidget(label(this, "lblPemilik", QStringLiteral("Jenis Pemilik")), 2, 0);
  g->addWidget(txtKdPemilik, 2, 1);
  g->addWidget(cboPemilik, 2, 2);
  g->addWidget(label(this, "lblMasuk", QStringLiteral("Jumlah Masuk Minimal")), 0, 3);
  g->addWidget(txtMasuk, 0, 4);
  g->addWidget(label(this, "lblKeluar", QStringLiteral("Jumlah Keluar Minimal")), 1, 3);
  g->addWidget(txtKeluar, 1, 4);
  g->addWidget(cmdPreview, 2, 4);
  auto* t = new QGridLayout;
  t->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah Data")), 0, 0);
  t->addWidget(txtJumlah, 0, 1);
  t->addWidget(label(this, "lblJumlahMasuk", QStringLiteral("Jumlah Masuk")), 0, 2);
  t->addWidget(txtJumlahMasuk, 0, 3);
  t->addWidget(label(this, "lblJumlahKeluar", QStringLiteral("Jumlah Keluar")), 0, 4);
  t->addWidget(txtJumlahKeluar, 0, 5);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1, 1);
  v->addLayout(t);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdMutasi, cmdExport, cmdKeluar}));
  WindowKeys::readingTabOrder(this);  // as the window reads: a list after the buttons above it
  // The columns must exist before their widths are added up below.
  TabelTrans();
  // Wide enough for every column of the list, "Saldo" included, beside a vertical scroll bar.
  int columns = 0;
  for (int c = 0; c < ListView1->columns().size(); ++c)
    if (!ListView1->isColumnHidden(c)) columns += ListView1->columnWidth(c);
  const QMargins m = v->contentsMargins();
  // Example: visible columns totalling 800 px, a 1 px frame and a 16 px scroll bar give 800 + 2 +
  // 16 + 2 = 820; with 9 px margins on each side that is 838 × 15 = 12,570, below the floor, so
  // 13,000 is used.
  const int listWidth = columns + 2 * ListView1->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
  fixSize(this, std::max(13000, (listWidth + m.left() + m.right()) * 15), 8000);

  PickerPair::bind(cboKantor, txtKdKantor);
  PickerPair::bind(cboPemilik, txtKdPemilik);
  // The two minimum boxes take amounts through AmountBox's filter.
  AmountBox::attachFilter(txtMasuk);  // minimums to list from
  AmountBox::attachFilter(txtKeluar);
  connect(cmdPreview, &QPushButton::clicked, this, &frmTabTransHarian::DataTrans);
  connect(cmdMutasi, &QPushButton::clicked, this, &frmTabTransHarian::Mutasi);
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    // An empty list warns and exports nothing.
    if (ListView1->rowCount() == 0) return Messages::exclamation(QStringLiteral("Tidak ada data!"), this);
    pb1->setVisible(true);
    ExportToXL(ListView1, pb1, lblJudul->text());
    pb1->setVisible(false);
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load
  pb1->setVisible(false);
  // The report starts on today with both minimums at 0, so at first no minimum applies.
  dtLaporan->setDate(Clock::today());
  txtMasuk->setText(QStringLiteral("0"));
  txtKeluar->setText(QStringLiteral("0"));
  IsiComboKantor(cboKantor);
  // Neither the office nor the owner type starts chosen.
  cboKantor->setCurrentIndex(-1);
  IsiComboPemilik(cboPemilik);
  cboPemilik->setCurrentIndex(-1);
  TabelTrans();
}

void frmTabTransHarian::TabelTrans() {
  // Column 0 is 1 wide; every later index counts from it, so No. Rek is 2, Masuk is 6 and Keluar
  // is 7.
  ListView1->setColumns({{QStringLiteral("0"), 1, Qt::AlignLeft},
                         {QStringLiteral("Tanggal"), 1300, Qt::AlignCenter},
                         {QStringLiteral("No. Rek"), 1300, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 3800, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 900, Qt::AlignCenter},
                         {QStringLiteral("Masuk"), 1200, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1200, Qt::AlignRight},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight}});
  // Sorting and header clicks are off, so rows stay in the order the read returns them.
  ListView1->setSortingEnabled(false);
  ListView1->header()->setSectionsClickable(false);
}

void frmTabTransHarian::DataTrans() {
  BusyCursor busy;
  HarianFilter f;
  f.tanggal = dtLaporan->date();
  // The owner code is passed as it stands, even when empty.
  f.pemilik = txtKdPemilik->text();
  // A minimum box that holds no number counts as 0 (that minimum off).
  f.minMasuk = NilaiAngkaUang(txtMasuk->text());
  f.minKeluar = NilaiAngkaUang(txtKeluar->text());
  DailyTransactions d(KoneksiUtama());
  const Result<std::vector<QStringList>> read = d.list(f);
  // A failed read is treated as no rows, so the list is still replaced and both totals become 0.
  std::vector<QStringList> rows = read.valueOr({});
  Money masuk, keluar;
  for (const QStringList& r : rows) {
    masuk += NilaiAngkaUang(r[6]);
    keluar += NilaiAngkaUang(r[7]);
  }
  // the clerk's account stays chosen across a reload; the first row otherwise
  const QString kept = ListView1->currentRow() >= 0 ? ListView1->cell(ListView1->currentRow(), 2) : QString();
  ListView1->setRows(std::move(rows));
  if (ListView1->rowCount() > 0) ListView1->selectByKey(2, kept);
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  txtJumlahKeluar->setText(Fmt::angka(keluar));
  // The busy cursor ends before any error message is shown.
  busy.end();
  if (!read) Messages::dbError(read.error(), this);
}

void frmTabTransHarian::Mutasi() {
  if (ListView1->rowCount() == 0) return Messages::exclamation(QStringLiteral("Tidak ada data!"), this);
  // With no row chosen, the first row is used.
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  const QString rekening = ListView1->cell(row, 2);
  // the holder's name through the ledger's account read (empty when the account has none)
  const Result<std::optional<Ledger::Holder>> h = Ledger::holder(KoneksiUtama(), rekening);
  // A failed holder read stops here and no statement is opened.
  if (!h) return Messages::dbError(h.error(), this);
  const QString nama = *h ? (*h)->nama : QString();
  // The statement dialog of the account and its holder, for the listed day as both ends of its range.
  ScreenRegistry::instance().openOrTell(
      QStringLiteral("frmTabMutasi"), this,
      ScreenArgs::with(AccountArg{rekening, nama, {}, dtLaporan->date(), dtLaporan->date()}));
}
