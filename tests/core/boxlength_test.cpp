// Boxes limited to what their column holds, counted in characters.
#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest/QTest>

#include "core/db/Koneksi.h"
#include "core/ui/BoxLength.h"
#include "support/TestDb.h"

namespace {
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units

void typeText(QLineEdit* box, const QString& text) {  // a key that carries text, as an input method sends it
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(box, &press);
}
}  // namespace

TEST(BoxLength, CountsCharactersAndNeverCutsOneInHalf) {
  EXPECT_EQ(BoxLength::characters(QStringLiteral("abc")), 3);
  EXPECT_EQ(BoxLength::characters(kEmoji + kEmoji + QStringLiteral("a")), 3);
  EXPECT_EQ(BoxLength::firstCharacters(QStringLiteral("a") + kEmoji + QStringLiteral("b"), 2),
            QStringLiteral("a") + kEmoji);

  struct Case {
    const char* what;
    int limit;
    QString before;  // put in by the program
    QString typed;   // typed or pasted at the end
    QString after;
  } cases[] = {
      {"typing stops at the limit", 5, "", "1234567", "12345"},
      {"an emoji fits as one character", 5, "", "1234" + kEmoji, "1234" + kEmoji},
      {"an emoji beyond the limit goes whole", 5, "", "12345" + kEmoji, "12345"},
      {"a long paste keeps what fits", 3, "", QString(10000, QLatin1Char('x')), "xxx"},
      {"a longer stored text stays whole", 5, "1234567", "", "1234567"},
      {"a longer stored text is not lengthened", 5, "1234567", "8", "1234567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit box;
    BoxLength::limit(&box, c.limit);
    EXPECT_EQ(BoxLength::limitOf(&box), c.limit);
    box.setText(c.before);
    box.setFocus();
    box.end(false);
    if (c.typed.size() > 100)
      box.insert(c.typed);  // a paste
    else
      for (int i = 0; i < c.typed.size(); ++i) {
        const bool pair = c.typed.at(i).isHighSurrogate();
        typeText(&box, c.typed.mid(i, pair ? 2 : 1));
        if (pair) ++i;
      }
    EXPECT_EQ(box.text(), c.after);
  }
  // A stored text longer than the limit may be shortened.
  QLineEdit box;
  BoxLength::limit(&box, 5);
  box.setText(QStringLiteral("1234567"));
  box.end(false);
  QTest::keyClick(&box, Qt::Key_Backspace);
  EXPECT_EQ(box.text(), QStringLiteral("123456"));
}

class BoxLengthDb : public DbTest {};

TEST_F(BoxLengthDb, LimitsComeFromTheColumnsAndEveryTextColumnHoldsFourByteCharacters) {
  const QHash<QString, int> lengths = BoxLength::columnLengths(KoneksiUtama(), QStringLiteral("data_nasabah_master"));
  EXPECT_EQ(lengths.value(QStringLiteral("nasabah_nama_lengkap")), 100);
  EXPECT_EQ(lengths.value(QStringLiteral("nasabah_kantor")), 2);
  QLineEdit nama, kantor;
  BoxLength::fitToColumns(KoneksiUtama(), QStringLiteral("data_nasabah_master"),
                          {{&nama, "nasabah_nama_lengkap"}, {&kantor, "nasabah_kantor"}});
  EXPECT_EQ(BoxLength::limitOf(&nama), 100);
  EXPECT_EQ(BoxLength::limitOf(&kantor), 2);
  // An emoji typed into any box is stored as typed, never as "?".
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns "
                                         "WHERE table_schema IN ('dizurizo-adm', 'wenara-pelk') "
                                         "AND character_set_name IS NOT NULL AND character_set_name <> 'utf8mb4'")),
            0);
}
