// A customer's save whose answer is lost adds the customer once: the insert over a network that
// breaks at the answer of its COMMIT, down for seconds, down past the look's bound (then the same
// entry's second press finds the customer it saved), or silent.

#include <gtest/gtest.h>
#include <optional>

#include "CustomerFixture.h"
#include "bills/ThroughProxy.h"
#include "core/Session.h"
#include "core/db/DbRetry.h"
#include "core/db/PostingEntry.h"
#include "customers/CustomerService.h"

namespace {
CustomerInput valid() {
  CustomerInput in;
  in.kantor = QStringLiteral("01");
  in.namaLengkap = QStringLiteral("Ahmad Fauzi");
  in.alamatLengkap = QStringLiteral("Jl. Pesantren 5");
  in.jenis = QStringLiteral("1");
  in.status = QStringLiteral("1");
  in.lahir = QDate(2010, 3, 4);
  return in;
}
int customers() { return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master")); }
}  // namespace

TEST_F(CustomerTest, InsertWhoseAnswerIsLostAddsTheCustomerOnce) {
  for (const LostAnswerCut& c : kLostAnswerCuts) {
    SCOPED_TRACE(c.name);
    EntryBook::instance().close();  // each case a day of its own: nothing told before it
    TestDb::exec(QStringLiteral("DELETE FROM data_nasabah_master"));
    ThroughProxy net;
    CustomerService svc(KoneksiUtama(), session());
    PostingEntry entry(QStringLiteral("uji"), QStringLiteral("daftar uji"));
    QString key;  // the key the save was not known under
    CustomerInput saved;
    ServiceOutcome o;
    {
      std::optional<StatementBound> bound;
      if (c.boundMs) bound.emplace(c.boundMs);
      net.proxy.armAt(CutProxy::containing("COMMIT"), c.mode, c.downMs);
      o = svc.save(QStringLiteral("tambah"), valid(), &saved, &entry);
    }
    EXPECT_EQ(net.proxy.breaks(), 1);
    EXPECT_EQ(customers(), 1);
    const QString id = TestDb::scalar(QStringLiteral("SELECT nasabah_id FROM data_nasabah_master")).toString();
    if (c.notKnown) {
      EXPECT_EQ(o.kind, ServiceOutcome::NotKnown) << o.message.toStdString();
      EXPECT_EQ(o.message, notKnownText(QStringLiteral("daftar uji")));
      EXPECT_TRUE(entry.pending());
      key = entry.key();
      net.backNow();
      saved = CustomerInput();
      o = svc.save(QStringLiteral("tambah"), valid(), &saved, &entry);
      EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
      EXPECT_TRUE(o.earlier);
      EXPECT_EQ(o.message, QStringLiteral("No. Nasabah ") + id);
      EXPECT_EQ(customers(), 1);
    } else {
      EXPECT_EQ(o.kind, ServiceOutcome::Done) << o.message.toStdString();
      EXPECT_FALSE(o.earlier);
      net.backNow();
    }
    // the boxes take the number the customer stands under
    EXPECT_EQ(saved.id, id);
    EXPECT_EQ(saved.alt1, QString(id).remove(QLatin1Char('.')));
    EXPECT_FALSE(entry.pending());
    if (c.notKnown) {
      EXPECT_NE(entry.key(), key);
    }
  }
}
