#include <gtest/gtest.h>

#include <QStringList>

#include "client_db_tools/StatementSplit.h"
#include "support/TestDb.h"

TEST(StatementSplitTest, SplitsOnlyOutsideQuotesAndComments) {
  struct Case {
    const char* text;
    QStringList want;
  } cases[] = {
      {"SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"}},
      // the text after the last ";" is a statement of its own
      {"SELECT 1; SELECT 2", {"SELECT 1", "SELECT 2"}},
      {"UPDATE t SET a = 1", {"UPDATE t SET a = 1"}},
      // empty pieces are left out
      {"SELECT 1;; ;\n;SELECT 2;", {"SELECT 1", "SELECT 2"}},
      {"", {}},
      {" ;  ; ", {}},
      // quotes of every kind, escapes and doubled quotes inside them
      {"INSERT INTO t VALUES ('a;b'); SELECT 2", {"INSERT INTO t VALUES ('a;b')", "SELECT 2"}},
      {"SELECT \"x;y\", `c;d` FROM t; SELECT 3", {"SELECT \"x;y\", `c;d` FROM t", "SELECT 3"}},
      {"SELECT 'it''s; fine'; SELECT 'a\\'; b'", {"SELECT 'it''s; fine'", "SELECT 'a\\'; b'"}},
      {"SELECT 'Bank Sa''adah';", {"SELECT 'Bank Sa''adah'"}},
      // comments: a ";" inside one splits nothing; a piece of comments alone is left out
      {"SELECT 1 -- one; two\n; SELECT 2", {"SELECT 1 -- one; two", "SELECT 2"}},
      {"SELECT 1 # a; b\n;", {"SELECT 1 # a; b"}},
      {"/* a; b */ SELECT 1; /* only a comment; */", {"/* a; b */ SELECT 1"}},
      {"-- nothing else\n", {}},
      // the server's executable comments count as a statement; any other comment, one that
      // begins with "M" too, does not
      {"/*!40101 SET NAMES utf8mb4 */; SELECT 1", {"/*!40101 SET NAMES utf8mb4 */", "SELECT 1"}},
      {"/*M!100100 SET @a = 1 */;", {"/*M!100100 SET @a = 1 */"}},
      {"/*Mark*/; SELECT 1", {"SELECT 1"}},
      {"/*M*/;/*MM! x */;", {}},
      // "--" without a blank after it is two minus signs, not a comment
      {"SELECT 5--1; SELECT 2", {"SELECT 5--1", "SELECT 2"}},
      // line breaks inside a statement stay
      {"UPDATE t\nSET a = 1\nWHERE b = 2;", {"UPDATE t\nSET a = 1\nWHERE b = 2"}},
      // an unterminated quote runs to the end
      {"SELECT 'open; SELECT 2", {"SELECT 'open; SELECT 2"}},
      // non-ASCII text
      {"INSERT INTO t VALUES ('Pondok Darussalām; ُرُوف'); SELECT 1",
       {"INSERT INTO t VALUES ('Pondok Darussalām; ُرُوف')", "SELECT 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StatementSplit::split(QString::fromUtf8(c.text)), c.want);
  }
}

TEST(StatementSplitTest, HasNoLengthLimit) {
  // well past the 32,767 characters of the old splitter
  QString text;
  for (int i = 0; i < 5000; ++i) text += QStringLiteral("INSERT INTO t VALUES (%1, 'abcdefghij');\n").arg(i);
  const QStringList parts = StatementSplit::split(text);
  ASSERT_EQ(parts.size(), 5000);
  EXPECT_EQ(parts.last(), QStringLiteral("INSERT INTO t VALUES (4999, 'abcdefghij')"));
}
