// The watch lists' and the sayyidat records' editors take the row chosen in their list as it is
// now, not the list's copy of it.
#include <QLineEdit>
#include <functional>
#include <memory>

#include "CardFixture.h"
#include "cards/frmTabMadamat.h"
#include "cards/frmTabMonitor.h"
#include "cards/frmTabMonitorJenis.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

using WatchFresh = CardTest;

// For each of three list screens, checks that double-clicking a listed row fills the editor from
// the database as it stands now, not from the values the list read when the screen opened. Each
// case seeds one row and opens its screen, which reads that row into ListView1. It then applies
// another clerk's change straight to the table and double-clicks row 0. The editor box must show
// the changed value and no message may appear.
TEST_F(WatchFresh, ARowChosenInTheListIsTakenAsItIsNow) {
  TestDb::exec("INSERT INTO data_tabungan_monitor_jenis (jenis_kode, jenis_nama) VALUES (1, 'Blokir')");
  TestDb::exec("INSERT INTO data_tabungan_monitor (monitor_jenis, monitor_rekening) VALUES ('1', '01.101.00001')");
  TestDb::exec(
      "INSERT INTO data_madamat_master (madamat_kode, madamat_nama, madamat_rekening, madamat_status) "
      "VALUES ('001', 'Ummu', '01.101.00001', '1')");
  struct Case {
    const char* what;
    std::function<QDialog*()> open;  // with its list read
    const char* change;              // another clerk's, after the list was read
    std::function<QString(QDialog*)> taken;
    const char* expected;
  };
  const Case cases[] = {
      {"kinds", [] { return new frmTabMonitorJenis; },
       "UPDATE data_tabungan_monitor_jenis SET jenis_nama = 'Blokir Kartu' WHERE jenis_kode = 1",
       [](QDialog* d) { return static_cast<frmTabMonitorJenis*>(d)->txtNama->text(); }, "Blokir Kartu"},
      {"entries",
       [] {
         // This screen lists only the entries of the kind code typed in txtKdJenis, so setting '1'
         // is what makes the seeded entry, with monitor_jenis '1', appear.
         auto* f = new frmTabMonitor;
         f->txtKdJenis->setText("1");
         return f;
       },
       "UPDATE data_tabungan_monitor SET monitor_rekening = '01.101.00002'",
       [](QDialog* d) { return static_cast<frmTabMonitor*>(d)->txtNorek->text(); }, "01.101.00002"},
      {"sayyidat", [] { return new frmTabMadamat; },
       "UPDATE data_madamat_master SET madamat_nama = 'Ummu Salamah' WHERE madamat_kode = '001'",
       [](QDialog* d) { return static_cast<frmTabMadamat*>(d)->txtNama->text(); }, "Ummu Salamah"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageScript msgs;
    // The unique_ptr deletes the dialog at the end of each pass, so every case opens its own
    // screen.
    std::unique_ptr<QDialog> d(c.open());
    auto* list = d->findChild<ListView*>(QStringLiteral("ListView1"));
    ASSERT_NE(list, nullptr);
    // The seeded row must be the only one listed, so that row 0 below is the record the change
    // touches.
    ASSERT_EQ(list->rowCount(), 1);
    // The change lands after the list was read, so the list's copy still holds the old value.
    TestDb::exec(QString::fromUtf8(c.change));
    // The row is made current before the double-click signal is emitted, as a real click would
    // select it first.
    list->setCurrentRow(0);
    emit list->rowDoubleClicked(0);
    EXPECT_EQ(c.taken(d.get()), QString::fromUtf8(c.expected));
    // Any message box fails the case, for example a not-found or database error, and the streamed
    // last text names it.
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.last().toStdString();
  }
}
