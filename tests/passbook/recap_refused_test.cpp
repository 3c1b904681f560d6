// The recapitulation report's daily kind (05) whose rows the server refuses (a work table full part
// way): one press of Cetak tells the clerk once, prints nothing and leaves no lines; once the rows
// fit, the same press prints them.

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QLineEdit>
#include <QTemporaryDir>

#include "PassbookFixture.h"
#include "core/Clock.h"
#include "core/db/DbRetry.h"
#include "core/db/Koneksi.h"
#include "core/report/Report.h"
#include "passbook/frmTabLapRekap.h"
#include "support/MessageScript.h"

using namespace PassbookFixture;

namespace {

const QString kA1 = QStringLiteral("01.101.00001");

// Printouts shown, read back as PDF text.
struct Shown {
  QTemporaryDir dir;
  QStringList pages;
  int count = 0;
  Shown() {
    Report::setHandler([this](const ReportDocument& doc, ReportOutput) {
      const QString path = dir.filePath(QString("r%1.pdf").arg(++count));
      EXPECT_TRUE(Report::savePdf(doc, path));
      pages = pdfPages(path);
      return true;
    });
  }
  ~Shown() { Report::clearHandler(); }
};

}  // namespace

class RecapRefused : public PassbookTest {};

TEST_F(RecapRefused, OnePressOfCetakGivesOneWordForRowsTheServerRefused) {
  // 300 days with a validated leg each: the daily recapitulation writes a line a day
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                              "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_uraian, trans_status, "
                              "trans_reg_alias, trans_reg_time) "
                              "SELECT CONCAT('RD', LPAD(seq, 6, '0')), '2020-01-01' + INTERVAL seq DAY, '01', '01', ?, "
                              "'', 1000, 'u', 1, 'kasir', '2020-01-01 08:00:00' FROM seq_1_to_300"),
               {kA1});
  Clock::setNow(QDateTime(QDate(2021, 1, 5), QTime(9, 0)));
  const QString mine = QStringLiteral("SELECT COUNT(*) FROM kerja_temp_tab_lap_bulanan WHERE sesi = ?");
  const qint64 id = KoneksiUtama().serverConnectionId();
  MessageScript msgs;
  Shown shown;
  frmTabLapRekap f;
  f.txtKdJenis->setText(QStringLiteral("05"));
  f.txtNorek->setText(kA1);
  f.dtAwal->setDate(QDate(2020, 1, 1));
  f.dtAkhir->setDate(QDate(2020, 12, 31));
  {
    const SmallWorkTable small(QStringLiteral("kerja_temp_tab_lap_bulanan"));
    f.Cetak();
    ASSERT_EQ(msgs.count(), 1) << "one press, one word: " << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(msgs.last().contains(workTableFullText())) << msgs.last().toStdString();
    EXPECT_EQ(shown.count, 0) << "a refused report was printed";
    EXPECT_EQ(TestDb::count(mine, {id}), 0);
  }
  // the table has its room again: the same press prints the year's 300 days
  msgs.clear();
  f.Cetak();
  EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
  ASSERT_EQ(shown.count, 1);
  EXPECT_EQ(lineWith(shown.pages.join("\f"), "Total"), "Total 300.000 0 300.000");
}
