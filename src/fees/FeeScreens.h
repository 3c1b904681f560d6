#pragma once
// What the fee screens hand each other: the student account a screen is opened for, as the
// AccountArg every screen of the program is handed an account with.

#include <QDate>
#include <QString>

#include "core/main/ScreenArgs.h"

class ListView;
class QProgressBar;
class QWidget;

using FeeAccount = AccountArg;  // rekening (with its dots), nama, kelas

namespace FeeScreens {

// The fee information of an account (frmTabInfoSpp), modal.
void openInfo(QWidget* parent, const FeeAccount& a);
// The account statement (frmTabMutasi) of an account from a start date to today, modal.
void openStatement(QWidget* parent, const QString& rekening, const QString& nama, const QDate& awal);

// The buttons of a fee list whose rows carry the name, class and account in cells 2, 3 and 4
// (the period recap and the twelve-period report). Each warns "Tidak ada data!" on an empty
// list, and takes the chosen row, else the first.
// "     Info Bayar": the fee information of the row's account.
void infoBayar(ListView* list, QWidget* parent);
// "   Mutasi Tab.": the row's account statement from the migration date.
void mutasiTab(ListView* list, QWidget* parent);
// "Export": the list to a workbook titled `title`, the progress bar shown meanwhile.
void exportList(ListView* list, QProgressBar* pb, const QString& title, QWidget* parent);

}  // namespace FeeScreens
