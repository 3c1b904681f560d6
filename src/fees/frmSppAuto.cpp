#include "fees/frmSppAuto.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/LongWorkRun.h"
#include "core/ui/Messages.h"
#include "core/ui/WindowKeys.h"
#include "fees/FeeScreens.h"

frmSppAuto::frmSppAuto(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSppAuto"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("TRANSAKSI AUTO SPP"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk transaksi otomatisasi pembayaran SPP"));
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);  // the list is posted in its own order
  lblJumlah = DialogLook::label(this, "lblJumlah", QStringLiteral("Jumlah"));
  txtJumlah = DialogLook::lockedBox(this, "txtJumlah");
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdValidasi = DialogLook::button(this, "cmdValidasi", QStringLiteral("Validasi"));
  cmdInfo = DialogLook::button(this, "cmdInfo", QStringLiteral("   SPP Makan"));
  cmdMutasi = DialogLook::button(this, "cmdMutasi", QStringLiteral("Mutasi"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblJumlah);
  bottom->addWidget(txtJumlah);
  bottom->addWidget(pb1, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(DialogLook::buttonRow({cmdPreview, cmdValidasi, cmdInfo, cmdMutasi, cmdExport, cmdKeluar}));
  v->addWidget(ListView1, 1);
  v->addLayout(bottom);
  WindowKeys::readingTabOrder(this);  // as the window reads: a list after the buttons above it
  DialogLook::fixSize(this, 15300, 8500);
  pb1->hide();
  TabeTrans();

  connect(cmdPreview, &QPushButton::clicked, this, [this] { Preview(); });
  connect(cmdValidasi, &QPushButton::clicked, this, [this] { ValidasiTagihan(); });
  connect(cmdInfo, &QPushButton::clicked, this, [this] { Info(); });
  connect(cmdMutasi, &QPushButton::clicked, this, [this] { Mutasi(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

frmSppAuto::~frmSppAuto() {
  if (locked_) FeeRun::releaseLock(KoneksiUtama());
}

void frmSppAuto::done(int r) {
  // the run's lock goes with the window
  if (locked_) {
    FeeRun::releaseLock(KoneksiUtama());
    locked_ = false;
  }
  QDialog::done(r);
}

void frmSppAuto::TabeTrans() {
  ListView1->setColumns({{QString(), 0, Qt::AlignLeft},
                         {QStringLiteral("Periode"), 700, Qt::AlignCenter},
                         {QStringLiteral("Rek"), 0, Qt::AlignLeft},
                         {QStringLiteral("Cif"), 0, Qt::AlignLeft},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 800, Qt::AlignCenter},
                         {QStringLiteral("TabSaldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Tgh-Pondok"), 1200, Qt::AlignRight},
                         {QStringLiteral("Tgh-Makan"), 1200, Qt::AlignRight},
                         {QStringLiteral("Tgh-Jumlah"), 1200, Qt::AlignRight},
                         {QStringLiteral("Pot-Akhir"), 0, Qt::AlignRight},
                         {QStringLiteral("P-Pondok"), 1200, Qt::AlignRight},
                         {QStringLiteral("P-Makan"), 1200, Qt::AlignRight},
                         {QStringLiteral("JumlahPot"), 1200, Qt::AlignRight},
                         {QStringLiteral("SaldoAkhir"), 1200, Qt::AlignRight}});
}

void frmSppAuto::Preview() {
  if (!Messages::question(QStringLiteral("Apakah yakin akan PREVIEW data ini?, Proses ini butuh waktu beberapa menit"),
                          MsgButtons::YesNo, this))
    return;
  const ServiceOutcome lock = FeeRun::acquireLock(KoneksiUtama());
  if (!lock.ok()) {
    if (lock.kind == ServiceOutcome::Refused)
      Messages::warning(lock.message, this);
    else
      Messages::dbError(lock.message, this);
    return;
  }
  locked_ = !KoneksiUtama().isClusterNode();
  DataTrans();
}

void frmSppAuto::DataTrans() {
  QPointer<frmSppAuto> self(this);
  // The draw runs on a connection of its own while the window shows that it runs and answers Batal
  // and Keluar; the run's lock stays with the window's connection.
  auto rows = std::make_shared<std::vector<FeeBillRow>>();
  const ServiceOutcome o = LongWorkRun::run(this, KoneksiUtama(), QStringLiteral("Preview tagihan SPP"),
                                            [rows](DbConnection& c) { return FeeRun::loadBills(c, rows.get()); });
  if (!self) return;
  rows_ = std::move(*rows);
  std::vector<QStringList> cells;
  for (const FeeBillRow& r : rows_)
    cells.push_back({QString(), r.periode, r.rekening, r.nasabah, r.nama, r.kelas, Fmt::angka(r.saldo),
                     Fmt::angka(r.spp), Fmt::angka(r.makan), Fmt::angka(r.jumlah), Fmt::angka(r.potTab),
                     Fmt::angka(r.potSpp), Fmt::angka(r.potMakan), Fmt::angka(r.jumlahPot), Fmt::angka(r.saldoAkhir)});
  ListView1->setRows(std::move(cells));
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  if (o.kind == ServiceOutcome::Refused)
    Messages::information(o.message, this);
  else if (!o.ok())
    Messages::dbError(o.message, this);
}

void frmSppAuto::ValidasiTagihan() {
  if (ListView1->rowCount() == 0) {
    Messages::information(QStringLiteral("Tidak ada data"), this);
    return;
  }
  if (!Messages::question(QStringLiteral("Apakah yakin akan memvalidasi data ini?"), MsgButtons::YesNo, this)) return;
  QPointer<frmSppAuto> self(this);
  const QString rekSekolah = session().xRekSekolah;
  const QString rekMakan = session().xRekMakan;
  pb1->setMaximum(1);
  pb1->setValue(0);
  pb1->show();
  ServiceOutcome refused;
  FeeRunResult r;
  // The run posts on a connection of its own while the window answers: each chunk's statements run
  // there, and Batal or Keluar stop the chunk under way on the server (its transaction rolled back,
  // nothing of it stands) and the rest is not sent. The run's lock stays with the window's
  // connection, which the run counts as holding it for the run (a lock let go here for the run's
  // connection to take would be free meanwhile for another workstation's Preview); it goes once the
  // list is posted, or with the window. What the run works on is its own (the list's rows and the
  // entry), so that a window that goes meanwhile is not written into; the entry comes back once
  // the run ended.
  const qint64 lockHeldBy = locked_ ? KoneksiUtama().sessionId() : 0;
  // the rows are handed to the run, not copied (a copy of a large list would hold the window at
  // the press); they come back to the list when the run did not post it
  std::vector<FeeBillRow> rows = std::move(rows_);
  rows_.clear();
  PostingEntry entry = entry_;
  const LongWorkRun::StepsEnd end = LongWorkRun::runSteps(
      this, KoneksiUtama(), QStringLiteral("Validasi tagihan SPP"),
      [&](DbConnection& conn, const LongWorkRun::Step& step) {
        // the list's rows are posted as drawn (the list is never re-sorted)
        r = FeeRun::run(conn, rows, rekSekolah, rekMakan, &refused, step, FeeRun::kChunk, &entry, lockHeldBy);
        return ServiceOutcome{};
      },
      [self](int i, int n) {
        if (!self) return;
        self->pb1->setMaximum(n);
        self->pb1->setValue(i);
      });
  if (!self) return;
  entry_ = entry;
  rows_ = std::move(rows);
  pb1->hide();
  if (!end.outcome.ok()) {
    // stopped before it began, or its connection could not be opened: nothing was sent
    if (end.outcome.kind == ServiceOutcome::Refused)
      Messages::information(end.outcome.message, this);
    else
      Messages::dbError(end.outcome.message, this);
    if (end.leaving) close();
    return;
  }
  if (!refused.ok()) {
    // nothing was posted and the list stays; another workstation holding the run holds its lock
    if (refused.message == FeeRun::kLockHeld) locked_ = false;
    if (refused.kind == ServiceOutcome::Refused)
      Messages::warning(refused.message, this);
    else
      Messages::dbError(refused.message, this);
    return;
  }
  // The list is posted: the run's lock goes with it, unless the run lost its server (a network
  // gone silent would hold the window at the release for a statement's bound): it then goes with
  // the window, or with the window's session.
  const bool serverLost = r.notKnown > 0 || (r.notProcessed > 0 && !r.byClerk);
  if (locked_ && !serverLost) {
    FeeRun::releaseLock(KoneksiUtama());
    locked_ = false;
  }
  ListView1->clear();
  rows_.clear();
  txtJumlah->setText(QString::number(ListView1->rowCount()));  // the count goes with the list
  if (FeeRun::didAll(r))
    Messages::information(FeeRun::endText(r), this);
  else
    Messages::warning(FeeRun::endText(r), this);
  if (end.leaving && self) close();
}

void frmSppAuto::Info() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  if (ListView1->cell(row, 5).isEmpty()) {
    Messages::warning(QStringLiteral("Kelas tidak ditemukan"), this);
    return;
  }
  FeeScreens::openInfo(this, {ListView1->cell(row, 2), ListView1->cell(row, 4), ListView1->cell(row, 5)});
}

void frmSppAuto::Mutasi() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  FeeScreens::openStatement(this, ListView1->cell(row, 2), ListView1->cell(row, 4), QDate());
}

void frmSppAuto::Export() {
  if (ListView1->rowCount() == 0) {
    Messages::information(QStringLiteral("Tidak ada data"), this);
    return;
  }
  QPointer<frmSppAuto> self(this);
  pb1->show();
  ExportToXL(ListView1, pb1, lblJudul->text());
  if (self) pb1->hide();
}
