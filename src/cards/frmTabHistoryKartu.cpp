/*
 * Builds the card history dialog and fills it once, in the constructor, for the account it is
 * handed. TabelTrans sets the ten columns. DataTrans then reads CardInfoService::history for the
 * number in txtNoRekening and shows one row per transaction, together with the row count and the
 * outgoing total. The account number and name come only from the AccountArg; nothing here looks
 * them up. Export sends the shown rows to a spreadsheet and refuses an empty list. The progress
 * bar is visible only during an export.
 */
#include "cards/frmTabHistoryKartu.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/CardCommon.h"
#include "cards/CardInfoService.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/BusyCursor.h"
#include "core/ui/DialogLook.h"
#include "core/ui/ListFill.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"

frmTabHistoryKartu::frmTabHistoryKartu(QWidget* parent, const AccountArg& account) : QDialog(parent) {
  using namespace DialogLook;
  setObjectName(QStringLiteral("frmTabHistoryKartu"));
  fixedDialog(this);
  QFont bold = font();
  bold.setBold(true);
  txtNoRekening = lockedBox(this, "txtNoRekening");
  txtNamaLengkap = lockedBox(this, "txtNamaLengkap");
  txtNamaLengkap->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  txtNamaLengkap->setFont(bold);
  txtJumlahTrans = lockedBox(this, "txtJumlahTrans");
  txtJumlahTrans->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  txtJumlah = lockedBox(this, "txtJumlah");
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  cmdExport = button(this, "cmdExport", QStringLiteral("Export"));
  cmdKeluar = button(this, "cmdKeluar", QStringLiteral("Keluar"));
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));

  auto* grid = new QGridLayout;
  grid->addWidget(label(this, "lblNoRekening", QStringLiteral("No. Rekening")), 0, 0);
  grid->addWidget(txtNoRekening, 0, 1);
  grid->addWidget(label(this, "lblNamaLengkap", QStringLiteral("Nama Lengkap")), 1, 0);
  grid->addWidget(txtNamaLengkap, 1, 1, 1, 3);
  grid->addWidget(label(this, "lblJumlah", QStringLiteral("Jumlah Data")), 2, 0);
  grid->addWidget(txtJumlah, 2, 1);
  grid->addWidget(label(this, "lblJumlahTrans", QStringLiteral("Jumlah")), 2, 2);
  grid->addWidget(txtJumlahTrans, 2, 3);
  auto* v = new QVBoxLayout(this);
  v->addWidget(titleLabel(this, QStringLiteral("FORM HISTORY KARTU")));
  v->addWidget(subtitleLabel(this, QStringLiteral("Form ini untuk melihat history penggunaan kartu ")));
  v->addLayout(grid);
  v->addWidget(ListView1, 1);
  v->addWidget(pb1);
  v->addLayout(buttonRow({cmdExport, cmdKeluar}));
  setMinimumSize(860, 520);

  connect(cmdExport, &QPushButton::clicked, this, &frmTabHistoryKartu::Export);
  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);

  // Load: the account the editor shows.
  txtNoRekening->setText(account.rekening);
  txtNamaLengkap->setText(account.nama);
  // These zeros are overwritten by DataTrans, even after a failed read, because it then works on
  // an empty row list.
  txtJumlahTrans->setText(QStringLiteral("0"));
  txtJumlah->setText(QStringLiteral("0"));
  // The columns are set before the rows are filled, because each row supplies its cells in column
  // order.
  TabelTrans();
  DataTrans();
  pb1->hide();
}

void frmTabHistoryKartu::TabelTrans() {
  // The order here must match the cells DataTrans builds: an empty V cell, then id, date, code,
  // in, out, stored balance, note, user and registration time.
  ListView1->setColumns({{QStringLiteral("V"), 0, Qt::AlignLeft},
                         {QStringLiteral("Trans ID"), 1800, Qt::AlignHCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignHCenter},
                         {QStringLiteral("Kode"), 700, Qt::AlignHCenter},
                         {QStringLiteral("Masuk"), 0, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1300, Qt::AlignRight},
                         {QStringLiteral("Saldo"), 0, Qt::AlignRight},
                         {QStringLiteral("Ket"), 4500, Qt::AlignLeft},
                         {QStringLiteral("User"), 1000, Qt::AlignLeft},
                         {QStringLiteral("Reg. Time"), 1800, Qt::AlignLeft}});
}

void frmTabHistoryKartu::DataTrans() {
  BusyCursor busy(Qt::WaitCursor);
  const Result<std::vector<CardTrans>> read = CardInfoService::history(KoneksiUtama(), txtNoRekening->text());
  // On a failed read, valueOr gives an empty list, so the list, the total and the count are all
  // cleared to empty or 0 before the error is shown.
  const std::vector<CardTrans> rows = read.valueOr({});
  std::vector<QStringList> cells;
  cells.reserve(rows.size());
  // The balance column shows each row's stored saldoAkhir as read. frmTabKartu, by contrast,
  // computes a running balance for its rows.
  for (const CardTrans& t : rows)
    cells.push_back({QString(), t.id, t.tanggal, t.kode, Fmt::angka(t.masuk), Fmt::angka(t.keluar),
                     Fmt::angka(t.saldoAkhir), t.uraian, t.alias, t.regTime});
  ListFill::show(ListView1, Rows::of(std::move(cells)));
  // The total counts only the out column. For example, rows with keluar 5000 and 2500 give 7500,
  // which Fmt::angka then formats.
  txtJumlahTrans->setText(Fmt::angka(CardInfoService::totalKeluar(rows)));
  // The count is the number of rows read, and 0 when the read failed.
  txtJumlah->setText(QString::number(rows.size()));
  // The busy cursor ends before any error box, so the message is not shown under a wait cursor.
  busy.end();
  if (!read) Messages::dbError(read.error(), this);
}

void frmTabHistoryKartu::Export() {
  // The check uses what the list shows, so an empty or failed read gets the warning instead of an
  // export.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  pb1->show();
  // ExportToXL receives the list and the progress bar. The bar is visible only for the length of
  // this call.
  ExportToXL(ListView1, pb1, QStringLiteral("Mutasi Simpanan"));
  pb1->hide();
}
