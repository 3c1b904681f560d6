/*
 * Twelve-period payment report of the boarding or the meal fee. TabelSantri sets up the list's
 * columns, with name, class and account in cells 2, 3 and 4, the layout FeeScreens' buttons read.
 * On Preview, DataSantri reads the rows through FeeReports::lajur on a separate connection via
 * LongWorkRun. It then fills the list, the twelve period totals and the overall total. Info Bayar,
 * Mutasi Tab. and Export hand the list to FeeScreens.
 */
#include "fees/frmSppLajur.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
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
#include "core/ui/WindowKeys.h"
#include "fees/FeeReports.h"
#include "fees/FeeScreens.h"

frmSppLajur::frmSppLajur(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSppLajur"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("LAPORAN PEMBAYARAN - LAJUR"));
  lblSubJudul = DialogLook::subtitleLabel(
      this, QStringLiteral("Form ini untuk melihat laporan pembayaran pondok dan makan model lajur"));
  cboJenis = new QComboBox(this);
  cboJenis->setObjectName(QStringLiteral("cboJenis"));
  DialogLook::setBackground(cboJenis, 0x0080FFFF);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  txtJumlahData = DialogLook::lockedBox(this, "txtJumlahData");
  txtJumlahBayar = DialogLook::lockedBox(this, "txtJumlahBayar");
  DialogLook::setBackground(txtJumlahBayar, 0x0080FFFF);
  for (int k = 0; k < 12; ++k) {
    // The twelve boxes are named txtPeriode1 to txtPeriode12, the number being k + 1.
    txtPeriode[k] = DialogLook::lockedBox(this, QStringLiteral("txtPeriode%1").arg(k + 1).toLatin1().constData());
  }
  for (QLineEdit* b : txtPeriode) b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtJumlahBayar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLineEdit* b : txtPeriode) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
  }
  QFont bold = txtJumlahBayar->font();
  bold.setBold(true);
  txtJumlahBayar->setFont(bold);
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdPreview = DialogLook::button(this, "cmdPreview", QStringLiteral("Preview"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdMutasi = DialogLook::button(this, "cmdMutasi", QStringLiteral("     Info Bayar"));
  cmdMutasiTab = DialogLook::button(this, "cmdMutasiTab", QStringLiteral("   Mutasi Tab."));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto lbl = [this](const QString& n, const QString& t) {
    return DialogLook::label(this, n.toLatin1().constData(), t);
  };
  auto* top = new QHBoxLayout;
  top->addWidget(lbl(QStringLiteral("lblJenis"), QStringLiteral("Jenis")));
  top->addWidget(cboJenis, 1);
  top->addWidget(cmdPreview);
  top->addWidget(cmdExport);
  top->addWidget(cmdMutasi);
  top->addWidget(cmdMutasiTab);
  top->addWidget(pb1);
  top->addWidget(cmdKeluar);
  auto* g = new QGridLayout;
  g->addWidget(lbl(QStringLiteral("lblJumlahData"), QStringLiteral("Jumlah Data")), 0, 0);
  g->addWidget(txtJumlahData, 0, 1);
  g->addWidget(lbl(QStringLiteral("lblJumlahBayar"), QStringLiteral("Jumlah Bayar")), 1, 0);
  g->addWidget(txtJumlahBayar, 1, 1);
  for (int k = 0; k < 12; ++k) {
    // The twelve boxes lie in two rows of six, each period taking a label column and a box column
    // from column 2 on: k = 7 gives row 1, label column 4 and box column 5.
    const int row = k / 6, col = 2 + (k % 6) * 2;
    // Only the first box of each row (periods 1 and 7) is captioned "Periode n"; the others show
    // just their number.
    const QString cap = (k == 0 || k == 6) ? QStringLiteral("Periode %1").arg(k + 1) : QString::number(k + 1);
    g->addWidget(lbl(QStringLiteral("lblPeriode%1").arg(k + 1), cap), row, col);
    g->addWidget(txtPeriode[k], row, col + 1);
  }
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  v->addLayout(g);
  WindowKeys::readingTabOrder(this);  // as the window reads: a list after the buttons above it
  DialogLook::fixSize(this, 15270, 9585);

  cboJenis->addItem(QStringLiteral("1. Laporan Lajur Sekolah"));
  cboJenis->addItem(QStringLiteral("2. Laporan Lajur Makan"));
  // Nothing is chosen at first, so a Preview before choosing hands FeeReports::lajur a null QChar
  // as its kind.
  cboJenis->setCurrentIndex(-1);
  TabelSantri();
  pb1->hide();

  connect(cmdPreview, &QPushButton::clicked, this, [this] { DataSantri(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] { Export(); });
  connect(cmdMutasi, &QPushButton::clicked, this, [this] { InfoBayar(); });
  connect(cmdMutasiTab, &QPushButton::clicked, this, [this] { MutasiTab(); });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSppLajur::TabelSantri() {
  // Nama, Kelas and Rekening sit at cells 2, 3 and 4, where FeeScreens reads them; the twelve
  // period columns follow at 5 to 16 and Jumlah at 17.
  QList<ListColumn> cols{{QStringLiteral("0"), 0, Qt::AlignLeft},
                         {QStringLiteral("No."), 700, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Kelas"), 700, Qt::AlignCenter},
                         {QStringLiteral("Rekening"), 0, Qt::AlignCenter}};
  for (int k = 1; k <= 12; ++k) cols.append({QStringLiteral("Periode-%1").arg(k), 1000, Qt::AlignRight});
  cols.append({QStringLiteral("Jumlah"), 1100, Qt::AlignRight});
  ListView1->setColumns(cols);
}

void frmSppLajur::DataSantri() {
  QPointer<frmSppLajur> self(this);
  const QString jenis = cboJenis->currentText();
  // Only the leading character of the chosen item ('1' for school, '2' for meal) is passed as the
  // kind.
  const QChar kind = jenis.isEmpty() ? QChar() : jenis.front();
  // the report runs on a connection of its own while the window shows that it runs (Batal, Keluar)
  auto read = std::make_shared<std::vector<LajurRow>>();
  const ServiceOutcome o = LongWorkRun::run(this, KoneksiUtama(), QStringLiteral("Laporan SPP lajur"),
                                            [read, kind](DbConnection& c) { return FeeReports::lajur(c, kind, read.get()); });
  // The window may be gone once the report returns; then neither the list nor the totals are
  // touched.
  if (!self) return;
  const std::vector<LajurRow>& rows = *read;
  // the totals add the amounts as shown; an empty cell adds nothing
  Money total[12], jumlah;
  std::vector<QStringList> cells;
  int no = 0;
  for (const LajurRow& r : rows) {
    // No. counts rows from 1 in the order read; an absent amount shows as an empty cell and adds
    // nothing below.
    QStringList c{QString(), QString::number(++no), r.nama, r.kelas, r.rekening};
    for (int k = 0; k < 12; ++k) {
      c << (r.periode[k] ? Fmt::angka(*r.periode[k]) : QString());
      // Each amount is rounded to whole rupiah before it is added, so a total matches the sum of
      // its cells: 1,400.4 twice adds as 1,400 + 1,400 = 2,800, not 2,801.
      if (r.periode[k]) total[k] += Money::fromRupiah(r.periode[k]->roundedRupiah());
    }
    c << (r.jumlah ? Fmt::angka(*r.jumlah) : QString());
    if (r.jumlah) jumlah += Money::fromRupiah(r.jumlah->roundedRupiah());
    cells.push_back(c);
  }
  ListView1->setRows(std::move(cells));
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  txtJumlahData->setText(QString::number(rows.size()));
  // Jumlah Bayar totals the rows' Jumlah column, apart from the twelve period totals.
  txtJumlahBayar->setText(Fmt::angka(jumlah));
  for (int k = 0; k < 12; ++k) txtPeriode[k]->setText(Fmt::angka(total[k]));
  // The list and totals are filled before the outcome is reported, so whatever rows were read are
  // shown even when the run was refused or failed; a refusal is only information, anything else a
  // database error.
  if (o.kind == ServiceOutcome::Refused)
    Messages::information(o.message, this);
  else if (!o.ok())
    Messages::dbError(o.message, this);
}

// The three buttons leave the row choice and the empty-list warning to FeeScreens.
void frmSppLajur::InfoBayar() { FeeScreens::infoBayar(ListView1, this); }

void frmSppLajur::MutasiTab() { FeeScreens::mutasiTab(ListView1, this); }

void frmSppLajur::Export() { FeeScreens::exportList(ListView1, pb1, lblJudul->text(), this); }
