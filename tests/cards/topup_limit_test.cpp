// Spending limits: saved, replaced and removed; the key of the client's day.
#include <QComboBox>
#include <QProcess>
#include <QPushButton>

#include "CardFixture.h"
#include "cards/TopupLimitService.h"
#include "cards/frmTabTopupLimit.h"
#include "core/Clock.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

namespace {
// Both accounts are written as the rekening column of data_tabungan_topup; kA is the one whose
// limit gets replaced below.
const QString kA = QStringLiteral("01.101.00001");
const QString kB = QStringLiteral("01.101.00002");
// The where text is appended to the query as it stands and the values bind to its ? placeholders
// in order, so rows("1") counts every row of the table.
int rows(const QString& where, const QVariantList& p = {}) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_topup WHERE ") + where, p);
}
}  // namespace

using TopupLimit = CardTest;

// The key is the day as yyyyMMdd followed by a three-digit counter of that day's saves, so the
// first save on 14 July 2025 gives 20250714001.
TEST_F(TopupLimit, SaveReplacesTheAccountsRowsAndDrawsTheDaysNextKey) {
  const QDate day(2025, 7, 14);  // the client's clock, not the server's
  QString key;
  ASSERT_TRUE(
      TopupLimitService::save(KoneksiUtama(), kA, QStringLiteral("100.000"), QStringLiteral("admin"), day, &key).ok());
  // The amount is passed with a dot between thousands: "300.000" is checked below as 300000.00.
  EXPECT_EQ(key, QStringLiteral("20250714001"));
  ASSERT_TRUE(
      TopupLimitService::save(KoneksiUtama(), kB, QStringLiteral("300.000"), QStringLiteral("admin"), day, &key).ok());
  EXPECT_EQ(key, QStringLiteral("20250714002"));
  // The same amount again still replaces.
  ASSERT_TRUE(
      TopupLimitService::save(KoneksiUtama(), kA, QStringLiteral("100.000"), QStringLiteral("kasir"), day, &key).ok());
  // The counter also counts the row this save replaces, so it gives 003, not 002.
  EXPECT_EQ(key, QStringLiteral("20250714003"));
  // Replacing keeps the old row with status 9 beside the new active row of status 1.
  EXPECT_EQ(rows(QStringLiteral("topup_rekening = ? AND topup_status = 1"), {kA}), 1);
  EXPECT_EQ(rows(QStringLiteral("topup_rekening = ? AND topup_status = 9"), {kA}), 1);
  EXPECT_EQ(rows(QStringLiteral("topup_rekening = ? AND topup_status = 1"), {kB}), 1);
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT topup_nilai FROM data_tabungan_topup WHERE topup_kode = '20250714002'"))
          .toString(),
      QStringLiteral("300000.00"));
  // The new row carries the clerk passed to this save, not the one of the replaced row.
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT topup_reg_alias FROM data_tabungan_topup WHERE topup_kode = ?"), {key})
          .toString(),
      QStringLiteral("kasir"));
  // Another day starts again at 001.
  ASSERT_TRUE(TopupLimitService::save(KoneksiUtama(), kB, QStringLiteral("200.000"), QStringLiteral("admin"),
                                      day.addDays(1), &key)
                  .ok());
  EXPECT_EQ(key, QStringLiteral("20250715001"));

  // The rows come back newest key first: 20250715001, 20250714003, 20250714002, then 20250714001.
  // The last is the replaced row of status 9, shown as DELETE.
  const Result<std::vector<TopupRow>> read = TopupLimitService::list(KoneksiUtama());
  ASSERT_TRUE(read) << read.error().toStdString();
  const std::vector<TopupRow>& list = *read;
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].kode, QStringLiteral("20250715001"));
  EXPECT_EQ(list[1].kode, QStringLiteral("20250714003"));
  EXPECT_EQ(list[1].statusText, QStringLiteral("AKTIF"));
  EXPECT_EQ(list[3].statusText, QStringLiteral("DELETE"));
}

// With 999 already used on the day, the next counter is 1000 and the key grows to twelve
// characters.
TEST_F(TopupLimit, PastTheThousandthSaveOfADayTheKeyWidensInsteadOfRepeating) {
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_topup (topup_kode, topup_rekening, topup_nilai, topup_status) "
                     "VALUES ('20250714999', '01.101.00002', 100000, 1)"));
  QString key;
  ASSERT_TRUE(TopupLimitService::save(KoneksiUtama(), kA, QStringLiteral("200.000"), QStringLiteral("admin"),
                                      QDate(2025, 7, 14), &key)
                  .ok());
  EXPECT_EQ(key, QStringLiteral("202507141000"));
}

TEST_F(TopupLimit, RefusesWithoutAnAmountAndWritesNothing) {
  // Empty, non-numeric, negative and zero amounts are each refused, and focus goes back to the
  // amount box.
  for (const char* item : {"", "abc", "-100.000", "0"}) {
    SCOPED_TRACE(item);
    const ServiceOutcome r = TopupLimitService::save(KoneksiUtama(), kA, QString::fromLatin1(item),
                                                     QStringLiteral("admin"), QDate(2025, 1, 1));
    EXPECT_EQ(r.kind, ServiceOutcome::Refused);
    EXPECT_EQ(r.message, QStringLiteral("Pilih jenis topup!"));
    EXPECT_EQ(r.focus, QStringLiteral("cboTopup"));
  }
  // No row of any status exists after the four refusals.
  EXPECT_EQ(rows(QStringLiteral("1")), 0);
}

TEST_F(TopupLimit, ScreenSavesKeepsTheChoiceAndDeletesTheSelectedRow) {
  // The screen takes its day from Clock, so the key below starts with 20250309.
  Clock::setNow(QDateTime(QDate(2025, 3, 9), QTime(9, 0)));
  MessageScript msg;
  frmTabTopupLimit f;
  f.NoRekening = kA;
  f.cmdSimpan->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Pilih jenis topup!"));
  // The combo's chosen text, 200.000, stays selected after the save and fills the amount column of
  // the list.
  f.cboTopup->setCurrentIndex(2);
  f.cmdSimpan->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Data telah disimpan"));
  EXPECT_EQ(f.cboTopup->currentText(), QStringLiteral("200.000"));
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, 1), QStringLiteral("20250309001"));
  EXPECT_EQ(f.ListView1->cell(0, 4), QStringLiteral("200.000"));
  EXPECT_EQ(f.ListView1->cell(0, 8), QStringLiteral("AKTIF"));

  f.ListView1->setCurrentRow(0);
  f.cmdHapus->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Data telah dihapus!"));
  EXPECT_EQ(msg.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(f.ListView1->rowCount(), 0);
  // Once the list is empty, a second delete has no row to act on and only reports so.
  f.cmdHapus->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Tidak ada data!"));

  // A row another window deleted meanwhile.
  EXPECT_EQ(TopupLimitService::remove(KoneksiUtama(), QStringLiteral("20250309001")).kind, ServiceOutcome::NotFound);
}
