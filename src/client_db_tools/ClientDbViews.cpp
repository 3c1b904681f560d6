/*
 * Builds the master-data browser's three registry views (servers, applications, databases) and
 * registers each with the browser. Each view comes from the local editorView and carries a column
 * layout, a SELECT and a cell list that setRow maps onto those columns in the same order. Every
 * view is tagged with the ClientRegistry data kind, so a registry save that announces that kind
 * reloads it. Each status shows as a word in the Status column, while the raw code rides along in
 * the one-unit-wide Status1 column.
 */
#include "client_db_tools/ClientDbViews.h"

#include "client_db_tools/ClientRegistry.h"
#include "core/browse/Cells.h"
#include "core/db/DbRecordSource.h"

namespace ClientDbViews {
namespace {

using Browser::Buttons;
using Browser::SearchBox;
using Browser::View;
using Cells::plainOf;

// Short names for the two alignments used by every column entry below.
constexpr Qt::Alignment L = Qt::AlignLeft;
constexpr Qt::Alignment C = Qt::AlignHCenter;

using Browser::withPlaceholder;

// The registry's views reload when a registry editor saves.
View editorView(const char* code, const char* title, const char* add, const char* edit, const char* editor,
                bool dblEdits) {
  // Browser::editorView builds the base view; only the data kind is added, which ties the view's
  // reload to DataEvents::announce(DataKind::ClientRegistry) in ClientRegistry's saves.
  View v = Browser::editorView(code, title, add, edit, editor, dblEdits);
  v.dataKinds = {DataKind::ClientRegistry};
  return v;
}

}  // namespace

std::vector<View> views() {
  std::vector<View> out;
  {
    View v = editorView("06", "DATA SERVER", " Tambah", " Koreksi", "frmSetupBpr", true);
    v.columns = withPlaceholder({{"No.", 800, C},
                                 {"IP Address", 2000, L},
                                 {"Nama Bank", 4500, L},
                                 {"Kota", 3500, L},
                                 {"Status", 1000, L},
                                 {"Status1", 1, L}});
    // The IF shows status 1 as one word and every other value as the other, so a status outside
    // the two list codes still displays as the second word.
    v.statement = QStringLiteral(
        "SELECT server_id, server_ip, server_nama, server_kota, server_status, "
        "IF(server_status=1, 'AKTIF', 'DELETE') as Status FROM data_bpr_master");
    // Cells follow the column order one for one: the computed alias Status fills the Status column
    // and the raw server_status fills the hidden Status1 column.
    Browser::setRow(v, {plainOf("server_id"), plainOf("server_ip"), plainOf("server_nama"), plainOf("server_kota"),
                        plainOf("Status"), plainOf("server_status")});
    out.push_back(v);
  }
  {
    View v = editorView("08", "DATA APLIKASI", "Tambah", "Koreksi", "frmSetupAplikasi", true);
    v.columns = withPlaceholder(
        {{"No.", 800, C}, {"Nama Aplikasi", 3500, L}, {"Keterangan", 5500, L}, {"Status", 1000, L}, {"Status1", 1, L}});
    v.statement = QStringLiteral(
        "SELECT aplikasi_id, aplikasi_nama, aplikasi_keterangan, aplikasi_status, "
        "IF(aplikasi_status=1, 'AKTIF', 'DELETE') as Status FROM data_aplikasi_master");
    Browser::setRow(v, {plainOf("aplikasi_id"), plainOf("aplikasi_nama"), plainOf("aplikasi_keterangan"),
                        plainOf("Status"), plainOf("aplikasi_status")});
    out.push_back(v);
  }
  {
    // This view's SELECT never reads the definition's user or password columns.
    View v = editorView("09", "DATA DATABASE", " Tambah", " Koreksi", "frmDatabase", true);
    // The definition's login stays on the server: cells 6 and 7 keep their places but stay empty
    // and are never exported; the database editor reads the login by the definition's id.
    ListColumn user{QStringLiteral("User"), 1, L};
    user.secret = true;
    ListColumn pass{QStringLiteral("Pass"), 1, L};
    pass.secret = true;
    v.columns = withPlaceholder({{"No.", 800, C},
                                 {"Nama", 3500, L},
                                 {"Keterangan", 5500, L},
                                 {"Status", 1000, L},
                                 {"Status1", 1, L},
                                 user,
                                 pass});
    v.statement = QStringLiteral(
        "SELECT database_id, database_nama, database_keterangan, database_status, "
        "IF(database_status=1, 'AKTIF', 'DELETE') as Status FROM data_database_master");
    // The two empty cells fill the secret User and Pass columns, so the row's cell count matches
    // the seven listed columns.
    Browser::setRow(v, {plainOf("database_id"), plainOf("database_nama"), plainOf("database_keterangan"),
                        plainOf("Status"), plainOf("database_status"), Cells::emptyCell(), Cells::emptyCell()});
    out.push_back(v);
  }

  return out;
}

void registerAll() {
  // Each view that views() builds is registered in the order it was pushed: "06", "08", then "09".
  for (const View& v : views()) Browser::registerView(v);
}

}  // namespace ClientDbViews
