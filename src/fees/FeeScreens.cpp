/*
 * Shared actions of the fee screens. One part opens an account's fee information or statement
 * through the screen registry by form name. The other part is the Info Bayar, Mutasi Tab. and
 * Export buttons of lists whose cells 2, 3 and 4 hold name, class and account. Each button
 * resolves its row through chosenRow, which warns and stops on an empty list.
 */
#include "fees/FeeScreens.h"

#include <QPointer>
#include <QProgressBar>

#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/ListView.h"
#include "core/ui/Messages.h"
#include "fees/FeeReports.h"

namespace FeeScreens {

void openInfo(QWidget* parent, const FeeAccount& a) {
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabInfoSpp"), parent, ScreenArgs::with(a));
}

void openStatement(QWidget* parent, const QString& rekening, const QString& nama, const QDate& awal) {
  // the statement lists nothing until its own Preview; it runs from the given date to today
  ScreenRegistry::instance().openOrTell(QStringLiteral("frmTabMutasi"), parent,
                                        ScreenArgs::with(AccountArg{rekening, nama, {}, awal, {}}));
}

namespace {
// The chosen row of a list, else the first; -1 (with the warning shown) when it is empty.
int chosenRow(ListView* list, QWidget* parent) {
  if (list->rowCount() == 0) {
    Messages::warning(QStringLiteral("Tidak ada data!"), parent);
    return -1;
  }
  return list->currentRow() < 0 ? 0 : list->currentRow();
}
}  // namespace

void infoBayar(ListView* list, QWidget* parent) {
  const int row = chosenRow(list, parent);
  if (row < 0) return;
  // The FeeAccount takes the account from cell 4, the name from cell 2 and the class from cell 3.
  openInfo(parent, {list->cell(row, 4), list->cell(row, 2), list->cell(row, 3)});
}

void mutasiTab(ListView* list, QWidget* parent) {
  const int row = chosenRow(list, parent);
  if (row < 0) return;
  const QString rekening = list->cell(row, 4);
  QString nama;
  // The holder's name is read from the server, not from the list's cell; on a server error no
  // statement opens.
  const ServiceOutcome o = FeeReports::holderName(KoneksiUtama(), rekening, &nama);
  if (!o.ok()) {
    Messages::dbError(o.message, parent);
    return;
  }
  openStatement(parent, rekening, nama,
                QDate::fromString(session().xTanggalMigrasi.trimmed(), QStringLiteral("yyyy-MM-dd")));
}

void exportList(ListView* list, QProgressBar* pb, const QString& title, QWidget* parent) {
  if (chosenRow(list, parent) < 0) return;
  QPointer<QWidget> self(parent);
  pb->show();
  ExportToXL(list, pb, title);
  // The bar is touched only if the window still exists once the export returns.
  if (self) pb->hide();
}

}  // namespace FeeScreens
