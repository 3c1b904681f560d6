/*
 * Lists the legs that the VA import posted over the date range chosen in the base window, with
 * their validated totals. LegBrowseWindow supplies the list, the date boxes and the total boxes.
 * This subclass sets the columns, fills the list in fillLegs through VaTransList::load, and
 * answers the journal lookup of one Trans ID through VaTransList::journal.
 */
#include "virtual_accounts/frmTabTransBrowseVA.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "ledger/TransStatus.h"
#include "virtual_accounts/VaImport.h"
#include "virtual_accounts/VaTransList.h"

frmTabTransBrowseVA::frmTabTransBrowseVA(QWidget* parent)
    : LegBrowseWindow(parent, QStringLiteral("frmTabTransBrowseVA"), QStringLiteral("BROWSE TRANSAKSI VA"),
                      QStringLiteral("Form ini untuk melihat transaksi VA"), QString(),
                      QStringLiteral("Data tidak dapat dibatalkan!")) {
  VaImport::voidPlacementsOnCancel();  // a cancelled deposit takes its placement with it
  TabelTrans();
}

void frmTabTransBrowseVA::TabelTrans() {
  // Thirteen columns. Trans ID at index 1 is the key kept across reloads, and Status at index 9 is
  // checked for cancelled rows.
  ListView1->setColumns({{QString(), 1, Qt::AlignLeft},
                         {QStringLiteral("Trans ID"), 2000, Qt::AlignCenter},
                         {QStringLiteral("Tanggal"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Kode"), 600, Qt::AlignCenter},
                         {QStringLiteral("Bukti"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Uraian"), 5000, Qt::AlignLeft},
                         {QStringLiteral("Masuk"), 1100, Qt::AlignRight},
                         {QStringLiteral("Keluar"), 1100, Qt::AlignRight},
                         {QStringLiteral("Uraian"), 0, Qt::AlignLeft},
                         {QStringLiteral("Status"), 1200, Qt::AlignCenter},
                         {QStringLiteral("Reg. time"), 1700, Qt::AlignLeft},
                         {QStringLiteral("User"), 1500, Qt::AlignLeft},
                         {QStringLiteral("Norek"), 1500, Qt::AlignLeft}});
}

// On a failed load the list and all totals are zeroed before the error is shown, so no figures
// from an earlier range stay on screen.
void frmTabTransBrowseVA::fillLegs() {
  // the clerk's row stays chosen across a reload (by its Trans ID)
  const QString kept = ListView1->currentRow() >= 0 ? ListView1->cell(ListView1->currentRow(), 1) : QString();
  Result<VaTransList::List> l = VaTransList::load(KoneksiUtama(), dtAwal->date(), dtAkhir->date());
  if (!l) {
    ListView1->clear();
    lblJumlahData->setText(QStringLiteral("Jumlah : 0"));
    txtJumlahMasuk->setText(QStringLiteral("0"));
    txtJumlahKeluar->setText(QStringLiteral("0"));
    Messages::dbError(l.error(), this);
    return;
  }
  // Rows are handed over as a count plus a row source, not as built cells.
  ListView1->setLazyRows(l->rows.count, std::move(l->rows.row));
  // a cancelled row: red, its status bold
  const QColor red(255, 0, 0);
  auto mark = [&](int r) {
    ListView1->setRowColors(r, red);
    ListView1->setCellBold(r, 9);
  };
  // While the list is sorted, the loaded deleted indices no longer match row positions, so each
  // row's status cell is tested instead. Unsorted, the indices from the load are used directly.
  if (ListView1->sortColumn() >= 0) {
    for (int r = 0; r < ListView1->rowCount(); ++r)
      if (ListView1->cell(r, 9) == TransStatus::kDelete) mark(r);
  } else {
    for (int r : l->deleted) mark(r);
  }
  // Row 0 is made current first; selectByKey then moves the selection to the kept Trans ID.
  if (ListView1->rowCount() > 0) ListView1->setCurrentRow(0);
  if (!kept.isEmpty()) ListView1->selectByKey(1, kept);
  lblJumlahData->setText(QStringLiteral("Jumlah : ") + QString::number(ListView1->rowCount()));
  // The totals are the load's validated sums, not a sum over the rows shown.
  txtJumlahMasuk->setText(Fmt::angka(l->masukValidasi));
  txtJumlahKeluar->setText(Fmt::angka(l->keluarValidasi));
}

Result<Rows> frmTabTransBrowseVA::journal(const QString& transId) {
  return VaTransList::journal(KoneksiUtama(), transId);
}
