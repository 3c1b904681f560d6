// The payment history's statement (joins) gives the rows and texts of the statement written with
// the server's lookup functions, over callbacks of every kind; the amounts as the bank reported them.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

#include "VaConnFixture.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"
#include "virtual_accounts/VaHistoryService.h"
#include "virtual_accounts/frmVATabungan.h"
#include "virtual_accounts/frmVaHistory.h"

using namespace VaConn;

namespace {

// The list's statement as the lookups give it.
const char* kReference =
    "SELECT *, GetVaRekening(callback_va) as Rekening, Trim(Replace(callback_nama, 'QZ ', '')) as Nama, "
    "IF(? <> '' AND LEFT(callback_va, 10) = ?, 'CAPEL', '') as JenisVA, GetVaPrefix(callback_prefix) as Prefix, "
    "GetVaTransPostingStatus(callback_transid) as PostingStatus, "
    "GetNasabahKelas(GetTabNasabahCif(GetVaRekening(callback_va))) as Kelas "
    "FROM va_callback WHERE callback_tanggal BETWEEN ? AND ? AND callback_status >= 0";

QStringList rows(const QString& sql, const QVariantList& params) {
  DbRecordSource rs;
  EXPECT_TRUE(rs.Open(sql, TestDb::admin(), params)) << rs.lastError().toStdString();
  QStringList out;
  for (; !rs.AtEnd(); rs.MoveNext()) {
    QStringList cells;
    for (const char* c : {"callback_id", "Rekening", "Nama", "JenisVA", "Prefix", "PostingStatus", "Kelas",
                          "callback_ammount", "callback_time"})
      cells << rs.text(QLatin1String(c));
    out << cells.join(QLatin1Char('|'));
  }
  out.sort();
  return out;
}

}  // namespace

TEST_F(VaConnTest, TheHistoryStatementGivesTheRowsOfTheLookups) {
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '9881000001100001' WHERE tab_rekening = ?"),
               {kA});
  // A closed account carrying the same number as an active one: the active one is meant.
  TestDb::exec(
      QStringLiteral("INSERT INTO data_tabungan_master (tab_rekening, tab_kantor, tab_nasabah, tab_status, "
                     "tab_va_bni) VALUES ('01.101.00000', '01', '01.1.00002', 9, '9881000000000003')"));
  TestDb::exec(QStringLiteral("INSERT INTO ref_va_prefix (prefix_kode, prefix_nama) VALUES ('777', 'YAYASAN LAIN')"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status) VALUES ('VC13T1', '2025-03-10', '13', '01', '01.101.00001', 1, 1), "
      "('VC13T2', '2025-03-10', '13', '01', '01.101.00001', 1, 9)"));
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_va, callback_nama, callback_prefix, callback_tanggal, callback_time, "
      "callback_ammount, callback_transid, callback_status) VALUES "
      "('9881000001100001', 'QZ AYAH QZ AHMAD ', '9881', '2025-03-10', '2025-03-10 08:00:00', 1000, 'VC13T1', 1), "
      "('9881000000000003', 'Ibu', '777', '2025-03-10', '2025-03-10 09:00:00', 2000, 'VC13T2', 1), "
      "('9881120001000009', 'Calon', '', '2025-03-11', '2025-03-11 10:00:00', 3000, '', 2), "
      "('9881000099999999', 'Siapa', 'XX', '2025-03-11', '2025-03-11 11:00:00', 4000, 'HILANG', 1), "
      "('9881000001100001', 'Tarik', '9881', '2025-03-11', '2025-03-11 12:00:00', 5000, '', -1), "
      "('9881000001100001', 'Lain hari', '9881', '2025-03-12', '2025-03-12 12:00:00', 6000, '', 0)"));
  struct Case {
    const char* what;
    QDate awal, akhir;
    QString capel;
    int count;
  } cases[] = {
      {"both days", QDate(2025, 3, 10), QDate(2025, 3, 11), QStringLiteral("9881120001"), 4},
      {"one day, no capel prefix", QDate(2025, 3, 11), QDate(2025, 3, 11), QString(), 2},
      {"start after end", QDate(2025, 3, 12), QDate(2025, 3, 10), QStringLiteral("9881120001"), 0},
  };
  VaHistoryService svc(KoneksiUtama());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QVariantList p{c.capel, c.capel, c.awal.toString(Qt::ISODate), c.akhir.toString(Qt::ISODate)};
    const QStringList mine = rows(VaHistoryService::statement(), p);
    EXPECT_EQ(mine, rows(QString::fromLatin1(kReference), p));
    EXPECT_EQ(mine.size(), c.count);
    const auto listed = svc.list(c.awal, c.akhir, c.capel);
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(int(listed->size()), c.count);
  }
  const auto listed = svc.list(QDate(2025, 3, 10), QDate(2025, 3, 11), QStringLiteral("9881120001"));
  ASSERT_TRUE(listed.ok());
  QStringList seen;
  for (const VaCallbackRow& r : *listed)
    seen << QStringList{r.rekening, r.nama, r.jenis, r.lembaga, r.posting, r.kelas}.join(QLatin1Char('|'));
  EXPECT_EQ(seen, QStringList({"01.101.00001|AYAH AHMAD||9881 PONDOK PESANTREN CONTOH|Validasi|7A",
                               "01.101.00003|Ibu||777 YAYASAN LAIN|Delete|9C", "|Calon|CAPEL| |BELUM POSTING|",
                               "|Siapa||XX |TIDAK ADA|"}));
}

// What the bank reported is shown as it stands: an amount with a fraction keeps it ("0,50", not
// "1"), a whole one stays "#,##0", in the history and in the number's payment log of the request
// editor. The history's total counts the money (a report refused for its amount, or still waiting
// with an amount that is no whole rupiah above zero, is left out) and shows a fraction too; the
// log's total counts every report, as its list does.
TEST_F(VaConnTest, TheHistoryShowsAReportedAmountWithItsFraction) {
  struct Case {
    const char* amount;
    int status;
    const char* shown;
  } cases[] = {
      {"0.01", 3, "0,01"},        {"0.50", 3, "0,50"},        {"1.50", 3, "1,50"},
      {"-0.50", 3, "-0,50"},      {"0.50", 0, "0,50"},        {"80000", 1, "80.000"},
      {"1234567.50", 1, "1.234.567,50"},
  };
  qint64 id = 0;
  for (const Case& c : cases)
    TestDb::exec(QStringLiteral("INSERT INTO va_callback (callback_id, callback_va, callback_nama, callback_tanggal, "
                                "callback_time, callback_ammount, callback_status) VALUES "
                                "(?, '9881000000000003', 'Ibu Citra', CURDATE(), NOW(), ?, ?)"),
                 {++id, QString::fromLatin1(c.amount), c.status});
  MessageScript msgs;
  frmVaHistory f;
  f.cmdPreview->click();
  ASSERT_EQ(f.ListView1->rowCount(), int(std::size(cases)));
  for (int r = 0; r < f.ListView1->rowCount(); ++r) {
    SCOPED_TRACE(cases[r].amount);
    EXPECT_EQ(f.ListView1->cell(r, 6), QString::fromLatin1(cases[r].shown));
  }
  // 80,000 and 1,234,567.50
  EXPECT_EQ(f.txtTotal->text(), QStringLiteral("1.314.567,50"));

  const QString va =
      TestDb::scalar(QStringLiteral("SELECT va_id FROM va_master WHERE va_number = '9881000000000003'")).toString();
  frmVATabungan editor;
  editor.view = QStringLiteral("edit");
  editor.openerRow = QStringList(12);
  editor.openerRow[10] = va;
  editor.Form_Load();
  ASSERT_EQ(editor.ListView1->rowCount(), int(std::size(cases)));
  for (int r = 0; r < editor.ListView1->rowCount(); ++r) {
    const Case& c = cases[std::size(cases) - 1 - r];  // newest first
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(editor.ListView1->cell(r, 4), QString::fromLatin1(c.shown));
  }
  EXPECT_EQ(editor.txtJumlahRp->text(), QStringLiteral("1.314.569,51"));
  EXPECT_EQ(msgs.count(), 0) << msgs.texts().join(" | ").toStdString();
}
