/*
 * Shows the savings accounts of one product with their balances as of the session's migration
 * date, plus the row count and the balance total. The list can be exported to a spreadsheet, and a
 * double-click opens the edit screen with that row's cells. Picking from the combo fills the code
 * box through PickerPair. Each edit of the box restarts a pause timer whose timeout loads the
 * list, and any change event for transactions reloads it at once.
 */
#include "transactions/frmMigrasiTabungan.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/KodeKode.h"
#include "core/Session.h"
#include "core/TextParse.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BoxLength.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/PickerPair.h"
#include "core/ui/TypingPause.h"
#include "transactions/MigrationBalances.h"

frmMigrasiTabungan::frmMigrasiTabungan(QWidget* parent) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmMigrasiTabungan"));
  fixedDialog(this);
  lblJudul = titleLabel(this, QStringLiteral("MIGRASI SIMPANAN"));
  lblSubJudul = subtitleLabel(this, QStringLiteral("Form ini untuk edit migrasi simpanan"));
  txtKdProduk = new QLineEdit(this);
  // The code box's length follows the produk_kode column.
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_tabungan_produk"), {{txtKdProduk, "produk_kode"}});
  txtKdProduk->setObjectName(QStringLiteral("txtKdProduk"));
  txtKdProduk->setMaximumWidth(40);
  cboProduk = new QComboBox(this);
  cboProduk->setObjectName(QStringLiteral("cboProduk"));
  txtJumlah = lockedBox(this, "txtJumlah");
  txtTotal = lockedBox(this, "txtTotal");
  txtTotal->setAlignment(Qt::AlignRight);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  // The list loads only once typing in the code box pauses, not on every keystroke.
  typing_ = typingPause(this, &frmMigrasiTabungan::DataTabungan);

  auto* top = new QHBoxLayout;
  top->addWidget(label(this, "lblProduk", QStringLiteral("Produk")));
  top->addWidget(txtKdProduk);
  top->addWidget(cboProduk, 1);
  top->addWidget(label(this, "lblJumlah", QStringLiteral("Data")));
  top->addWidget(txtJumlah);
  top->addWidget(label(this, "lblTotal", QStringLiteral("Total")));
  top->addWidget(txtTotal);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdExport, cmdKeluar}));
  fixSize(this, 12500, 7500);

  PickerPair::bind(cboProduk, txtKdProduk);
  // Every edit restarts the pause, so a code typed quickly loads once.
  connect(txtKdProduk, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
  connect(ListView1, &ListView::rowDoubleClicked, this, [this](int) { Koreksi(); });
  connect(cmdExport, &QPushButton::clicked, this, [this] {
    // An empty list is refused before the progress bar appears, and the bar is shown only while
    // exporting.
    if (ListView1->rowCount() == 0) return Messages::warning(QStringLiteral("Tidak ada data!"), this);
    pb1->setVisible(true);
    ExportToXL(ListView1, pb1, QStringLiteral("Data Migrasi Simpanan"));
    pb1->setVisible(false);
  });
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(&DataEvents::instance(), &DataEvents::changed, this, [this](const QString& kind, const QString&) {
    if (kind == DataKind::Transactions) DataTabungan();
  });

  // Load
  pb1->setVisible(false);
  IsiComboProduk(cboProduk);
  // No product is chosen at opening, so the list has its columns but no rows until a code is
  // entered.
  cboProduk->setCurrentIndex(-1);
  TabelTabungan();
  txtJumlah->setText(QStringLiteral("0"));
  txtTotal->setText(QStringLiteral("0"));
}

void frmMigrasiTabungan::TabelTabungan() {
  // Columns of width 0 are hidden but still hold cells (TransID, CIF) that Koreksi passes on.
  // Saldo is cell 8, which DataTabungan sums.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("No. Rekening"), 1300, Qt::AlignCenter},
                         {QStringLiteral("Kantor"), 800, Qt::AlignCenter},
                         {QStringLiteral("Alternatif"), 0, Qt::AlignCenter},
                         {QStringLiteral("Nama"), 3000, Qt::AlignLeft},
                         {QStringLiteral("Alamat"), 5000, Qt::AlignLeft},
                         {QStringLiteral("Produk"), 0, Qt::AlignLeft},
                         {QStringLiteral("Status"), 0, Qt::AlignCenter},
                         {QStringLiteral("Saldo"), 1200, Qt::AlignRight},
                         {QStringLiteral("TransID"), 0, Qt::AlignLeft},
                         {QStringLiteral("CIF"), 0, Qt::AlignLeft}});
}

void frmMigrasiTabungan::DataTabungan() {
  // Stopping the pause keeps a reload triggered by an event from running again when a pending
  // pause ends.
  typing_->stop();
  MigrationBalances m(KoneksiUtama());
  const Result<std::vector<QStringList>> read =
      m.list(txtKdProduk->text(), NilaiTanggalWaktu(session().xTanggalMigrasi).date());
  std::vector<QStringList> rows = read.valueOr({});  // a failed read leaves the list empty
  Money total;
  // The total parses the Saldo text of cell 8 back into money, so every row needs at least nine
  // cells.
  for (const QStringList& r : rows) total += NilaiAngkaUang(r[8]);
  ListFill::show(ListView1, Rows::of(std::move(rows)));
  txtJumlah->setText(QString::number(ListView1->rowCount()));
  txtTotal->setText(Fmt::angka(total));
  // The error is shown after the list, count and total have already been reset to an empty list, 0
  // and 0.
  if (!read) Messages::dbError(read.error(), this);
}

void frmMigrasiTabungan::Koreksi() {
  if (ListView1->rowCount() == 0) return Messages::warning(QStringLiteral("Tidak ada data!"), this);
  // With no row selected, the first row is used.
  const int row = ListView1->currentRow() < 0 ? 0 : ListView1->currentRow();
  QStringList cells;
  // Every cell of the row is passed, hidden ones included, in column order.
  for (int c = 0; c < ListView1->columns().size(); ++c) cells << ListView1->cell(row, c);
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmMigrasiTabunganEdit"), this,
                                        ScreenArgs{QString(), cells, {}});
}
