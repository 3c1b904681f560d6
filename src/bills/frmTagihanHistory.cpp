/*
 * Lists the payments recorded against one bill and totals them. The bill id arrives as text and is
 * also used as the key for the query. The constructor builds the widgets, sets the columns with
 * TabelHistory and then loads the rows with DataHistory, so the columns must exist before the rows
 * are filled. batal cancels the payment whose receipt sits in column 1 of the selected row,
 * passing entry_ so a repeated press can recognise a cancellation already made. After a
 * cancellation it reloads the list. exportList writes the shown rows to a spreadsheet while the
 * progress bar is visible.
 */
#include "bills/frmTagihanHistory.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "bills/BillService.h"
#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/DialogLook.h"
#include "core/ui/EntryCloseGuard.h"
#include "core/ui/FormHelpers.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "core/ui/Outcome.h"

frmTagihanHistory::frmTagihanHistory(const QString& tagihanId, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTagihanHistory"));
  DialogLook::fixedDialog(this);
  lblJudul = DialogLook::titleLabel(this, QStringLiteral("HISTORY BAYAR"));
  lblSubJudul = DialogLook::subtitleLabel(this, QStringLiteral("Form ini untuk melihat history pembayaran tagihan"));
  txtID = DialogLook::lockedBox(this, "txtID");
  txtJumlah = DialogLook::lockedBox(this, "txtJumlah");
  txtJumlah->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ListView1 = new ListView(this);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  ListView1->setMinimumHeight(240);
  ListView1->header()->setSectionsClickable(false);  // the payments keep the order they were read in
  pb1 = new QProgressBar(this);
  pb1->setObjectName(QStringLiteral("pb1"));
  cmdExport = DialogLook::button(this, "cmdExport", QStringLiteral("Export"));
  cmdHapus = DialogLook::button(this, "cmdHapus", QStringLiteral("Batal "));
  cmdKeluar = DialogLook::button(this, "cmdKeluar", QStringLiteral("Keluar"));

  auto* top = new QHBoxLayout;
  top->addWidget(DialogLook::label(this, "Label1", QStringLiteral("ID Tagihan")));
  top->addWidget(txtID);
  top->addStretch(1);
  top->addWidget(DialogLook::label(this, "Label2", QStringLiteral("Jumlah")));
  top->addWidget(txtJumlah);
  auto* v = new QVBoxLayout(this);
  v->addWidget(lblJudul);
  v->addWidget(lblSubJudul);
  v->addLayout(top);
  v->addWidget(ListView1, 1);
  v->addWidget(pb1);
  v->addLayout(DialogLook::buttonRow({cmdExport, cmdHapus, cmdKeluar}));

  connect(cmdKeluar, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdHapus, &QPushButton::clicked, this, &frmTagihanHistory::batal);
  // The close guard is given the cancellation's entry, the same one batal hands to
  // Bills::cancelPayment.
  EntryCloseGuard::watch(this, {&entry_});
  connect(cmdExport, &QPushButton::clicked, this, &frmTagihanHistory::exportList);

  // The progress bar is visible only while an export runs.
  pb1->hide();
  txtID->setText(tagihanId);
  // The columns come first because setRows fills the columns that TabelHistory declared.
  TabelHistory();
  DataHistory();
  // the window gives its list the room its columns need: none runs off the edge
  ListView1->setMinimumWidth(ListView1->roomForColumns());
}

void frmTagihanHistory::TabelHistory() {
  // Column 0 has width 0 and receives a blank cell in every row. Column 1, "Reff", holds the
  // receipt that batal reads back by index, so the column order must match the cells built in
  // DataHistory.
  ListView1->setColumns({{QStringLiteral("0"), 0, Qt::AlignLeft},
                         {QStringLiteral("Reff"), 2000, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1100, Qt::AlignCenter},
                         {QStringLiteral("Rek Asal"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Rek Tujuan"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Nominal"), 1100, Qt::AlignRight},
                         {QStringLiteral("Keterangan"), 2500, Qt::AlignLeft},
                         {QStringLiteral("Reg.Date"), 1800, Qt::AlignLeft},
                         {QStringLiteral("Reg.Alias"), 1000, Qt::AlignLeft}});
}

void frmTagihanHistory::DataHistory() {
  QApplication::setOverrideCursor(Qt::BusyCursor);
  QString error;
  // QString::toInt returns 0 for text that is not a number, so a malformed id queries bill 0.
  const auto rows = Bills::payments(KoneksiUtama(), txtID->text().toInt(), &error);
  QApplication::restoreOverrideCursor();
  // If the query fails, the list is still replaced with no rows and the total is written as zero,
  // so no rows from an earlier load remain.
  std::vector<QStringList> cells;
  Money total;
  if (rows) {
    for (const Bills::BillPaymentRow& p : *rows) {
      cells.push_back({QString(), p.kuitansi, p.tanggal, p.rekSumber, p.rekTujuan, Fmt::angka(p.nominal), p.uraian,
                       p.regDate, p.regAlias});
      // Each amount enters the total as roundedRupiah gives it, and the total is formatted the
      // same way as the column.
      total += Money::fromRupiah(p.nominal.roundedRupiah());
    }
  }
  ListView1->setRows(std::move(cells));
  txtJumlah->setText(Fmt::angka(total));
  // The error box appears only after the list and the total have been reset.
  if (!rows) Messages::dbError(error, this);
}

void frmTagihanHistory::batal() {
  // An empty list is reported before the selection is read, so cell() is never asked for a missing
  // row.
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  const int row = ListView1->currentRow();
  // With no current row, the receipt is empty and the clerk is asked to pick a row.
  const QString kuitansi = row < 0 ? QString() : ListView1->cell(row, 1);
  if (kuitansi.isEmpty()) {
    Messages::plain(QStringLiteral("Pilih Data!"), this);
    return;
  }
  // Declining the question returns before anything is sent.
  if (!Messages::question(QStringLiteral("Apakah yakin akan membatalkan data ini?"), MsgButtons::YesNo, this,
                          windowTitle()))
    return;
  // The cancellation carries an entry of its receipt: pressed again after its answer was lost, it
  // finds the first one instead of "not found".
  const ServiceOutcome o = Bills::cancelPayment(KoneksiUtama(), kuitansi, &entry_);
  // On a server error the list is left as loaded; nothing is reloaded.
  if (o.kind == ServiceOutcome::ServerError) {
    Messages::dbError(o.message, this);
    return;
  }
  if (o.kind == ServiceOutcome::NotKnown) {
    showOutcome(o, this);  // the program's words; the list stays as it is
    return;
  }
  // Any other refusal is shown as a warning and the list is reloaded, since the payment it names
  // may have changed.
  if (!o.ok()) {
    Messages::warning(o.message, this);
    DataHistory();
    return;
  }
  // earlier marks a cancellation that was already made by a previous press; its text replaces the
  // usual deletion message.
  if (o.earlier)
    Messages::information(standsEarlierText(o.message), this);
  else
    PesanHapus(this);
  DataHistory();  // the register reloads on the announcement of the cancellation
}

// An empty list is refused, so there is never an export without rows.
void frmTagihanHistory::exportList() {
  if (ListView1->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), this);
    return;
  }
  pb1->show();
  ExportToXL(ListView1, pb1, lblJudul->text());
  pb1->hide();
}
