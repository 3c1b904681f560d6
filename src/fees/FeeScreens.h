#pragma once
// What the fee screens hand each other: the student account a screen is opened for, as the
// AccountArg every screen of the program is handed an account with.

#include <QDate>
#include <QString>

#include "core/main/ScreenArgs.h"

class QWidget;

using FeeAccount = AccountArg;  // rekening (with its dots), nama, kelas

namespace FeeScreens {

// The fee information of an account (frmTabInfoSpp), modal.
void openInfo(QWidget* parent, const FeeAccount& a);
// The account statement (frmTabMutasi) of an account from a start date to today, modal.
void openStatement(QWidget* parent, const QString& rekening, const QString& nama, const QDate& awal);

}  // namespace FeeScreens
