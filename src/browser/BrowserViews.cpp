/*
 * Looks up list views by code, registered ones first and then a small built-in table, and turns a
 * view and a search text into the SQL and values to send. fillFirst runs that statement on a
 * connection and packs each row as it is read, behind an empty cell 0. searchSteps splits a search
 * as you type into up to three statements: an index prefix step, a first screenful, then the whole
 * result.
 */
#include "browser/BrowserViews.h"

#include <QLoggingCategory>

#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/LikePattern.h"
#include "core/db/PackedRows.h"

Q_LOGGING_CATEGORY(lcBrowser, "olvenix.browser", QtWarningMsg)

namespace Browser {
namespace {

// These built-in entries carry only a code and a title, with no statement, so statementFor returns
// an empty statement for them and fill sends nothing.
std::vector<View> buildViews() {
  std::vector<View> out;

  // (the customers' own list is registered by the customers subsystem; the accounts, the
  // products and the inter-bank accounts by the accounts subsystem; the loan accounts by the
  // inherited banking tools)

  // ---- codes with a window but no list ---------------------------------------------------
  {
    View v;
    v.code = QStringLiteral("01");
    v.title = QStringLiteral("DATA GROUP");
    out.push_back(v);
  }
  {
    View v;
    v.code = QStringLiteral("02");
    v.title = QStringLiteral("DATA LOG UPDATE");
    out.push_back(v);
  }
  {
    View v;
    v.code = QStringLiteral("05");  // no title; its edit button asks for a date (frmData)
    out.push_back(v);
  }
  return out;
}

// The table is built once, on the first call, and lives until exit, so the pointers find() returns
// stay valid.
const std::vector<View>& views() {
  static const std::vector<View> all = buildViews();
  return all;
}

}  // namespace

const View* find(const QString& code) {
  // A registered view shadows a built-in one with the same code.
  if (const View* r = registeredView(code)) return r;
  for (const View& v : views())
    if (v.code == code) return &v;
  return nullptr;
}

QStringList codes() {
  QStringList out;
  for (const View& v : views()) out << v.code;
  // A registered code that is already in the built-in table is not listed twice.
  for (const QString& c : registeredCodes())
    if (!out.contains(c)) out << c;
  return out;
}

// A character outside the basic plane counts once: one basic letter plus one such character gives
// 2, where QString::size() gives 3.
int searchLength(const QString& text) { return int(text.toUcs4().size()); }

Statement statementFor(const View& view, const QString& searchText) {
  Statement s;
  if (view.statement.isEmpty()) return s;
  if (view.statementParams) s.params = view.statementParams();
  // A view that does not reload on search, or an empty text, gets the plain statement without the
  // search condition.
  if (view.search != SearchBox::Reloads || searchText.isEmpty()) {
    s.sql = view.statement;
    return s;
  }
  // The returned statement keeps any view parameters but has empty sql, and callers test sql.
  if (searchLength(searchText) < view.searchMinLength) return s;  // nothing is sent
  s.sql = view.statement + view.searchCondition;
  const QString pattern = likeContains(searchText);
  // One pattern per '?' goes after the view's own values; a condition with two '?' and one view
  // value gives three values.
  for (qsizetype i = view.searchCondition.count(QLatin1Char('?')); i > 0; --i) s.params << pattern;
  return s;
}

Statement statementFor(const QString& code, const QString& searchText) {
  if (const View* v = find(code)) return statementFor(*v, searchText);
  Statement s;
  s.error = QStringLiteral("No list is registered under the view code \"%1\".").arg(code);
  qCWarning(lcBrowser) << s.error;
  return s;
}

std::function<QStringList(const DbRecordSource&)> rowCells(const View& view) {
  // The cells function is captured by value, so the returned function does not depend on the view
  // outliving it.
  return [cells = view.cells](const DbRecordSource& rs) {
    QStringList c = cells(rs);
    c.prepend(QString());
    return c;
  };
}

std::function<void(const DbRecordSource&, PackedRows&)> rowPacker(const View& view) {
  // With no pack function, fillFirst falls back to appending the text cells.
  if (!view.pack) return {};
  return [pack = view.pack](const DbRecordSource& rs, PackedRows& rows) {
    rows.beginRow();
    rows.addCell(std::string_view());
    pack(rs, rows);
    rows.endRow();
  };
}

FillResult fill(const View& view, const QString& searchText, DbConnection& conn) {
  return fillFirst(view, searchText, conn, 0);
}

FillResult fillFirst(const View& view, const QString& searchText, DbConnection& conn, int limit) {
  FillResult r;
  Statement s = statementFor(view, searchText);
  if (s.sql.isEmpty() || !view.cells) return r;
  // A limit of zero or less reads the whole statement.
  if (limit > 0) s.sql += QStringLiteral(" LIMIT %1").arg(limit);
  // This is set before the stream opens, so a failed statement still reports that it was sent.
  r.sent = true;
  // Each row is packed as it is read: the list holds its text, not the server's values.
  auto rows = std::make_shared<PackedRows>();
  const auto cells = rowCells(view);
  const auto pack = rowPacker(view);
  DbRecordSource rs;
  if (!rs.OpenStream(s.sql, conn, s.params, [&](const DbRecordSource& row) {
        if (pack)
          pack(row, *rows);
        else
          rows->append(cells(row));
        return true;
      })) {
    r.ok = false;
    r.error = rs.lastError();
    qCWarning(lcBrowser) << "view" << view.code << "could not be filled:" << r.error;
    return r;
  }
  r.count = rows->size();
  // The lambda shares ownership of the rows, so row() stays valid for every copy of the result.
  r.row = [rows](int i) { return rows->row(i); };
  r.rows = rows;
  return r;
}

std::vector<Statement> searchSteps(const View& view, const QString& searchText) {
  std::vector<Statement> out;
  const Statement full = statementFor(view, searchText);
  // Each step gets the same LIMIT of kFirstScreen.
  if (full.sql.isEmpty() || !view.cells) return out;
  // For "bu" on a view with a prefix condition the steps are: prefix LIMIT 100, then the first
  // screen LIMIT 100 skipped if rows were found, then the full statement.
  if (!searchText.isEmpty() && !view.prefixCondition.isEmpty()) {
    Statement p;
    p.sql = view.statement + view.prefixCondition + QStringLiteral(" LIMIT %1").arg(kFirstScreen);
    if (view.statementParams) p.params = view.statementParams();
    const QString pattern = likePrefix(searchText);
    for (qsizetype i = view.prefixCondition.count(QLatin1Char('?')); i > 0; --i) p.params << pattern;
    out.push_back(p);
  }
  Statement first = full;
  first.sql += QStringLiteral(" LIMIT %1").arg(kFirstScreen);
  first.unlessFound = !out.empty();  // the index's rows, when it found some, are the first screen
  out.push_back(first);
  out.push_back(full);
  return out;
}

}  // namespace Browser
