// The clerk's side of the teller and the lists: the chosen row kept across reloads, cancelled rows
// marked, a deposit entered by keyboard alone, windows closed while their export runs.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "TransFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/main/PickedRows.h"
#include "core/main/ScreenRegistry.h"
#include "core/report/Report.h"
#include "core/spreadsheet/ListExport.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerDialog.h"
#include "support/MessageScript.h"
#include "transactions/Register.h"
#include "transactions/frmTabTrans.h"
#include "transactions/frmTabTransBrowse.h"
#include "transactions/frmTabTransHarian.h"

using namespace TransFixture;

namespace {

class ScreenKeys : public TransTest {
protected:
  void SetUp() override {
    TransTest::SetUp();
    registerTransactionScreens();
    Clock::setNow(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    session().xTanggalKerja = QStringLiteral("10-05-2024");
    session().xUserAlias = QStringLiteral("kasir");
    session().xKantor = QStringLiteral("00");
    Report::setHandler([](const ReportDocument&, ReportOutput) { return true; });
    oldHome_ = qgetenv("HOME");
    qputenv("HOME", home_.path().toUtf8());
    ListExport::setOpener([](const QString&) { return true; });
  }
  void TearDown() override {
    ListExport::setOpener(nullptr);
    qputenv("HOME", oldHome_);
    Report::clearHandler();
    ScreenRegistry::instance().setModalRunner(nullptr);
    Clock::reset();
    TransTest::TearDown();
  }
  QTemporaryDir home_;
  QByteArray oldHome_;
};

TEST_F(ScreenKeys, BrowserKeepsTheClerksRowAcrossReloadsAndMarksCancelledRows) {
  addLeg("B1", kA, QDate(2024, 5, 10), 1500000, 0, 1, "01", "2024-05-10 08:00:00");
  addLeg("B2", kA, QDate(2024, 5, 10), 250000, 0, 0, "01", "2024-05-10 08:01:00");
  addLeg("B3", kB, QDate(2024, 5, 10), 300000, 0, 1, "01", "2024-05-10 08:02:00");
  addLeg("B4", kB, QDate(2024, 5, 10), 50000, 0, 0, "01", "2024-05-10 08:03:00");
  frmTabTransBrowse b;
  MessageScript msgs;
  QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
  ASSERT_EQ(b.ListView1->rowCount(), 4);
  struct Step {
    const char* key;
    QPushButton* button;
    const char* status;  // the row's status once reloaded
  } steps[] = {
      {"B4", b.cmdValidasi, "Validasi"},
      {"B2", b.cmdValidasi, "Validasi"},
      {"B3", b.cmdBatal, "Delete"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    b.ListView1->setCurrentRow(b.ListView1->findRow(1, s.key));
    msgs.answer(true);
    QTest::mouseClick(s.button, Qt::LeftButton);
    const int row = b.ListView1->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(b.ListView1->cell(row, 1), s.key);  // the same row, not the first
    EXPECT_EQ(b.ListView1->cell(row, 9), s.status);
  }
  // a sorted list keeps it too
  b.ListView1->sortBy(1);
  b.ListView1->sortBy(1);  // descending: B4 first
  b.ListView1->setCurrentRow(b.ListView1->findRow(1, "B2"));
  QTest::mouseClick(b.cmdPreview, Qt::LeftButton);
  EXPECT_EQ(b.ListView1->cell(b.ListView1->currentRow(), 1), "B2");
  EXPECT_EQ(b.ListView1->cell(0, 1), "B4");

  // the cancelled row: red up to "Norek", "Kelas" and "a/n" in the list's colour, its status bold
  const int del = b.ListView1->findRow(1, "B3");
  ListModel* m = b.ListView1->model();
  for (int c = 0; c <= 14; ++c) {
    SCOPED_TRACE(c);
    const QVariant fore = m->data(m->index(del, c), Qt::ForegroundRole);
    if (c <= 12)
      EXPECT_EQ(fore.value<QColor>(), QColor(255, 0, 0));
    else
      EXPECT_FALSE(fore.isValid());
    const QVariant font = m->data(m->index(del, c), Qt::FontRole);
    EXPECT_EQ(font.isValid() && font.value<QFont>().bold(), c == 9);
  }
  const int kept = b.ListView1->findRow(1, "B1");
  EXPECT_FALSE(m->data(m->index(kept, 1), Qt::ForegroundRole).isValid());
  EXPECT_FALSE(m->data(m->index(kept, 9), Qt::FontRole).isValid());
}

TEST_F(ScreenKeys, ACashDepositByKeyboardAlone) {
  // the account picker, chosen by Space on "..." and answered as a clerk's Enter in it would
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabCari"),
      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
  ScreenRegistry::instance().setModalRunner([](QDialog* d) {
    auto* picker = qobject_cast<PickerDialog*>(d);
    ASSERT_NE(picker, nullptr);
    QStringList row(13);
    using namespace PickedAccount;
    row[NasabahID] = kCifA;
    row[Rekening] = kA;
    row[Nama] = "Ahmad Fauzi";
    picker->take(row);
  });
  std::unique_ptr<QDialog> dlg(ScreenRegistry::instance().createModal(QStringLiteral("frmTabTrans"), nullptr));
  auto* t = qobject_cast<frmTabTrans*>(dlg.get());
  ASSERT_NE(t, nullptr);
  t->show();
  QApplication::setActiveWindow(t);
  t->txtKdKantor->setFocus();
  QApplication::processEvents();
  int tabs = 0;
  // Tab until the control is reached (at most a few presses), then type or press.
  auto tabTo = [&](QWidget* target) {
    for (int i = 0; i < 6 && QApplication::focusWidget() != target; ++i, ++tabs)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), target) << target->objectName().toStdString();
  };
  MessageScript msgs;
  msgs.answer(false);  // no slip
  QTest::keyClicks(t->txtKdKantor, "01");
  tabTo(t->cmdCari);
  QTest::keyClick(t->cmdCari, Qt::Key_Space);
  EXPECT_EQ(t->txtNoRekening->text(), kA);
  tabTo(t->txtKdJenis);
  QTest::keyClicks(t->txtKdJenis, "01");
  tabTo(t->txtKeterangan);
  QTest::keyClicks(t->txtKeterangan, "setor tunai");
  tabTo(t->txtJumlahSetor);
  QTest::keyClicks(t->txtJumlahSetor, "50000");
  tabTo(t->cmdValidasi);
  EXPECT_LE(tabs, 10);
  const qint64 before = stored(kA);
  QTest::keyClick(t->cmdValidasi, Qt::Key_Space);
  EXPECT_EQ(msgs.texts().value(0), "Validasi Sukses");
  EXPECT_EQ(stored(kA), before + 50000);
  EXPECT_EQ(QApplication::focusWidget(), t->txtKdKantor);  // ready for the next transaction
}

// The account taken in the picker that "..." opened, the focus goes on to the transaction's code,
// the field the clerk fills next: what is typed lands there, not on "...".
TEST_F(ScreenKeys, AnAccountTakenInThePickerLeavesTheClerkOnTheNextField) {
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabCari"),
      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
  bool taken = true;
  ScreenRegistry::instance().setModalRunner([&taken](QDialog* d) {
    auto* picker = qobject_cast<PickerDialog*>(d);
    ASSERT_NE(picker, nullptr);
    if (!taken) return d->reject();
    QStringList row(13);
    row[PickedAccount::NasabahID] = kCifA;
    row[PickedAccount::Rekening] = kA;
    row[PickedAccount::Nama] = "Ahmad Fauzi";
    picker->take(row);
  });
  std::unique_ptr<QDialog> dlg(ScreenRegistry::instance().createModal(QStringLiteral("frmTabTrans"), nullptr));
  auto* t = qobject_cast<frmTabTrans*>(dlg.get());
  ASSERT_NE(t, nullptr);
  t->show();
  QApplication::setActiveWindow(t);
  QApplication::processEvents();
  MessageScript msgs;
  t->txtKdKantor->setFocus();
  QTest::keyClicks(t->txtKdKantor, "01");
  t->cmdCari->setFocus();
  // the picker closed without a row: the focus stays on "..."
  taken = false;
  QTest::keyClick(t->cmdCari, Qt::Key_Space);
  EXPECT_EQ(QApplication::focusWidget(), t->cmdCari);
  taken = true;
  QTest::keyClick(t->cmdCari, Qt::Key_Space);
  EXPECT_EQ(t->txtNoRekening->text(), kA);
  ASSERT_EQ(QApplication::focusWidget(), t->txtKdJenis);
  QTest::keyClicks(QApplication::focusWidget(), "01");
  EXPECT_EQ(t->txtKdJenis->text(), "01");
  EXPECT_EQ(msgs.count(), 0) << msgs.last().toStdString();
}

TEST_F(ScreenKeys, DailyListShowsEveryColumnWithinTheWindowAndKeepsTheChosenAccount) {
  addLeg("H1", kA, QDate(2024, 5, 10), 0, 20000, 1, "02", "2024-05-10 08:00:00");
  addLeg("H2", kB, QDate(2024, 5, 10), 0, 90000, 1, "02", "2024-05-10 08:01:00");
  frmTabTransHarian f;
  f.dtLaporan->setDate(QDate(2024, 5, 10));
  f.cmdPreview->click();
  ASSERT_EQ(f.ListView1->rowCount(), 2);
  EXPECT_EQ(f.ListView1->cell(f.ListView1->currentRow(), 2), kB);  // the largest total out first
  f.ListView1->setCurrentRow(f.ListView1->findRow(2, kA));
  f.cmdPreview->click();
  EXPECT_EQ(f.ListView1->cell(f.ListView1->currentRow(), 2), kA);  // still the clerk's account

  f.show();
  QApplication::processEvents();
  ListView* l = f.ListView1;
  ASSERT_EQ(l->columns().last().header, "Saldo");
  const int last = l->columns().size() - 1;
  QHeaderView* h = l->header();
  EXPECT_LE(h->sectionViewportPosition(last) + h->sectionSize(last), l->viewport()->width());
  EXPECT_GT(h->sectionSize(last), 0);
}

TEST_F(ScreenKeys, WindowsClosedWhileTheirExportRunsGoQuietlyAfterIt) {
  MessageScript msgs;
  std::vector<QStringList> rows(1000, QStringList{"", "0101202405100001", "10-05-2024", "01"});
  struct Case {
    const char* form;
    std::function<QWidget*()> make;
  } cases[] = {
      {"frmTabTransBrowse",
       [&] {
         auto* w = new frmTabTransBrowse;
         w->ListView1->setRows(std::vector<QStringList>(rows));
         return w;
       }},
      {"frmTabTransHarian",
       [&] {
         auto* w = new frmTabTransHarian;
         w->ListView1->setRows(std::vector<QStringList>(rows));
         return w;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    QPointer<QWidget> w = c.make();
    w->setAttribute(Qt::WA_DeleteOnClose);  // as the main window holds its windows
    w->show();
    auto* exportButton = w->findChild<QPushButton*>("cmdExport");
    ASSERT_NE(exportButton, nullptr);
    // a menu command closing the window while the export lets events run
    QTimer::singleShot(0, w, [w] { w->close(); });
    QTest::mouseClick(exportButton, Qt::LeftButton);
    ASSERT_TRUE(w);  // the handler came back to a window that is still there
    EXPECT_TRUE(w->findChild<QProgressBar*>("pb1")->isHidden());
    EXPECT_EQ(msgs.count(), 0);  // nothing written, nothing told
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
  }
}

}  // namespace
