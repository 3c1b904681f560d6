#include "fees/Register.h"

#include "core/main/ScreenForms.h"
#include "core/main/ScreenRegistry.h"
#include "fees/FeeScreens.h"
#include "fees/frmSppAuto.h"
#include "fees/frmSppLajur.h"
#include "fees/frmSppRekap.h"
#include "fees/frmTabInfoSpp.h"
#include "fees/frmTabInfoSppEdit.h"
#include "fees/frmTabInfoSppHistory.h"

void registerFeeScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  // The fee information of one account: the opener hands the row {"", account, name, class} (or
  // sets the properties RekeningNo, RekeningNama and RekeningKelas on a dialog from createModal).
  r.addModal(QStringLiteral("frmTabInfoSpp"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               auto* d = new frmTabInfoSpp(p);
               const FeeAccount a = FeeScreens::accountFromRow(row);
               d->RekeningNo = a.rekening;
               d->RekeningNama = a.nama;
               d->RekeningKelas = a.kelas;
               return d;
             }));
  r.addModal(QStringLiteral("frmTabInfoSppHistory"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               auto* d = new frmTabInfoSppHistory(p);
               const FeeAccount a = FeeScreens::accountFromRow(row);
               d->RekeningNo = a.rekening;
               d->RekeningNama = a.nama;
               d->RekeningKelas = a.kelas;
               return d;
             }));
  // The correction of one fee payment: the row {"", debit leg's id}.
  r.addModal(QStringLiteral("frmTabInfoSppEdit"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               auto* d = new frmTabInfoSppEdit(p);
               d->TransID = row.value(1);
               return d;
             }));
  // "mn032107"
  ScreenForms::addModal<frmSppAuto>(QStringLiteral("frmSppAuto"));
  // "mn031212"
  ScreenForms::addModal<frmSppRekap>(QStringLiteral("frmSppRekap"));
  // No menu key reaches the twelve-period report; it opens through the registry only.
  ScreenForms::addModal<frmSppLajur>(QStringLiteral("frmSppLajur"));
}
