/*
 * Reads the switching system's office register and the institution's record, and fills the
 * consolidated soundness sheet. fillLajur opens the template and writes the heading cells from
 * institutionName and headOfficeAddress. Then, for each branch in list order, it calls
 * CreateTksAll, reads back the rows that call left under a per-run id and the office code, and
 * places each figure into that branch's pair of columns through figureCell. The open sheet is the
 * only shared state: every cell is written through the spreadsheet procedures, so the template
 * must be open before any cell is written.
 */
#include "banking_legacy/TksService.h"

#include <QLocale>
#include <cmath>

#include "core/Clock.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/spreadsheet/TemplateSheet.h"

namespace Tks {
namespace {

// Both queries read their columns by name, so the two SELECTs listing them in different orders
// makes no difference; the branch query leaves out only office "00".
Result<std::vector<Office>> readOffices(DbConnection& conn, bool branchesOnly) {
  DbRecordSource rs;
  const QString sql = branchesOnly
                          ? QStringLiteral(
                                "SELECT kantor_alias, kantor_kode FROM `switch-qor`.data_kantor_master "
                                "WHERE kantor_kode <> '00'")
                          : QStringLiteral("SELECT kantor_kode, kantor_alias FROM `switch-qor`.data_kantor_master");
  if (!rs.Open(sql, conn)) return Result<std::vector<Office>>::failure(rs.lastError());
  std::vector<Office> out;
  for (; !rs.AtEnd(); rs.MoveNext())
    out.push_back({rs.text(QStringLiteral("kantor_kode")), rs.text(QStringLiteral("kantor_alias"))});
  return out;
}

// Only the first row counts. A query without rows gives a null string, not a failure, so the
// caller writes an empty cell.
Result<QString> firstText(DbConnection& conn, const QString& sql, const QString& column) {
  DbRecordSource rs;
  if (!rs.Open(sql, conn)) return Result<QString>::failure(rs.lastError());
  return rs.AtEnd() ? QString() : rs.text(column);
}

}  // namespace

Result<std::vector<Office>> offices(DbConnection& conn) { return readOffices(conn, false); }
Result<std::vector<Office>> branches(DbConnection& conn) { return readOffices(conn, true); }

Result<QString> headOfficeAddress(DbConnection& conn) {
  return firstText(conn,
                   QStringLiteral("SELECT CONCAT(IFNULL(kantor_alamat, ''), ',', IFNULL(kantor_kota1, '')) AS Alamat "
                                  "FROM `switch-qor`.data_kantor_master WHERE kantor_kode = '01'"),
                   QStringLiteral("Alamat"));
}

Result<QString> institutionName(DbConnection& conn) {
  return firstText(conn, QStringLiteral("SELECT lembaga_nama FROM set_lembaga ORDER BY lembaga_id LIMIT 1"),
                   QStringLiteral("lembaga_nama"));
}

// The n <= 0 guard keeps 100.0 / n from dividing by zero; n = 3 gives 33.
int progressStep(int n) { return n <= 0 ? 0 : int(std::nearbyint(100.0 / n)); }

// The 18 codes come in pairs, two to a sheet row: index k goes to row 11 + k / 2, in the branch's
// left column for even k and its right column for odd k. "B.08" is k = 3, so for branch 2 it lands
// on row 12, column 2*2 + 1 + 1 = 6. Branch i owns columns 2i + 1 and 2i + 2.
std::pair<int, int> figureCell(const QString& kode, int branch) {
  static const char* const codes[] = {"A.07", "A.08", "B.07", "B.08", "C.07", "C.08", "D.07", "D.08", "E.07",
                                      "E.08", "F.07", "F.08", "G.07", "G.08", "H.07", "H.08", "I.01", "I.02"};
  for (int k = 0; k < 18; ++k)
    if (kode == QLatin1String(codes[k])) return {11 + k / 2, 2 * branch + 1 + k % 2};
  return {0, 0};
}

namespace {
constexpr int kLajurLastColumn = 2 + 2 * 36;  // the template's last branch column
}

ServiceOutcome fillLajur(DbConnection& conn, const QDate& date, const std::vector<Office>& list,
                         const std::function<void(int)>& progress) {
  // The refusal comes before any spreadsheet call, so an empty list leaves the sheet untouched.
  if (list.empty()) return ServiceOutcome::refuse(QStringLiteral("Tidak ada data kantor cabang!"));
  const int n = int(list.size());
  const int step = progressStep(n);
  BukaExcel(0);
  if (!BukaWorkbook(QStringLiteral("template/TksLajur.xls")))
    return ServiceOutcome::refuse(QStringLiteral("Template laporan TksLajur tidak ditemukan!"));
  // A failed read here returns after the template has opened, leaving the sheet partly written.
  const Result<QString> name = institutionName(conn);
  if (!name) return ServiceOutcome::serverError(name.error());
  IsiSel(1, 1, *name);
  IsiSel(2, 1, QStringLiteral("KANTOR PUSAT MANAJEMEN"));
  const Result<QString> address = headOfficeAddress(conn);
  if (!address) return ServiceOutcome::serverError(address.error());
  IsiSel(3, 1, *address);
  const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
  IsiSel(7, 1, QStringLiteral("Periode ") + id.toString(date, QStringLiteral("dd MMMM yyyy")));
  IsiSel(27, 1, QStringLiteral("Dicetak tanggal ") + Clock::now().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")));
  int value = 0;
  for (int i = 1; i <= n; ++i) {
    const Office& o = list[size_t(i - 1)];
    // The value is clamped because the rounded step can overshoot: n = 6 gives a step of 17 and
    // would reach 102 on the sixth branch. With n = 3 the bar ends at 99.
    value = std::min(100, value + step);
    if (progress) progress(value);
    IsiSel(9, 2 * i + 1, o.alias);
    // The id only changes once a second, but the read below also filters on the office code, so
    // two branches run within the same second still get only their own rows.
    const QString runId = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (!conn.Execute(QStringLiteral("CALL CreateTksAll(?, ?, ?)"),
                      {date.toString(QStringLiteral("yyyy-MM-dd")), runId, o.kode}))
      return ServiceOutcome::serverError(conn.lastError());
    DbRecordSource rs;
    if (!rs.Open(QStringLiteral("SELECT jadi_kode, jadi_nilai FROM tks_temp_jadi WHERE jadi_id = ? AND jadi_kantor = ? "
                                "ORDER BY jadi_urut"),
                 conn, {runId, o.kode}))
      return ServiceOutcome::serverError(rs.lastError());
    for (; !rs.AtEnd(); rs.MoveNext()) {
      const auto [row, column] = figureCell(rs.text(QStringLiteral("jadi_kode")), i);
      if (row) IsiSel(row, column, rs.text(QStringLiteral("jadi_nilai")));
    }
  }
  // the template's spare columns after the last pair go (it heads 36 offices: columns 3 to 74)
  const int k = 2 * n + 3;
  // k is the first column after the last branch's pair. Two branches give k = 7 and 68 passes up
  // to column 74; 36 branches give k = 75 and no pass.
  for (int d = k; d <= kLajurLastColumn; ++d) HapusRange(1, 27, k);
  return {};
}

}  // namespace Tks
