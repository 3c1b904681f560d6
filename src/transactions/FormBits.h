#pragma once
// Small pieces the transaction screens share: the account's rows, the fee information dialog and
// the columns of the transaction lists.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/ui/ListView.h"
#include "transactions/TransLists.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace FormBits {

// The account's rows at the top of a posting form: office, account number with its picker,
// customer and alternative number, holder and class, address, product; from row r on.
struct AccountRows {
  QLineEdit* kdKantor;
  QComboBox* kantor;
  QLineEdit* noRekening;
  QWidget* cari;
  QLineEdit* nasabahId;
  QLineEdit* rekAlternatif;
  QLineEdit* namaLengkap;
  QLineEdit* kelas;
  QLineEdit* alamat;
  QLineEdit* produk;
};
void addAccountRows(QWidget* form, QGridLayout* g, int& r, const AccountRows& a);
// Writes the account picked (an account picker's row) into the account's rows, one box after
// the other (each box's change handling runs before the next is written): customer, account,
// alternative number, holder, address, product, class.
void takePickedAccount(const AccountRows& a, const QStringList& row);

// The fee information dialog of one account (frmTabInfoSpp); a screen not built says so.
void openFeeInfo(QWidget* parent, const QString& rekening, const QString& nama, const QString& kelas);

// The columns of the transaction browser's list (the counter top-up's day list hides some).
QList<ListColumn> transColumns();
// Fills a transaction list from loaded rows: the rows, cancelled ones in red (columns up to
// lastRedColumn; -1 the whole row) with their status bold, the first one current.
void fillTransList(ListView* list, TransLists::List&& rows, int lastRedColumn = -1);

}  // namespace FormBits
