/*
 * Shows one student account's fee periods. The account number, name and class are set on the
 * public members before the window is shown. The first show copies them into the locked boxes,
 * loads the periods from the server into rows_ and lists them. Printing uses rows_ as loaded,
 * together with the boxes' text and the session's office details. The history button opens a
 * second window for the same account, and this window closes too when that one accepts.
 */
#include "fees/frmTabInfoSpp.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Clock.h"
#include "core/Format.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "fees/FeeScreens.h"
#include "fees/rptSppMakan.h"

frmTabInfoSpp::frmTabInfoSpp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTabInfoSpp"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("INFO SPP DAN MAKAN"));
  lblSubJudul =
      DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat informasi pembayaran Pondok dan Makan"));
  txtNoRekening = DialogLook::lockedBox(this, "txtNoRekening");
  txtNama = DialogLook::lockedBox(this, "txtNama");
  txtNama->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  txtKelas = DialogLook::lockedBox(this, "txtKelas");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->header()->setSectionsClickable(false);  // the periods keep their order
  cmdCetak = DialogLook::button(this, "cmdCetak", QStringLiteral("Cetak "));
  cmdHistory = DialogLook::button(this, "cmdHistory", QStringLiteral("History Bayar"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* g = new QGridLayout;
  g->addWidget(DialogLook::label(this, "lblNoRekening", QStringLiteral("No. Rekening")), 0, 0);
  g->addWidget(txtNoRekening, 0, 1);
  g->addWidget(txtNama, 0, 2);
  g->addWidget(txtKelas, 0, 3);
  g->setColumnStretch(2, 1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addWidget(ListView1);
  v->addLayout(DialogLook::buttonRow({cmdCetak, cmdHistory, cmdKeluar}));
  DialogLook::fixSize(this, 9600, 7200);
  // Columns are set once here; DataTrans only replaces the rows.
  TabelTrans();

  connect(cmdCetak, &QPushButton::clicked, this, [this] { Cetak(); });
  connect(cmdHistory, &QPushButton::clicked, this, [this] { History(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTabInfoSpp::showEvent(QShowEvent* e) {
  // Runs on every show; Form_Load's own flag limits the load to the first.
  Form_Load();
  QDialog::showEvent(e);
}

void frmTabInfoSpp::Form_Load() {
  if (loaded_) return;
  // The flag is set before the read, so a failed read is not retried on a later show.
  loaded_ = true;
  txtNoRekening->setText(RekeningNo);
  txtNama->setText(RekeningNama);
  txtKelas->setText(RekeningKelas);
  DataTrans();
}

void frmTabInfoSpp::TabelTrans() {
  ListView1->setColumns({{QStringLiteral("V"), 0, Qt::AlignLeft},
                         {QStringLiteral("Periode"), 800, Qt::AlignCenter},
                         {QStringLiteral("Bulan"), 2000, Qt::AlignLeft},
                         {QStringLiteral("Pondok"), 1100, Qt::AlignRight},
                         {QStringLiteral("Makan"), 1100, Qt::AlignRight},
                         {QStringLiteral("Jumlah"), 1100, Qt::AlignRight},
                         {QStringLiteral("Ket"), 1000, Qt::AlignCenter}});
}

void frmTabInfoSpp::DataTrans() {
  QPointer<frmTabInfoSpp> self(this);
  BusyCursor busy;
  // rows_ is kept for Cetak, which prints from it rather than from the list cells.
  const ServiceOutcome o = FeeSchedule::studentPeriods(KoneksiUtama(), RekeningNo, &rows_);
  busy.end();
  // Returns without touching any widget if the window was destroyed during the read.
  if (!self) return;
  ListView1->clear();
  std::vector<QStringList> cells;
  for (const FeePeriodRow& r : rows_)
    cells.push_back(
        {QString(), r.periode, r.nama, Fmt::angka(r.spp), Fmt::angka(r.makan), Fmt::angka(r.jumlah), r.keterangan});
  ListView1->setRows(std::move(cells));
  // The list is rebuilt before the error shows, so a failed read still lists whatever rows_ holds.
  if (!o.ok()) Messages::dbError(o.message, this);
}

bool frmTabInfoSpp::Cetak(ReportOutput output, const QString& pdfPath) {
  SppCetak c;
  c.nama = txtNama->text();
  c.kelas = txtKelas->text();
  c.namaKantor = session().xNamaKantor;
  c.alamatKantor = session().xAlamatKantor;
  c.alias = session().xUserAlias;
  // The print time is taken when Cetak runs, not when the periods were loaded.
  c.dicetak = Clock::now();
  return FeePrint::cetak(rows_, c, this, output, pdfPath);
}

void frmTabInfoSpp::History() {
  QPointer<frmTabInfoSpp> self(this);
  // The account is passed from the boxes' text, which Form_Load filled from the members; the last
  // two fields of the argument are left empty.
  QPointer<QDialog> h = ScreenRegistry::instance().create(
      QStringLiteral("frmTabInfoSppHistory"), this,
      ScreenArgs::with(AccountArg{txtNoRekening->text(), txtNama->text(), txtKelas->text(), {}, {}}));
  if (!h) return;
  // The history accepts when a correction was carried out from it: this window closes with it.
  const int r = h->exec();
  // h is checked again because the dialog may be gone once exec returns; deleteLater frees it
  // after control is back in the event loop.
  if (h) h->deleteLater();
  // self is checked first, so accept is never called on a window destroyed during the nested exec.
  if (self && r == QDialog::Accepted) accept();
}
