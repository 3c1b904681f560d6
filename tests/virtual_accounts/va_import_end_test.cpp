// "Insert "'s end text counts every row of the workbook that was not posted now, with its reason,
// whether it was so when the workbook was read or only under the lock; with nothing left to post
// it gives those counts and asks nothing.
#include <QDateTime>

#include "VaFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "virtual_accounts/frmTabImportVA.h"

using namespace VaFixture;

namespace {

int count(const QString& sql, const QVariantList& p = {}) { return TestDb::count(sql, p); }

}  // namespace

// A workbook of 60 rows: 47 new payments to Ahmad and Budi, 8 the bank connector had already
// posted, 5 to numbers no account carries.
TEST_F(VaTest, TheEndTextCountsEveryRowNotPostedAndAReadOfTheSameWorkbookAsksNothing) {
  session().xVaPenampungan = kHolding;
  session().xVaBiayaAdmin = QStringLiteral("2500");
  const QDateTime first(QDate::currentDate(), QTime(8, 0, 0));
  std::vector<Payment> book;
  QStringList unknown;
  int connector = 0;
  for (int i = 0; i < 60; ++i) {
    const QDateTime when = first.addSecs(i);
    const double amount = 50000 + i;
    if (i % 12 == 5) {  // 5 rows
      const QString va = QStringLiteral("88089999999999%1").arg(i, 2, 10, QLatin1Char('0'));
      unknown << va;
      book.push_back(pay(va, QStringLiteral("TIDAK DIKENAL"), when, amount));
      continue;
    }
    const QString va = i % 2 ? kVaB : kVaA;
    book.push_back(pay(va, QStringLiteral("SANTRI"), when, amount));
    if (i % 7 == 3 && connector < 8) {  // posted by the connector: its callback
      ++connector;
      TestDb::exec(
          "INSERT INTO va_callback (callback_va, callback_nama, callback_tanggal, callback_time, callback_trxid, "
          "callback_ammount, callback_transid, callback_status) VALUES (?, 'SANTRI', ?, ?, ?, ?, '', 1)",
          {va, when.date(), when, QStringLiteral("TRX%1").arg(i), amount});
    }
  }
  ASSERT_EQ(unknown.size(), 5);
  ASSERT_EQ(connector, 8);
  importRows(dir_, book);
  const QString path = dir_.filePath(QStringLiteral("bayar1.xlsx"));
  const QString unknownLine =
      QStringLiteral("\n5 pembayaran dengan nomor VA yang tidak terdaftar pada rekening mana pun: ") +
      unknown.join(QStringLiteral(", "));

  MessageScript msgs;
  {
    frmTabImportVA w;
    ASSERT_TRUE(w.readFile(path));
    ASSERT_EQ(w.ListView1->rowCount(), 60);
    w.Insert();
    EXPECT_EQ(msgs.texts(), (QStringList{QStringLiteral("Terdapat 47 rekening yang akan di validasi,\r\n"
                                                        "Yakin akan melanjutkan validasi VA ini ke rekening tabungan?"),
                                         QStringLiteral("Transaksi selesai: 47 pembayaran terposting, 13 ditolak.\n"
                                                        "8 pembayaran milik konektor bank (CALLBACK).") +
                                             unknownLine}));
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '13'"), 47);

  // The same workbook read again: nothing is left to post; no question, the counts instead.
  msgs.clear();
  frmTabImportVA w;
  ASSERT_TRUE(w.readFile(path));
  w.Insert();
  EXPECT_EQ(msgs.texts(), QStringList{VaImport::kTidakAdaYangDiposting +
                                      QStringLiteral("\n47 pembayaran sudah terposting sebelumnya.\n"
                                                     "8 pembayaran milik konektor bank (CALLBACK).") +
                                      unknownLine});
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '13'"), 47);
  expectBalancesMatchLegs();
}

// A workbook imported a second time with one payment more and a number no account carries: the
// payments the first import posted stand, so the headline refuses only the unknown number and
// counts the rest as posted before.
TEST_F(VaTest, AWorkbookImportedAgainRefusesNoneOfWhatTheFirstImportPosted) {
  session().xVaPenampungan = kHolding;
  session().xVaBiayaAdmin = QStringLiteral("2500");
  const QDateTime when(QDate::currentDate(), QTime(9, 0, 0));
  const std::vector<Payment> first{pay(kVaA, QStringLiteral("AHMAD"), when, 80000),
                                   pay(kVaB, QStringLiteral("BUDI"), when, 90000)};
  const QString unknownVa = QStringLiteral("8808999999999999");
  std::vector<Payment> again = first;
  again.push_back(pay(kVaA, QStringLiteral("AHMAD"), when.addSecs(60), 20000));
  again.push_back(pay(unknownVa, QStringLiteral("X"), when, 10000));
  importRows(dir_, first);
  importRows(dir_, again);
  MessageScript msgs;
  {
    frmTabImportVA w;
    ASSERT_TRUE(w.readFile(dir_.filePath(QStringLiteral("bayar1.xlsx"))));
    w.Insert();
    ASSERT_EQ(msgs.last(), QStringLiteral("Transaksi sukses!\n2 pembayaran terposting."));
  }
  msgs.clear();
  frmTabImportVA w;
  ASSERT_TRUE(w.readFile(dir_.filePath(QStringLiteral("bayar2.xlsx"))));
  w.Insert();
  EXPECT_EQ(msgs.last(), QStringLiteral("Transaksi selesai: 1 pembayaran terposting, 1 ditolak.\n"
                                        "2 pembayaran sudah terposting sebelumnya.\n"
                                        "1 pembayaran dengan nomor VA yang tidak terdaftar pada rekening mana pun: ") +
                             unknownVa);
  EXPECT_EQ(count("SELECT COUNT(*) FROM data_tabungan_trans WHERE trans_kode = '13'"), 3);
  expectBalancesMatchLegs();
}
