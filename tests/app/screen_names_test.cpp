// The screens as one program: every form name that the menu, the browser's views and the
// screens' own buttons and pickers open is registered, and the screens that open a picker write
// the row it hands back into their own boxes, one after the other, in their order.
#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "app/AppStart.h"
#include "core/Session.h"
#include "core/browse/BrowserView.h"
#include "core/main/MenuDispatch.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/PickerDialog.h"
#include "support/MessageScript.h"
#include "support/TestDb.h"

namespace {

// Screens the program names but that are not part of it yet; their buttons and menu entries
// tell the clerk so. A name used anywhere that is neither registered nor listed here is a fault.
const QSet<QString> kNotBuiltYet = {};

// Form names that code in src/ opens by name: the first argument of the registry's openers.
QSet<QString> namesOpenedInCode() {
  static const QRegularExpression call(QStringLiteral(
      R"((?:showModal|createModal|openOrTell|pick|open|create|createChild|openScreen)\(\s*QStringLiteral\(\"((?:frm|rpt)\w+)\"\))"));
  QSet<QString> names;
  QDirIterator it(QStringLiteral(OLVENIX_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = call.globalMatch(text); m.hasNext();) names.insert(m.next().captured(1));
  }
  return names;
}

class ScreenNames : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    registerAllScreens();
  }
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    DbTest::TearDown();
  }
};

bool registered(const QString& form) {
  return ScreenRegistry::instance().hasModal(form) || ScreenRegistry::instance().hasChild(form);
}

}  // namespace

TEST_F(ScreenNames, EveryFormNameTheMenuTheViewsAndTheScreensOpenIsRegistered) {
  struct Source {
    const char* what;
    QSet<QString> names;
  } sources[] = {{"menu", {}}, {"browser views", {}}, {"screens", namesOpenedInCode()}};
  for (const QString& key : menuKeys()) {
    const MenuCommand c = menuCommand(key);
    if (c.kind == MenuCommand::Modal || c.kind == MenuCommand::Child) sources[0].names.insert(c.target);
  }
  for (const QString& code : Browser::registeredCodes())
    if (const Browser::View* v = Browser::registeredView(code); v && !v->editor.isEmpty())
      sources[1].names.insert(v->editor);
  // The scan finds the openers this test knows are there.
  for (const char* known :
       {"frmTabCari", "frmNasabahCari", "frmAbaCari", "frmTabMutasi", "rptKartuSantri", "frmFinger"})
    EXPECT_TRUE(sources[2].names.contains(QLatin1String(known))) << known;
  for (const Source& s : sources) {
    SCOPED_TRACE(s.what);
    EXPECT_FALSE(s.names.isEmpty());
    for (const QString& form : s.names)
      EXPECT_TRUE(registered(form) || kNotBuiltYet.contains(form)) << form.toStdString() << " is not registered";
  }
}

TEST_F(ScreenNames, EachOpenerWritesThePickedRowIntoItsOwnBoxesInItsOrder) {
  session().xKantor = QStringLiteral("00");
  // Every cell of the row handed back is told apart by its column.
  QStringList row{QString()};
  for (int c = 1; c <= 12; ++c) row << QStringLiteral("c%1").arg(c);
  QString pickerSeen;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    if (auto* picker = qobject_cast<PickerDialog*>(d)) {
      pickerSeen = d->objectName();
      picker->take(row);
    }
  });
  struct Case {
    const char* form;
    const char* button;
    const char* picker;
    QStringList expected;             // box=cell, in the order written
    const char* kodeJenis = nullptr;  // the teller's transaction code before the button
  } cases[] = {
      {"frmTabMaster",
       "cmdCari",
       "frmNasabahCari",
       {"txtKode=c1", "txtNamaLengkap=c4", "txtAlt1=c3", "txtAlamat=c5", "txtAnggota=c7", "txtPns=c8", "txtKelas=c9"}},
      {"frmNasabahProfil",
       "cmdCari",
       "frmNasabahCari",
       {"txtKode=c1", "txtNamaLengkap=c4", "txtAlt1=c3", "txtAlamat=c5", "txtAnggota=c7", "txtPns=c8"}},
      {"frmTabTrans",
       "cmdCari",
       "frmTabCari",
       {"txtNasabahID=c7", "txtNoRekening=c1", "txtRekAlternatif=c3", "txtNamaLengkap=c4", "txtAlamat=c5",
        "txtProduk=c8", "txtKelas=c10"}},
      {"frmTabTrans", "cmdCariOb", "frmTabCari", {"txtOBRekening=c1", "txtOBNama=c4"}, "14"},
      {"frmTabTrans", "cmdCariOb", "frmAbaCari", {"txtOBRekening=c1", "txtOBNama=c5"}, "23"},
      {"frmTabTransTopup",
       "cmdCari",
       "frmTabCari",
       {"txtNasabahID=c7", "txtNoRekening=c1", "txtRekAlternatif=c3", "txtNamaLengkap=c4", "txtAlamat=c5",
        "txtProduk=c8", "txtKelas=c10"}},
      {"frmTabTransKolektif", "cmdCari", "frmTabCari", {"txtNorek=c1", "txtNama=c4"}},
      {"frmTabBukuCetak",
       "cmdCari",
       "frmTabCari",
       {"txtNasabahID=c7", "txtNoRekening=c1", "txtRekAlternatif=c3", "txtNamaLengkap=c4", "txtAlamat=c5",
        "txtTglReg=c9", "txtProduk=c8"}},
      {"frmTabLapRinci", "cmdCari", "frmTabCari", {"txtNoRekening=c1", "txtNamaLengkap=c4"}},
      {"frmTabLapRekap", "cmdCari", "frmTabCari", {"txtNorek=c1", "txtNama=c4"}},
      {"frmTabLapKhusus", "cmdCari", "frmTabCari", {"txtNorek=c1", "txtNama=c4"}},
      {"frmTabMonitor", "Command1", "frmTabCari", {"txtNorek=c1", "txtNama=c4"}},
      {"frmTagihan", "cmdAmbil", "frmTabCari", {"txtNorek=c1", "txtNama=c4", "txtKelas=c10"}},
      {"frmTabTagihanTambah", "cmdCari", "frmTabCari", {"txtNorek=c1", "txtNorekNama=c4"}},
      {"frmTabTagihanTambah", "cmdCari2", "frmTabCari", {"txtNorekTujuan=c1", "txtNorekTujuanNama=c4"}},
      {"frmTagihanDaftar",
       "cmdCari",
       "frmTabCari",
       {"txtNasabahID=c7", "txtNoRekening=c1", "txtNamaLengkap=c4", "txtKelas=c10"}},
      {"frmSetupDaftarUlang", "Command1", "frmTabCari", {"txtRekening=c1", "txtRekNama=c4"}},
      {"frmTabTransBeasiswaEdit", "cmdCari", "frmTabCari", {"txtNoRekening=c1", "txtNamaLengkap=c4", "txtKelas=c10"}},
      {"frmTabTransDU",
       "cmdCari",
       "frmTabCari",
       {"txtNasabahID=c7", "txtNoRekening=c1", "txtRekAlternatif=c3", "txtNamaLengkap=c4", "txtAlamat=c5",
        "txtProduk=c8", "txtKelas=c10"}},
  };
  static const QRegularExpression cellValue(QStringLiteral("^c\\d+$"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.button + " " + c.picker);
    MessageScript quiet;
    std::unique_ptr<QDialog> opener(ScreenRegistry::instance().createModal(QLatin1String(c.form), nullptr));
    ASSERT_TRUE(opener);
    opener->show();  // loads
    if (auto* kantor = opener->findChild<QLineEdit*>(QStringLiteral("txtKdKantor")))
      kantor->setText(QStringLiteral("01"));
    if (c.kodeJenis) opener->findChild<QLineEdit*>(QStringLiteral("txtKdJenis"))->setText(QLatin1String(c.kodeJenis));
    // The writes of the picked cells, in order (a change handler's own writes are left out).
    QStringList written;
    for (const QString& e : c.expected) {
      const QString box = e.section(QLatin1Char('='), 0, 0);
      QWidget* w = opener->findChild<QWidget*>(box);
      ASSERT_TRUE(w) << box.toStdString();
      auto note = [&written, box](const QString& t) {
        if (cellValue.match(t).hasMatch()) written << box + QLatin1Char('=') + t;
      };
      if (auto* line = qobject_cast<QLineEdit*>(w))
        QObject::connect(line, &QLineEdit::textChanged, note);
      else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(plain, &QPlainTextEdit::textChanged, [plain, note] { note(plain->toPlainText()); });
    }
    pickerSeen.clear();
    auto* button = opener->findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(pickerSeen, QLatin1String(c.picker));
    EXPECT_EQ(written, c.expected);
    opener->hide();
  }
}
