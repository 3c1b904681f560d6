/*
 * Shows a recap for one fee kind and one period. The clerk picks both through combo boxes, each
 * bound to a code box. Preview checks both choices, then DataSantri runs the recap on the server
 * and fills the list with one row per returned record. The five total boxes are set from
 * FeeReports::totals over the same rows. Info Bayar, Mutasi Tab. and Export hand the list to
 * FeeScreens helpers. Reposting asks the server to rebuild the schedule on its own and leaves the
 * listed rows as they were.
 */
#include "fees/frmSppRekap.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/LongWorkRun.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PickerPair.h"
#include "core/ui/WindowKeys.h"
#include "fees/FeeScreens.h"

namespace {
// Background for the kind's code box and combo box, passed as one packed value to
// DialogLook::setBackground.
constexpr quint32 kKuning = 0x0080FFFF;  // &H0080FFFF&
}

frmSppRekap::frmSppRekap(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSppRekap"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("REKAP PEMBAYARAN"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat pembayaran santri"));
  // Every box made here gets its object name and the given horizontal alignment, with vertical
  // centring always added, so AlignRight becomes AlignRight | AlignVCenter.
  auto box = [this](const char* name, Qt::Alignment a) {
    auto* b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setAlignment(a | Qt::AlignVCenter);
    return b;
  };
  txtKdJenis = box("txtKdJenis", Qt::AlignHCenter);
  txtKdPeriode = box("txtKdPeriode", Qt::AlignHCenter);
  txtJumlahData = box("txtJumlahData", Qt::AlignHCenter);
  txtSantriMenunggak = box("txtSantriMenunggak", Qt::AlignRight);
  txtTotalTagihan = box("txtTotalTagihan", Qt::AlignRight);
  txtTotalBayar = box("txtTotalBayar", Qt::AlignRight);
  txtTotalTunggakan = box("txtTotalTunggakan", Qt::AlignRight);
  // The arrears count and the three money totals are bold; the record count is not.
  for (QLineEdit* b : {txtSantriMenunggak, txtTotalTagihan, txtTotalBayar, txtTotalTunggakan}) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  // the totals are shown only: no Tab stop (a click still lets the clerk copy them)
  for (QLineEdit* b : {txtJumlahData, txtSantriMenunggak, txtTotalTagihan, txtTotalBayar, txtTotalTunggakan}) {
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::ClickFocus);
  }
  cboJenis = new QComboBox(this);
  cboJenis->setObjectName(QStringLiteral("cboJenis"));
  cboPeriode = new QComboBox(this);
  cboPeriode->setObjectName(QStringLiteral("cboPeriode"));
  // Only the kind picker is coloured; the period picker keeps the default look.
  DialogLook::setBackground(txtKdJenis, kKuning);
  DialogLook::setBackground(cboJenis, kKuning);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdMutasi = DialogLook::button(this, "cmdMutasi", QStringLiteral("     Info Bayar"));
  cmdMutasiTab = DialogLook::button(this, "cmdMutasiTab", QStringLiteral("   Mutasi Tab."));
  isButton1 = DialogLook::button(this, "isButton1", QStringLiteral("Reposting Pembayaran"));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto lbl = [this](const char* n, const QString& t) { return DialogLook::label(this, n, t); };
  auto* g = new QGridLayout;
  g->addWidget(lbl("lblJenis", QStringLiteral("Jenis")), 0, 0);
  g->addWidget(txtKdJenis, 0, 1);
  g->addWidget(cboJenis, 0, 2);
  g->addWidget(lbl("lblPeriode", QStringLiteral("Periode")), 1, 0);
  g->addWidget(txtKdPeriode, 1, 1);
  g->addWidget(cboPeriode, 1, 2);
  g->setColumnStretch(2, 1);
  auto* totals = new QGridLayout;
  totals->addWidget(lbl("lblJumlahData", QStringLiteral("Jumlah Data")), 0, 0);
  totals->addWidget(txtJumlahData, 0, 1);
  totals->addWidget(lbl("lblSantriMenunggak", QStringLiteral("Total Santri Menuggak")), 1, 0);
  totals->addWidget(txtSantriMenunggak, 1, 1);
  totals->addWidget(lbl("lblTotalTagihan", QStringLiteral("Total Tagihan")), 0, 2);
  totals->addWidget(txtTotalTagihan, 0, 3);
  totals->addWidget(lbl("lblTotalBayar", QStringLiteral("Total Pembayaran")), 1, 2);
  totals->addWidget(txtTotalBayar, 1, 3);
  totals->addWidget(lbl("lblTotalTunggakan", QStringLiteral("Total Tunggakan")), 2, 2);
  totals->addWidget(txtTotalTunggakan, 2, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(g);
  v->addLayout(DialogLook::buttonRow({cmdPreview, cmdExport, cmdMutasi, cmdMutasiTab, isButton1, cmdKeluar}));
  v->addWidget(pb1);
  v->addWidget(ListView1, 1);
  v->addLayout(totals);
  DialogLook::fixSize(this, 13350, 8925);
  // Tab: the kind and the period as they read, the list, then the buttons
  WindowKeys::readingTabOrder(this, {cmdPreview, cmdExport, cmdMutasi, cmdMutasiTab, isButton1, cmdKeluar});

  // Load: the kinds, the periods, the columns; nothing is listed until Preview
  pb1->hide();
  // The three kinds are fixed in code, unlike the periods read below, but both lists use the same
  // "code : name" shape for their items.
  for (const char* k : {"1 : Pembayaran Pondok", "2 : Pembayaran Makan", "3 : Pembayaran Tahunan"})
    cboJenis->addItem(QString::fromLatin1(k));
  // No kind is current at open, so the clerk must make a choice before Preview lets the recap run.
  cboJenis->setCurrentIndex(-1);
  std::vector<FeePeriod> ps;
  // A failed period read still lists whatever was put into ps. The error is shown only at the end
  // of the constructor, after the pickers are bound and the columns are set.
  const ServiceOutcome o = FeeReports::periods(KoneksiUtama(), &ps);
  for (const FeePeriod& p : ps) cboPeriode->addItem(p.kode + QStringLiteral(" : ") + p.nama);
  cboPeriode->setCurrentIndex(-1);
  // The pairs keep each combo and its code box in step; Preview and DataSantri read the chosen
  // code only through them.
  jenis_ = PickerPair::bind(cboJenis, txtKdJenis);
  periode_ = PickerPair::bind(cboPeriode, txtKdPeriode);
  TabelSantri();
  if (!o.ok()) Messages::dbError(o.message, this);

  connect(cmdPreview, &QPushButton::clicked, this, [this] { Preview(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  connect(cmdMutasi, &QPushButton::clicked, this, [this] { InfoBayar(); });
  connect(cmdMutasiTab, &QPushButton::clicked, this, [this] { MutasiTab(); });
  connect(isButton1, &QPushButton::clicked, this, [this] { Reposting(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSppRekap::TabelSantri() {
  // Ten columns. The first has an empty value in every row and zero width, so the visible table
  // starts at the running number.
  ListView1->setColumns({{QStringLiteral("0"), 0, Qt::AlignLeft},
                         {QStringLiteral("No."), 700, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 1400, Qt::AlignCenter},
                         {QStringLiteral("Rekening"), 1400, Qt::AlignCenter},
                         {QStringLiteral("Tagihan"), 1200, Qt::AlignRight},
                         {QStringLiteral("Bayar"), 1200, Qt::AlignRight},
                         {QStringLiteral("Status"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("Tunggakan"), 1000, Qt::AlignCenter}});
}

// Checks the kind before the period and focuses the first missing picker; only with both codes
// present does the recap run.
void frmSppRekap::Preview() {
  // a typed code that no item has counts as not chosen
  if (jenis_->chosenCode().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih jenis pembayaran!"), this);
    cboJenis->setFocus();
    return;
  }
  if (periode_->chosenCode().isEmpty()) {
    Messages::warning(QStringLiteral("Pilih Periode!"), this);
    cboPeriode->setFocus();
    return;
  }
  DataSantri();
}

void frmSppRekap::DataSantri() {
  QPointer<frmSppRekap> self(this);
  const QString jenis = jenis_->chosenCode();
  const QString periode = periode_->chosenCode();
  // the recap runs on a connection of its own while the window shows that it runs (Batal, Keluar)
  auto read = std::make_shared<std::vector<RecapRow>>();
  const ServiceOutcome o =
      LongWorkRun::run(this, KoneksiUtama(), QStringLiteral("Rekap SPP"), [read, jenis, periode](DbConnection& c) {
        return FeeReports::recap(c, jenis, periode, read.get());
      });
  // If the window was destroyed while the recap ran, self is null and nothing more is touched.
  if (!self) return;
  const std::vector<RecapRow>& rows = *read;
  std::vector<QStringList> cells;
  int no = 0;
  // Rows are numbered in the order the server returned them, starting at 1 because no is
  // pre-incremented. Money fields go through Fmt::angka; status and arrears are shown as given.
  for (const RecapRow& r : rows)
    cells.push_back({QString(), QString::number(++no), r.nama, r.kelas, r.rekening, Fmt::angka(r.tagihan),
                     Fmt::angka(r.bayar), r.status, Fmt::angka(r.saldo), r.tunggakan});
  ListView1->setRows(std::move(cells));
  // The first row becomes current only when something was listed; an empty result leaves no
  // current row.
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  // The list and the totals are replaced before the outcome is looked at. A failed run therefore
  // still clears the previous figures, down to whatever rows it returned.
  const RecapTotals t = FeeReports::totals(rows);
  txtJumlahData->setText(QString::number(t.jumlahData));
  txtSantriMenunggak->setText(QString::number(t.menunggak));
  txtTotalTagihan->setText(Fmt::angka(t.tagihan));
  txtTotalBayar->setText(Fmt::angka(t.bayar));
  txtTotalTunggakan->setText(Fmt::angka(t.tunggakan));
  // A refusal is shown as information and any other failure as a database error; success shows
  // nothing.
  if (o.kind == ServiceOutcome::Refused)
    Messages::information(o.message, this);
  else if (!o.ok())
    Messages::dbError(o.message, this);
}

void frmSppRekap::InfoBayar() { FeeScreens::infoBayar(ListView1, this); }

void frmSppRekap::MutasiTab() { FeeScreens::mutasiTab(ListView1, this); }

// The rebuild runs on the main connection with only a wait cursor, not through LongWorkRun as the
// recap does. The listed rows are not refreshed afterwards.
void frmSppRekap::Reposting() {
  QPointer<frmSppRekap> self(this);
  BusyCursor busy(Qt::WaitCursor);
  const ServiceOutcome o = FeeReports::repost(KoneksiUtama());
  // The cursor is restored before any message box appears.
  busy.end();
  if (!self) return;
  if (!o.ok()) {
    Messages::dbError(o.message, this);
    return;
  }
  Messages::information(QStringLiteral("Posting sukses"), this);
}

// The title passed along is the fixed heading set in the constructor.
void frmSppRekap::Export() { FeeScreens::exportList(ListView1, pb1, lblJudul->text(), this); }
