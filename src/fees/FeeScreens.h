#pragma once
// What the fee screens hand each other: the student account a screen is opened for.

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

struct FeeAccount {
  QString rekening;  // the savings account number, with its dots
  QString nama;      // the holder's name
  QString kelas;     // the holder's class
};

namespace FeeScreens {

// The fee information of an account (frmTabInfoSpp), modal. Other subsystems open it through the
// screen registry with the row {"", account, name, class}.
void openInfo(QWidget* parent, const FeeAccount& a);
// The account statement (frmTabMutasi) of an account from a start date to today, modal.
void openStatement(QWidget* parent, const QString& rekening, const QString& nama, const QDate& awal);
// The row the registry hands to an opened screen for an account.
QStringList accountRow(const FeeAccount& a);
FeeAccount accountFromRow(const QStringList& row);

}  // namespace FeeScreens
