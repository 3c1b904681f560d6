/*
 * Lists the savings legs of a date range on the shared LegBrowseWindow and adds two buttons that
 * act on the chosen row. fillLegs reloads the list and the validated totals, while the row is kept
 * by its Trans ID. Columns 12, 13 and 14 of a row give the account, the class and the holder's
 * name for the statement and the fee information.
 */
#include "transactions/frmTabTransBrowse.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Format.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "ledger/TransStatus.h"
#include "transactions/FormBits.h"
#include "transactions/TransLists.h"

frmTabTransBrowse::frmTabTransBrowse(QWidget* parent)
    : LegBrowseWindow(parent, QStringLiteral("frmTabTransBrowse"), QStringLiteral("BROWSE TRANSAKSI SIMPANAN"),
                      QStringLiteral("Form ini untuk melihat transaksi simpanan"), QStringLiteral("0"),
                      TransStatus::kTidakDapat) {
  cmdMutasi = themedButton("cmdMutasi", QStringLiteral("Mutasi"));
  cmdInfo = themedButton("cmdInfo", QStringLiteral("   SPP Makan"));
  addButtons({cmdInfo, cmdMutasi});
  connect(cmdMutasi, &QPushButton::clicked, this, [this] { Mutasi(); });
  connect(cmdInfo, &QPushButton::clicked, this, [this] { Info(); });
  TabelTrans();
}

void frmTabTransBrowse::TabelTrans() { ListView1->setColumns(FormBits::transColumns()); }

void frmTabTransBrowse::fillLegs() {
  // the clerk's row stays chosen across a reload (by its Trans ID); the first row otherwise
  const QString kept = ListView1->currentRow() >= 0 ? ListView1->cell(ListView1->currentRow(), 1) : QString();
  Result<TransLists::List> rows = TransLists::browse(KoneksiUtama(), dtAwal->date(), dtAkhir->date());
  TransLists::List list = rows ? std::move(*rows) : TransLists::List{};  // a failed read shows no rows
  // The totals are taken before the list is moved into the view.
  const qint64 masuk = list.masukValidasi, keluar = list.keluarValidasi;
  // a cancelled row is red up to its "Norek"; "Kelas" and "a/n" keep the list's colour
  FormBits::fillTransList(ListView1, std::move(list), 12);
  if (!kept.isEmpty()) ListView1->selectByKey(1, kept);
  lblJumlahData->setText(QStringLiteral("Jumlah : ") + QString::number(ListView1->rowCount()));
  txtJumlahMasuk->setText(Fmt::angka(masuk));
  txtJumlahKeluar->setText(Fmt::angka(keluar));
  // The error is shown only after the empty list and zero totals are in place.
  if (!rows) Messages::dbError(rows.error(), this);
}

Result<Rows> frmTabTransBrowse::journal(const QString& transId) { return TransLists::journal(KoneksiUtama(), transId); }

void frmTabTransBrowse::Mutasi() {
  // emptyList gives the warning itself when there are no rows.
  if (emptyList()) return;
  const int row = chosenRow();
  // the statement of the row's account and its holder
  ScreenRegistry::instance().openOrTell(
      QStringLiteral("frmTabMutasi"), this,
      ScreenArgs::with(AccountArg{ListView1->cell(row, 12), ListView1->cell(row, 14), {}, {}}));
}

void frmTabTransBrowse::Info() {
  if (emptyList()) return;
  const int row = chosenRow();
  // Without a class there is nothing to look fees up by, so the fee information is not opened.
  if (ListView1->cell(row, 13).isEmpty()) {
    Messages::warning(QStringLiteral("Kelas tidak ditemukan"), this);
    return;
  }
  FormBits::openFeeInfo(this, ListView1->cell(row, 12), ListView1->cell(row, 14), ListView1->cell(row, 13));
}
