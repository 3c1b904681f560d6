// How the fee windows meet the clerk: the payment history's and the correction's lists have room
// for their whole keys and dates, the history's first focus is its list, and shown-only boxes are
// no Tab stops.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <memory>

#include "FeeFixture.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "fees/Register.h"
#include "fees/frmSppRekap.h"
#include "fees/frmTabInfoSppEdit.h"
#include "fees/frmTabInfoSppHistory.h"
#include "support/MessageScript.h"

using namespace FeeFixture;

namespace {

class FeeScreensTest : public FeeTest {
protected:
  void SetUp() override {
    FeeTest::SetUp();
    registerFeeScreens();
    setApp(QStringLiteral("QueryPondok"),
           QStringLiteral("AND trans_kode = '14' AND trans_ob_rekening = '") + kSekolah + QStringLiteral("'"));
    setApp(QStringLiteral("QueryMakan"),
           QStringLiteral("AND trans_kode = '14' AND trans_ob_rekening = '") + kMakan + QStringLiteral("'"));
    // a validated fee pair under a key of the server's full width, as the fee run writes it
    for (const auto& [kode, rek, masuk, keluar] :
         {std::tuple{"14", kA, 0, 100000}, std::tuple{"15", kSekolah, 100000, 0}})
      TestDb::exec(
          QStringLiteral("INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                         "trans_rekening, trans_jumlah_masuk, trans_jumlah_keluar, trans_ob_jenis, "
                         "trans_ob_rekening, trans_kuitansi, trans_uraian, trans_status, trans_reg_date, "
                         "trans_reg_time, trans_reg_alias) VALUES (?, ?, ?, '01', ?, ?, ?, 1, ?, ?, "
                         "'Auto Pembayaran Uang Pondok', 1, NOW(), NOW(), 'AutoSPP')"),
          {QStringLiteral("01") + QLatin1String(kode) + kRest, QDate(2026, 12, 28), QLatin1String(kode), rek, masuk,
           keluar, QString::fromLatin1(kode) == QLatin1String("14") ? kSekolah : QString(), QStringLiteral("14") + kA});
  }
  const QString kRest = QStringLiteral("S26122800012345");

  // The list's free space holds what its columns `cols` lack to show their whole content.
  static void expectRoom(ListView* l, std::initializer_list<int> cols) {
    QApplication::processEvents();
    ASSERT_GT(l->rowCount(), 0);
    int used = 0;
    for (int c = 0; c < l->header()->count(); ++c)
      if (!l->header()->isSectionHidden(c)) used += l->header()->sectionSize(c);
    int lacking = 0;
    for (int c : cols) {
      const int need = static_cast<QAbstractItemView*>(l)->sizeHintForColumn(c);  // the content's width
      EXPECT_GT(need, 0) << "column " << c;
      lacking += std::max(0, need - l->header()->sectionSize(c));
    }
    EXPECT_GE(l->viewport()->width() - used, lacking) << l->objectName().toStdString();
  }

  // The widgets the focus lands on, pressing Tab from the first focus until it comes round.
  static QList<QWidget*> tabRound(QWidget* window) {
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    QList<QWidget*> seen;
    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
      QWidget* w = QApplication::focusWidget();
      if (seen.contains(w)) break;
      seen << w;
      QTest::keyClick(w, Qt::Key_Tab);
    }
    return seen;
  }
};

}  // namespace

// The payment history and the correction: after their load the lists have room for the whole
// key and date of a payment (a column that cuts its content widens into that room).
TEST_F(FeeScreensTest, PaymentListsHaveRoomForTheirKeysAndDates) {
  MessageScript script;
  frmTabInfoSppHistory h;
  h.setArg(AccountArg(kA, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A")));
  h.show();
  ASSERT_EQ(h.ListView1->rowCount(), 1);
  EXPECT_EQ(h.ListView1->cell(0, 1), QStringLiteral("0114") + kRest);
  {
    SCOPED_TRACE("history");
    expectRoom(h.ListView1, {1, 2});
  }
  frmTabInfoSppEdit e;
  e.TransID = QStringLiteral("0114") + kRest;
  e.show();
  ASSERT_EQ(e.ListView1->rowCount(), 2);
  {
    SCOPED_TRACE("correction");
    expectRoom(e.ListView1, {1, 2});
  }
  EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(QStringLiteral(" | ")).toStdString();
}

// The history's first focus is its list; the shown-only settings box is no Tab stop.
TEST_F(FeeScreensTest, HistoryStartsOnItsListAndSkipsTheSettingsBox) {
  MessageScript script;
  frmTabInfoSppHistory h;
  h.setArg(AccountArg(kA, QStringLiteral("Ahmad Fauzi"), QStringLiteral("P-7A")));
  h.show();
  QApplication::setActiveWindow(&h);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), h.ListView1);
  const QList<QWidget*> round = tabRound(&h);
  EXPECT_FALSE(round.contains(h.txtQuery));
  for (QWidget* w :
       {static_cast<QWidget*>(h.ListView1), static_cast<QWidget*>(h.ListView2), static_cast<QWidget*>(h.cmdEditSpp),
        static_cast<QWidget*>(h.Command1), static_cast<QWidget*>(h.cmdKeluar)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(round.contains(w));
  }
  // each list after its button above it
  EXPECT_LT(round.indexOf(h.Command1), round.indexOf(h.ListView2));
}

// The recap's totals are shown only: Tab goes from the choices to the buttons and the list
// without stopping on them.
TEST_F(FeeScreensTest, RecapTotalsAreNoTabStops) {
  MessageScript script;
  std::unique_ptr<QDialog> d(ScreenRegistry::instance().createModal(QStringLiteral("frmSppRekap"), nullptr));
  auto* f = qobject_cast<frmSppRekap*>(d.get());
  ASSERT_NE(f, nullptr);
  f->show();
  QApplication::setActiveWindow(f);
  f->txtKdJenis->setFocus();
  const QList<QWidget*> round = tabRound(f);
  EXPECT_TRUE(round.contains(f->cmdPreview));
  for (QLineEdit* b :
       {f->txtJumlahData, f->txtSantriMenunggak, f->txtTotalTagihan, f->txtTotalBayar, f->txtTotalTunggakan}) {
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_FALSE(round.contains(b));
    EXPECT_TRUE(b->isReadOnly());
  }
}
