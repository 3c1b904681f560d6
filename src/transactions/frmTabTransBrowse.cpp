#include "transactions/frmTabTransBrowse.h"

#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"
#include "core/ui/Twips.h"
#include "ledger/TransStatus.h"
#include "ledger/ValidationSlip.h"
#include "transactions/FormBits.h"
#include "transactions/TransLists.h"

namespace {
const QString kTidakAdaData = QStringLiteral("Tidak ada data!");

QDateEdit* datePicker(QWidget* parent, const char* name) {
  auto* d = new QDateEdit(parent);
  d->setObjectName(QLatin1String(name));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
  d->setFixedSize(Twips::px(1575), Twips::px(300));
  return d;
}

QPushButton* themed(QWidget* parent, const char* name, const QString& caption) {
  QPushButton* b = DialogLook::button(parent, name, caption);
  b->setFixedSize(Twips::px(1215), Twips::px(615));
  b->setFont(QFont(QStringLiteral("Verdana"), 8));
  return b;
}
}  // namespace

frmTabTransBrowse::frmTabTransBrowse(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmTabTransBrowse"));
  setWindowTitle(QString());
  DialogLook::setBackground(this, 0x0000C000);
  lblJudul1 = DialogLook::label(this, "lblJudul1", QStringLiteral("BROWSE TRANSAKSI SIMPANAN"), true);
  lblJudul1->setFont(QFont(QStringLiteral("Arial Narrow"), 14, QFont::Bold));
  lblJudul2 = DialogLook::label(this, "lblJudul2", QStringLiteral("Form ini untuk melihat transaksi simpanan"));
  lblTanggal = DialogLook::label(this, "lblTanggal", QStringLiteral("Tanggal"));
  lblSd = DialogLook::label(this, "lblSd", QStringLiteral("s/d"));
  for (QLabel* l : {lblJudul1, lblJudul2, lblTanggal, lblSd}) DialogLook::setTextColor(l, 0x0000FFFF);
  lblJudul1->setAlignment(Qt::AlignCenter);
  lblJudul2->setAlignment(Qt::AlignCenter);
  dtAwal = datePicker(this, "dtAwal");
  dtAkhir = datePicker(this, "dtAkhir");
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("..."));
  lblJumlahData = DialogLook::label(this, "lblJumlahData", QStringLiteral("JumlahData"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView2 = new ListView(this);
  ListView2->setObjectName(QStringLiteral("ListView2"));
  ListView2->header()->setSectionsClickable(false);  // the journal list does not sort
  lblJumlahMasuk = DialogLook::label(this, "lblJumlahMasuk", QStringLiteral("Jumlah Masuk"));
  lblJumlahKeluar = DialogLook::label(this, "lblJumlahKeluar", QStringLiteral("Jumlah Keluar"));
  txtJumlahMasuk = DialogLook::lockedBox(this, "txtJumlahMasuk");
  txtJumlahKeluar = DialogLook::lockedBox(this, "txtJumlahKeluar");
  for (QLineEdit* t : {txtJumlahMasuk, txtJumlahKeluar}) {
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setFixedSize(Twips::px(1455), Twips::px(285));
    t->setText(QStringLiteral("0"));
  }
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  pb1->setFixedSize(Twips::px(2295), Twips::px(150));
  cmdKeluar = themed(this, "cmdKeluar", QStringLiteral("Keluar"));
  cmdValidasi = themed(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdBatal = themed(this, "cmdBatal", QStringLiteral("Batal "));
  cmdExport = themed(this, "cmdExport", QStringLiteral("Export"));
  cmdCetak = themed(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdMutasi = themed(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdInfo = themed(this, "cmdInfo", QStringLiteral("   SPP Makan"));

  auto* dates = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{lblTanggal, dtAwal, lblSd, dtAkhir, cmdPreview, lblJumlahData})
    dates->addWidget(w);
  dates->addStretch();
  auto* totals = new QGridLayout;
  totals->addWidget(lblJumlahMasuk, 0, 0);
  totals->addWidget(txtJumlahMasuk, 0, 1);
  totals->addWidget(lblJumlahKeluar, 1, 0);
  totals->addWidget(txtJumlahKeluar, 1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addLayout(totals);
  bottom->addWidget(pb1);
  bottom->addStretch();
  for (QWidget* w :
       std::initializer_list<QWidget*>{cmdInfo, cmdMutasi, cmdCetak, cmdExport, cmdBatal, cmdValidasi, cmdKeluar})
    bottom->addWidget(w);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul1);
  v->addWidget(lblJudul2);
  v->addLayout(dates);
  v->addWidget(ListView1, 1);
  v->addLayout(bottom);
  v->addWidget(ListView2, 1);

  connect(cmdPreview, &QPushButton::clicked, this, [this] { Preview(); });
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) {
    if (!emptyList()) DataJurnal();
  });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { Validasi(); });
  connect(cmdBatal, &QPushButton::clicked, this, [this] { Batal(); });
  connect(cmdCetak, &QPushButton::clicked, this, [this] { Cetak(); });
  connect(cmdMutasi, &QPushButton::clicked, this, [this] { Mutasi(); });
  connect(cmdInfo, &QPushButton::clicked, this, [this] { Info(); });
  // postings and status changes elsewhere reload a list that has been loaded
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == DataKind::Transactions && loaded_ && !reloading_) DataTrans();
  });

  dtAwal->setDate(Clock::today());
  dtAkhir->setDate(Clock::today());
  pb1->hide();
  TabelTrans();
  TabelJurnal();
}

void frmTabTransBrowse::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

void frmTabTransBrowse::TabelTrans() { ListView1->setColumns(FormBits::transColumns()); }

void frmTabTransBrowse::TabelJurnal() {
  ListView2->setColumns({{QStringLiteral("0"), 1, Qt::AlignLeft},
                         {QStringLiteral("Kode"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Perkiraan"), 4500, Qt::AlignLeft},
                         {QStringLiteral("Debet"), 1200, Qt::AlignRight},
                         {QStringLiteral("Kredit"), 1200, Qt::AlignRight},
                         {QStringLiteral("T/O"), 600, Qt::AlignCenter},
                         {QStringLiteral("Uraian"), 8500, Qt::AlignLeft}});
}

void frmTabTransBrowse::Preview() {
  if (dtAkhir->date() < dtAwal->date()) {
    Messages::warning(QStringLiteral("Tanggal akhir tidak boleh lebih kecil dari tanggal awal!"), this);
    dtAkhir->setFocus();
    return;
  }
  BusyCursor busy;
  DataTrans();
}

void frmTabTransBrowse::DataTrans() {
  loaded_ = true;
  // the clerk's row stays chosen across a reload (by its Trans ID); the first row otherwise
  const QString kept = ListView1->currentRow() >= 0 ? ListView1->cell(ListView1->currentRow(), 1) : QString();
  Result<TransLists::List> rows = TransLists::browse(KoneksiUtama(), dtAwal->date(), dtAkhir->date());
  TransLists::List list = rows ? std::move(*rows) : TransLists::List{};  // a failed read shows no rows
  const qint64 masuk = list.masukValidasi, keluar = list.keluarValidasi;
  // a cancelled row is red up to its "Norek"; "Kelas" and "a/n" keep the list's colour
  FormBits::fillTransList(ListView1, std::move(list), 12);
  if (!kept.isEmpty()) ListView1->selectByKey(1, kept);
  lblJumlahData->setText(QStringLiteral("Jumlah : ") + QString::number(ListView1->rowCount()));
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  txtJumlahKeluar->setText(Fmt::angka(keluar));
  if (!rows) Messages::dbError(rows.error(), this);
}

void frmTabTransBrowse::DataJurnal() {
  const QString id = ListView1->cell(ListView1->currentRow() < 0 ? 0 : ListView1->currentRow(), 1);
  Result<Rows> lines = TransLists::journal(KoneksiUtama(), id);
  if (!lines) {
    ListView2->clear();
    Messages::dbError(lines.error(), this);
    return;
  }
  ListView2->setLazyRows(lines->count, std::move(lines->row));
}

bool frmTabTransBrowse::emptyList() {
  if (ListView1->rowCount() > 0) return false;
  Messages::warning(kTidakAdaData, this);
  return true;
}

void frmTabTransBrowse::afterChange(bool) {
  // the list is read again in any case: a row another clerk moved on shows its true status
  DataTrans();
  ListView2->clear();
}

void frmTabTransBrowse::Validasi() {
  if (emptyList()) return;
  const int row = std::max(0, ListView1->currentRow());
  if (ListView1->cell(row, 9) != TransStatus::kSimpan) {
    Messages::warning(TransStatus::kTidakDapat, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan memvalidasi data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  reloading_ = true;  // the ledger announces the change; this list reloads below
  const ServiceOutcome o = TransStatus::validate(KoneksiUtama(), ListView1->cell(row, 1));
  reloading_ = false;
  if (showOutcome(o, this))
    PesanValidasi(this);
  else if (o.kind == ServiceOutcome::ServerError)
    return;  // the list stays as it was
  afterChange(o.ok());
}

void frmTabTransBrowse::Batal() {
  if (emptyList()) return;
  const int row = std::max(0, ListView1->currentRow());
  if (ListView1->cell(row, 9) != TransStatus::kValidasi) {
    Messages::warning(TransStatus::kTidakDapat, this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan membatalkan data ini?"), MsgButtons::YesNo, this,
                          QStringLiteral("")))
    return;
  reloading_ = true;  // the ledger announces the change; this list reloads below
  const ServiceOutcome o = TransStatus::cancel(KoneksiUtama(), ListView1->cell(row, 1));
  reloading_ = false;
  if (showOutcome(o, this)) {
    PesanHapus(this);
  } else if (o.kind == ServiceOutcome::ServerError) {
    return;
  }
  afterChange(o.ok());
}

void frmTabTransBrowse::Cetak() {
  if (emptyList()) return;
  const int row = std::max(0, ListView1->currentRow());
  if (ListView1->cell(row, 9) != TransStatus::kValidasi) {
    Messages::warning(QStringLiteral("Data ini tidak dapat di cetak validasi!"), this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah akan mencetak validasi?"), MsgButtons::YesNo, this)) return;
  CetakValidasi(ListView1->cell(row, 1), this);
}

void frmTabTransBrowse::Mutasi() {
  if (emptyList()) return;
  const int row = std::max(0, ListView1->currentRow());
  // the statement of the row's account and its holder
  ScreenRegistry::instance().openOrTell(
      QStringLiteral("frmTabMutasi"), this,
      ScreenArgs::with(AccountArg{ListView1->cell(row, 12), ListView1->cell(row, 14), {}, {}}));
}

void frmTabTransBrowse::Info() {
  if (emptyList()) return;
  const int row = std::max(0, ListView1->currentRow());
  if (ListView1->cell(row, 13).isEmpty()) {
    Messages::warning(QStringLiteral("Kelas tidak ditemukan"), this);
    return;
  }
  FormBits::openFeeInfo(this, ListView1->cell(row, 12), ListView1->cell(row, 14), ListView1->cell(row, 13));
}

void frmTabTransBrowse::Export() {
  if (emptyList()) return;
  pb1->show();
  ExportToXL(ListView1, pb1, QStringLiteral("Browse Transaksi Simpanan"));
  pb1->hide();
}
