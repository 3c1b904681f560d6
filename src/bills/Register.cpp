#include "bills/Register.h"

#include "bills/frmTabTagihan.h"
#include "bills/frmTabTagihanTambah.h"
#include "bills/frmTabTagihanTrans.h"
#include "bills/frmTagihan.h"
#include "bills/frmTagihanBayar.h"
#include "bills/frmTagihanDaftar.h"
#include "bills/frmTagihanHistory.h"
#include "bills/frmTagihanTrans.h"
#include "core/main/ScreenRegistry.h"

void registerBillScreens() {
  ScreenRegistry& r = ScreenRegistry::instance();
  r.addModal(QStringLiteral("frmTagihan"),
             ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTagihan(p); }));
  // The payment of the register's loaded bill, handed over as a BillToPay.
  r.addModal(QStringLiteral("frmTagihanBayar"),
             ScreenRegistry::Factory([](QWidget* p, const ScreenArgs& a) -> QDialog* {
               const BillToPay* b = std::any_cast<BillToPay>(&a.value);
               return b ? new frmTagihanBayar(*b, p) : nullptr;
             }));
  // The payments of a loaded register bill: the row {"", id}.
  r.addModal(QStringLiteral("frmTagihanHistory"),
             ScreenRegistry::RowModalFactory([](QWidget* p, const QString&, const QStringList& row) -> QDialog* {
               return new frmTagihanHistory(row.value(1), p);
             }));
  r.addModal(
      QStringLiteral("frmTagihanTrans"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTagihanTrans(p); }));
  r.addModal(
      QStringLiteral("frmTagihanDaftar"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTagihanDaftar(p); }));
  // The bills of one account, from the account editor and the additional-bill desk.
  r.addModal(QStringLiteral("frmTabTagihan"), ScreenRegistry::Factory([](QWidget* p, const ScreenArgs& a) -> QDialog* {
               const AccountArg* acc = std::any_cast<AccountArg>(&a.value);
               return acc ? new frmTabTagihan(*acc, p) : nullptr;
             }));
  // No menu reaches the additional-bill desk (nor, through it, the entry): registered for tests.
  r.addModal(
      QStringLiteral("frmTabTagihanTrans"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTabTagihanTrans(p); }));
  r.addModal(
      QStringLiteral("frmTabTagihanTambah"),
      ScreenRegistry::ModalFactory([](QWidget* p, const QString&) -> QDialog* { return new frmTabTagihanTambah(p); }));
}
