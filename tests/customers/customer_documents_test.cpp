// Supporting documents: the step-button rule, positions in upload order, adding and deleting.
#include "CustomerFixture.h"
#include "core/db/Koneksi.h"
#include "core/image/Picture.h"
#include "core/ui/PhotoBox.h"
#include "customers/CustomerDocuments.h"
#include "customers/CustomerPhoto.h"

using namespace CustomerFixture;

// Each row gives position P, count N, the flags before the tick and the flags expected; the listed
// pairs (0,0), (1,1), (1,2), (2,2), (1,3), (1,7), (2,3) and (4,5) set both flags whatever they
// were, while the other pairs, such as (3,3), (5,5) or (2,1), hand back the current flags
// unchanged.
TEST(CustomerDocumentButtons, RuleOfEveryTimerTick) {
  using B = CustomerDocuments::Buttons;
  const B on{true, true}, off{false, false}, mixed{true, false};
  struct Case {
    int p, n;
    B current;
    B expected;
  } cases[] = {
      {0, 0, on, {false, false}},
      {1, 1, on, {false, false}},
      {1, 2, on, {false, true}},
      {2, 2, on, {true, false}},
      {1, 3, on, {false, true}},
      {1, 7, off, {false, true}},
      {2, 3, off, {true, true}},
      {4, 5, off, {true, true}},
      // any other pair keeps what the step handlers left
      {3, 3, mixed, mixed},
      {3, 3, off, off},
      {0, 1, off, off},
      {0, 1, on, on},
      {5, 5, mixed, mixed},
      {2, 1, off, off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "P=" << c.p << " N=" << c.n);
    EXPECT_EQ(CustomerDocuments::buttonRule(c.p, c.n, c.current), c.expected);
  }
}

namespace {
// One colour per upload, so each position read back can be matched to the picture sent at that
// place.
const QString kId = QStringLiteral("01.1.00001");
const QColor kColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
}  // namespace

using CustomerDocumentStore = CustomerTest;

TEST_F(CustomerDocumentStore, PositionsFollowTheUploadOrder) {
  addCustomer({kId, QStringLiteral("A"), QStringLiteral("B")});
  addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("C"), QStringLiteral("D")});
  CustomerDocuments docs(KoneksiUtama());
  EXPECT_EQ(docs.count(kId), 0);
  EXPECT_FALSE(docs.at(kId, 1).has_value());
  qint64 ids[5];
  for (int i = 0; i < 5; ++i) {
    ids[i] =
        docs.add(kId, picture(CustomerDocuments::kBox.width() - 2, CustomerDocuments::kBox.height() - 2, kColours[i]));
    ASSERT_GT(ids[i], 0);
    // another customer's document between them changes nothing
    if (i == 2) {
      // Added after the third upload; positions count only kId's documents, so position 4 still
      // maps to ids[3].
      ASSERT_GT(docs.add(QStringLiteral("01.1.00002"), picture(10, 10, Qt::black)), 0);
    }
  }
  EXPECT_EQ(docs.count(kId), 5);
  // Positions are 1-based in upload order: position p yields ids[p - 1], checked here from 5 down
  // to 1.
  for (int p = 5; p >= 1; --p) {  // stepping back from the fifth
    SCOPED_TRACE(p);
    auto d = docs.at(kId, p);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->id, ids[p - 1]);
    const QImage img = Picture::decode(d->jpeg);
    EXPECT_EQ(img.size(), QSize(527, 319));
    // The stored image is JPEG, so its colour is compared through its average with near rather
    // than exactly.
    EXPECT_TRUE(near(average(img), kColours[p - 1]));
  }
  EXPECT_FALSE(docs.at(kId, 0).has_value());
  EXPECT_FALSE(docs.at(kId, 6).has_value());
  EXPECT_FALSE(docs.failed());
}

TEST_F(CustomerDocumentStore, DeletingRemovesOneDocumentAndWarnsWhenItIsGone) {
  addCustomer({kId, QStringLiteral("A"), QStringLiteral("B")});
  CustomerDocuments docs(KoneksiUtama());
  const qint64 first = docs.add(kId, picture(20, 20, Qt::red));
  const qint64 second = docs.add(kId, picture(20, 20, Qt::green));
  EXPECT_TRUE(docs.remove(first));
  EXPECT_EQ(docs.count(kId), 1);
  EXPECT_EQ(docs.at(kId, 1)->id, second);
  // A second removal of the same id returns false and sets notFound but not failed: a row already
  // gone is told apart from a database error, and the count stays 1.
  EXPECT_FALSE(docs.remove(first));
  EXPECT_TRUE(docs.notFound());
  EXPECT_FALSE(docs.failed());
  EXPECT_EQ(docs.count(kId), 1);
}
