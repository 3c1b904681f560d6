/*
 * Gives the transaction screens their shared pieces. One helper lays the account block onto a
 * grid, and one copies a picked account into those boxes. Another opens the fee information screen
 * through the screen registry. The last two define the transaction list's columns and fill it. The
 * layout helper advances the caller's row counter, so anything the caller adds afterwards
 * continues below the block.
 */
#include "transactions/FormBits.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/DialogLook.h"

namespace FormBits {

void addAccountRows(QWidget* form, QGridLayout* g, int& r, const AccountRows& a) {
  // Each label is created with the form as parent and its own object name.
  auto lbl = [form](const char* n, const QString& t) { return DialogLook::label(form, n, t); };
  g->addWidget(lbl("lblKantor", QStringLiteral("Kode Kantor")), r, 0);
  g->addWidget(a.kdKantor, r, 1);
  // Each grid row ends with a post-increment of r. Starting from r = 0, the block fills rows 0 to
  // 4 and leaves r at 5 for the caller.
  g->addWidget(a.kantor, r++, 2, 1, 3);
  g->addWidget(lbl("lblNoRekening", QStringLiteral("No. Rekening")), r, 0);
  g->addWidget(a.noRekening, r, 1);
  g->addWidget(a.cari, r, 2);
  g->addWidget(a.nasabahId, r, 3);
  g->addWidget(a.rekAlternatif, r++, 4);
  g->addWidget(lbl("lblNama", QStringLiteral("Nama Lengkap")), r, 0);
  g->addWidget(a.namaLengkap, r, 1, 1, 3);
  g->addWidget(a.kelas, r++, 4);
  g->addWidget(lbl("lblAlamat", QStringLiteral("Alamat")), r, 0);
  g->addWidget(a.alamat, r++, 1, 1, 4);
  g->addWidget(lbl("lblProduk", QStringLiteral("Produk Simpanan")), r, 0);
  g->addWidget(a.produk, r++, 1, 1, 4);
}

// QStringList::value returns an empty string for a missing index, so a short row clears the
// remaining boxes rather than failing.
void takePickedAccount(const AccountRows& a, const QStringList& row) {
  using namespace PickedAccount;
  a.nasabahId->setText(row.value(NasabahID));
  a.noRekening->setText(row.value(Rekening));
  a.rekAlternatif->setText(row.value(Alternatif));
  a.namaLengkap->setText(row.value(Nama));
  a.alamat->setText(row.value(Alamat));
  a.produk->setText(row.value(Produk));
  a.kelas->setText(row.value(Kelas));
}

void openFeeInfo(QWidget* parent, const QString& rekening, const QString& nama, const QString& kelas) {
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabInfoSpp"), parent,
                                        ScreenArgs::with(AccountArg{rekening, nama, kelas, {}}));
}

QList<ListColumn> transColumns() {
  // Column 0 has width 1 and the second Uraian column width 0, so both are present but not shown.
  // Index 9 is Status, which fillTransList reads by position.
  return {{QStringLiteral("0"), 1, Qt::AlignLeft},
          {QStringLiteral("Trans ID"), 1800, Qt::AlignCenter},
          {QStringLiteral("Tanggal"), 1200, Qt::AlignCenter},
          {QStringLiteral("Kode"), 600, Qt::AlignCenter},
          {QStringLiteral("Bukti"), 1500, Qt::AlignLeft},
          {QStringLiteral("Uraian"), 5000, Qt::AlignLeft},
          {QStringLiteral("Masuk"), 1000, Qt::AlignRight},
          {QStringLiteral("Keluar"), 1000, Qt::AlignRight},
          {QStringLiteral("Uraian"), 0, Qt::AlignLeft},
          {QStringLiteral("Status"), 1000, Qt::AlignCenter},
          {QStringLiteral("Reg. time"), 1700, Qt::AlignLeft},
          {QStringLiteral("User"), 1500, Qt::AlignLeft},
          {QStringLiteral("Norek"), 1300, Qt::AlignLeft},
          {QStringLiteral("Kelas"), 800, Qt::AlignCenter},
          {QStringLiteral("a/n"), 2000, Qt::AlignLeft}};
}

void fillTransList(ListView* list, TransLists::List&& rows, int lastRedColumn) {
  // The rows are moved into the list, so the caller's rows.rows is left moved-from.
  list->setLazyRows(rows.rows.count, std::move(rows.rows.row));
  const QColor red(255, 0, 0);
  auto mark = [&](int r) {  // a cancelled row: red, its status bold
    list->setRowColors(r, red, QColor(), lastRedColumn);
    list->setCellBold(r, 9);
  };
  // With a kept sort column the list order can differ from the loaded order, so the indices in
  // rows.deleted may not point at the right rows. Cancelled rows are therefore found by the text
  // "Delete" in column 9.
  if (list->sortColumn() >= 0) {
    // sorted again by the kept column: the rows are made already, find the cancelled ones
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->cell(r, 9) == QLatin1String("Delete")) mark(r);
  } else {
    for (int r : rows.deleted) mark(r);
  }
  // The first row becomes current only when the list is not empty.
  if (list->rowCount() > 0) list->setCurrentRow(0);
}

}  // namespace FormBits
