// The customer editor's save road, driven through the service against the real server.
#include <QSet>
#include <QThread>
#include <atomic>
#include <latch>
#include <thread>

#include "CustomerFixture.h"
#include "core/Session.h"
#include "core/db/DbRecordSource.h"
#include "core/db/Koneksi.h"
#include "customers/CustomerService.h"

namespace {

// Gives an input that passes every check. Each test changes only the fields it is about, starting
// from this input.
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

// The column name is spliced into the SQL text, while the id is bound as a parameter. Values come
// back as text, so a date reads "2010-03-04".
QString column(const QString& id, const QString& col) {
  return TestDb::scalar(QStringLiteral("SELECT %1 FROM data_nasabah_master WHERE nasabah_id = ?").arg(col), {id})
      .toString();
}

}  // namespace

using CustomerSave = CustomerTest;

// Each case empties the field it targets and every field checked after it, so the message shows
// which check runs first. For example, the third case clears the name, address, kind and status,
// but only the name is reported. Add mode and edit mode refuse in the same way, and no row is
// written.
TEST_F(CustomerSave, RefusesInTheFixedOrderAndWritesNothing) {
  struct Case {
    const char* what;
    void (*change)(CustomerInput&);
    const char* message;
    const char* focus;
  } cases[] = {
      {"everything empty", [](CustomerInput& in) { in = CustomerInput(); }, "Kantor belum dipilih!", "cboKantor"},
      {"office of blanks", [](CustomerInput& in) { in.kantor = QStringLiteral("  "); }, "Kantor belum dipilih!",
       "cboKantor"},
      {"name, address, kind, status empty",
       [](CustomerInput& in) {
         in.namaLengkap.clear();
         in.alamatLengkap.clear();
         in.jenis.clear();
         in.status.clear();
       },
       "Nama lengkap belum diisi!", "txtNamaLengkap"},
      {"name of blanks", [](CustomerInput& in) { in.namaLengkap = QStringLiteral("   "); }, "Nama lengkap belum diisi!",
       "txtNamaLengkap"},
      {"address, kind, status empty",
       [](CustomerInput& in) {
         in.alamatLengkap.clear();
         in.jenis.clear();
         in.status.clear();
       },
       "Alamat lengkap belum diisi!", "txtAlamatLengkap"},
      {"address of blanks passes, kind empty",
       [](CustomerInput& in) {
         // Blanks count as empty for the office and the name but not for the address, so the next
         // check, the kind, is the one that fires.
         in.alamatLengkap = QStringLiteral("  ");
         in.jenis.clear();
         in.status.clear();
       },
       "Jenis nasabah belum dipilih!", "cboJenis"},
      {"status empty (checked in add mode too)", [](CustomerInput& in) { in.status.clear(); },
       "Status nasabah belum dipilih!", "cboStatus"},
  };
  CustomerService svc(KoneksiUtama(), session());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CustomerInput in = valid();
    c.change(in);
    for (const char* mode : {"tambah", "edit"}) {
      const ServiceOutcome o = svc.save(QString::fromLatin1(mode), in);
      EXPECT_EQ(o.kind, ServiceOutcome::Refused);
      EXPECT_EQ(o.message.toStdString(), c.message);
      EXPECT_EQ(o.focus.toStdString(), c.focus);
    }
  }
  EXPECT_EQ(customers(), 0);
}

// An id is the office code, ".1.", and the office's largest number plus one, padded to at least
// five digits. The next number follows the largest, not the count: 00041 and 00007 give 00042.
// Another office's 00500 does not affect office 01. 99999 goes on to 100000 rather than wrapping
// around.
TEST_F(CustomerSave, DrawsTheNextNumberOfTheOffice) {
  struct Case {
    const char* what;
    QStringList existing;
    const char* kantor;
    const char* expected;
  } cases[] = {
      {"first customer of an office", {}, "01", "01.1.00001"},
      {"next one of the office", {"01.1.00041", "01.1.00007"}, "01", "01.1.00042"},
      {"another office counts alone", {"01.1.00041", "02.1.00500"}, "02", "02.1.00501"},
      {"first of an office beside others", {"01.1.00041", "02.1.00500"}, "03", "03.1.00001"},
      {"past a 16-bit count", {"01.1.32767"}, "01", "01.1.32768"},
      {"past five digits the number grows wider", {"01.1.99999"}, "01", "01.1.100000"},
  };
  CustomerService svc(KoneksiUtama(), session());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is emptied before each case so that one case's rows never affect another case's
    // draw.
    TestDb::exec(QStringLiteral("DELETE FROM data_nasabah_master"));
    for (const QString& id : c.existing)
      CustomerFixture::addCustomer({id, QStringLiteral("Lama"), QStringLiteral("Alamat"), id.left(2)});
    CustomerInput in = valid();
    in.kantor = QString::fromLatin1(c.kantor);
    // On insert the typed alt1 is discarded and replaced by the id without its dots. For example,
    // 01.1.00042 gives 01100042.
    in.alt1 = QStringLiteral("ketikan");  // replaced on insert
    CustomerInput saved;
    const ServiceOutcome o = svc.save(QStringLiteral("tambah"), in, &saved);
    ASSERT_TRUE(o.ok()) << o.message.toStdString();
    const QString id = QString::fromLatin1(c.expected);
    EXPECT_EQ(saved.id, id);
    EXPECT_EQ(saved.alt1, QString(id).remove(QLatin1Char('.')));
    EXPECT_EQ(column(id, QStringLiteral("nasabah_alt1")), saved.alt1);
    EXPECT_EQ(column(id, QStringLiteral("nasabah_kantor")), in.kantor);
  }
}

// Only the full name and the full address are trimmed and stripped of apostrophes. "  Abdul 'Aziz
// " becomes "Abdul Aziz". Every other box keeps its apostrophes, and SQL-looking text is stored
// literally. The flags are stored as 1 or 0, and the registration columns take the fixture
// session's alias and IP. The registration date is set, and the update date stays null.
TEST_F(CustomerSave, InsertWritesCleanedValuesAuditColumnsAndStatusOne) {
  CustomerService svc(KoneksiUtama(), session());
  CustomerInput in = valid();
  in.kantor = QStringLiteral("02");
  in.namaLengkap = QStringLiteral("  Abdul 'Aziz  ");
  in.alamatLengkap = QStringLiteral(" Jl. Ma'mur 3 ");
  in.alias = QStringLiteral("D'Ali");
  in.jalan = QStringLiteral("Gg. Ma'mur");
  in.kelas = QStringLiteral("2B WUSTHO");
  in.status = QStringLiteral("9");  // a new customer is active whatever was chosen
  in.anggota = true;
  in.kodepos = QStringLiteral("12345");
  // an apostrophe in every other box is stored as typed
  in.ibu = QStringLiteral("Siti Ma'rifah");
  in.kotaLahir = QStringLiteral("Ma'rang");
  in.email = QStringLiteral("o'neil@contoh.id");
  in.alt2 = QStringLiteral("20'01");
  in.kota = QStringLiteral("35'01");
  in.ketPekerjaan = QStringLiteral("'; DROP TABLE data_nasabah_master; --");
  CustomerInput saved;
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), in, &saved).ok());
  EXPECT_EQ(saved.namaLengkap, QStringLiteral("Abdul Aziz"));
  EXPECT_EQ(saved.alamatLengkap, QStringLiteral("Jl. Mamur 3"));
  const QString id = QStringLiteral("02.1.00001");
  EXPECT_EQ(column(id, QStringLiteral("nasabah_nama_lengkap")), QStringLiteral("Abdul Aziz"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_alamat_lengkap")), QStringLiteral("Jl. Mamur 3"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_alias")), QStringLiteral("D'Ali"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_alamat")), QStringLiteral("Gg. Ma'mur"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_ibu")), QStringLiteral("Siti Ma'rifah"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_lahir_kota")), QStringLiteral("Ma'rang"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_email")), QStringLiteral("o'neil@contoh.id"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_alt2")), QStringLiteral("20'01"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_kota")), QStringLiteral("35'01"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_kerja_keterangan")),
            QStringLiteral("'; DROP TABLE data_nasabah_master; --"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_kelas")), QStringLiteral("2B WUSTHO"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_status")), QStringLiteral("1"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_anggota")), QStringLiteral("1"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_pns")), QStringLiteral("0"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_lahir_tanggal")), QStringLiteral("2010-03-04"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_reg_alias")), QStringLiteral("admin"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_reg_ip")), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_reg_tanggal = "
                                         "CURDATE() AND nasabah_reg_date IS NOT NULL AND nasabah_upd_date IS NULL")),
            1);
}

// A blank-only address passes validation, as the refusal cases show, and is then trimmed to empty
// before it is stored.
TEST_F(CustomerSave, BlankOnlyAddressIsStoredEmpty) {
  CustomerService svc(KoneksiUtama(), session());
  CustomerInput in = valid();
  in.alamatLengkap = QStringLiteral("   ");
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), in).ok());
  EXPECT_EQ(column(QStringLiteral("01.1.00001"), QStringLiteral("nasabah_alamat_lengkap")), QString());
}

// An edit stores the typed alt1 and the chosen status 9, neither of which an insert would keep.
// The registration columns stay as they were, the update columns take the current session, and no
// new row is created.
TEST_F(CustomerSave, UpdateKeepsNumberAndRegistrationAndStoresChosenStatus) {
  CustomerService svc(KoneksiUtama(), session());
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid()).ok());
  const QString id = QStringLiteral("01.1.00001");
  const QString regDate = column(id, QStringLiteral("nasabah_reg_date"));
  // The session is changed after the insert so that the registration values and the update values
  // can be told apart.
  session().xUserAlias = QStringLiteral("kasir");
  session().xIp = QStringLiteral("10.0.0.7");
  CustomerInput in = valid();
  in.id = id;
  in.alt1 = QStringLiteral("NIS-777");
  in.status = QStringLiteral("9");
  in.namaLengkap = QStringLiteral("Ahmad F.");
  in.pns = true;
  ASSERT_TRUE(svc.save(QStringLiteral("edit"), in).ok());
  EXPECT_EQ(column(id, QStringLiteral("nasabah_alt1")), QStringLiteral("NIS-777"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_status")), QStringLiteral("9"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_nama_lengkap")), QStringLiteral("Ahmad F."));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_pns")), QStringLiteral("1"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_reg_alias")), QStringLiteral("admin"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_reg_date")), regDate);
  EXPECT_EQ(column(id, QStringLiteral("nasabah_upd_alias")), QStringLiteral("kasir"));
  EXPECT_EQ(column(id, QStringLiteral("nasabah_upd_ip")), QStringLiteral("10.0.0.7"));
  EXPECT_FALSE(column(id, QStringLiteral("nasabah_upd_date")).isEmpty());
  EXPECT_EQ(customers(), 1);
}

// Editing an id that does not exist returns NotFound with a message instead of success. The count
// of zero shows the edit does not fall back to inserting.
TEST_F(CustomerSave, UpdateOfAVanishedCustomerWarnsInsteadOfReportingSuccess) {
  CustomerService svc(KoneksiUtama(), session());
  CustomerInput in = valid();
  in.id = QStringLiteral("01.1.00099");
  const ServiceOutcome o = svc.save(QStringLiteral("edit"), in);
  EXPECT_EQ(o.kind, ServiceOutcome::NotFound);
  EXPECT_EQ(o.message, QStringLiteral("Data tidak ditemukan!"));
  EXPECT_EQ(customers(), 0);
}

TEST_F(CustomerSave, AFailingStatementReportsTheServerTextAndWritesNothing) {
  CustomerService svc(KoneksiUtama(), session());
  CustomerInput in = valid();
  // The server rejects a 300-character class, so the outcome carries the server's text. The table
  // stays empty, and the connection is left outside any transaction.
  in.kelas = QString(300, QLatin1Char('K'));  // longer than the column
  const ServiceOutcome o = svc.save(QStringLiteral("tambah"), in);
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_FALSE(o.message.isEmpty());
  EXPECT_EQ(customers(), 0);
  EXPECT_FALSE(KoneksiUtama().inTransaction());
}

TEST_F(CustomerSave, ASaveOnADroppedConnectionFailsWholeAndTheNextSaveWorks) {
  CustomerService svc(KoneksiUtama(), session());
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid()).ok());
  // The server drops the program's connection (as a restart does).
  const qint64 id = KoneksiUtama().serverConnectionId();
  // The test's own connection kills the program's connection by its server id. It then polls the
  // process list up to 500 times, 10 ms apart, so at most about 5 seconds, until that connection
  // is gone.
  TestDb::exec(QStringLiteral("KILL CONNECTION %1").arg(id));
  for (int i = 0; i < 500 && TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist "
                                                          "WHERE id = ?"),
                                           {id}) > 0;
       ++i)
    QThread::msleep(10);
  CustomerInput in = valid();
  in.namaLengkap = QStringLiteral("Santri Kedua");
  // This save fails whole: the count stays at 1. The next save on the same service succeeds and
  // draws 00002, so the failed attempt used up no number.
  const ServiceOutcome lost = svc.save(QStringLiteral("tambah"), in);
  EXPECT_EQ(lost.kind, ServiceOutcome::ServerError);
  EXPECT_FALSE(lost.message.isEmpty());
  EXPECT_EQ(customers(), 1);
  CustomerInput saved;
  const ServiceOutcome again = svc.save(QStringLiteral("tambah"), in, &saved);
  ASSERT_TRUE(again.ok()) << again.message.toStdString();
  EXPECT_EQ(saved.id, "01.1.00002");
  EXPECT_EQ(customers(), 2);
}

// Two threads, each with its own connection and its own copy of the session, are released together
// by the latch so their saves interleave. Thirty distinct ids, thirty rows, a largest id of
// 01.1.00030 and thirty distinct alt1 values show that no number was shared, skipped or lost.
TEST_F(CustomerSave, TwoClerksSavingAtOnceNeverShareANumber) {
  constexpr int kEach = 15;
  std::latch start(2);
  std::atomic<int> failures{0};
  QStringList ids[2];
  auto clerk = [&](int who) {
    DbConnection conn;
    TestDb::openAsApp(conn);
    Session s = session();
    s.xUserAlias = who == 0 ? QStringLiteral("admin") : QStringLiteral("kasir");
    CustomerService svc(conn, s);
    start.arrive_and_wait();
    for (int i = 0; i < kEach; ++i) {
      CustomerInput in = valid();
      in.namaLengkap = QStringLiteral("Santri %1-%2").arg(who).arg(i);
      CustomerInput saved;
      const ServiceOutcome o = svc.save(QStringLiteral("tambah"), in, &saved);
      if (!o.ok())
        ++failures;
      else
        ids[who] << saved.id;
    }
  };
  std::thread a(clerk, 0), b(clerk, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  QSet<QString> all;
  for (const QStringList& l : ids)
    for (const QString& id : l) all.insert(id);
  EXPECT_EQ(all.size(), 2 * kEach);
  EXPECT_EQ(customers(), 2 * kEach);
  // The numbers run without gaps from the first of the office.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT MAX(nasabah_id) FROM data_nasabah_master")).toString(),
            QStringLiteral("01.1.%1").arg(2 * kEach, 5, 10, QLatin1Char('0')));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(DISTINCT nasabah_alt1) FROM data_nasabah_master")), 2 * kEach);
}

// The trips a clerk's save waits for, as the server counts its commands: the statements sent as
// text, every preparation, every reset of a kept statement and every execution.
qint64 tripsSent(DbConnection& c) {
  // Sums three counters of this connection's session. The counting query itself is a command the
  // server counts.
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT SUM(VARIABLE_VALUE) AS n FROM information_schema.SESSION_STATUS "
                         "WHERE VARIABLE_NAME IN ('QUESTIONS', 'COM_STMT_PREPARE', 'COM_STMT_RESET')"),
          c);
  return rs.integer(QStringLiteral("n"));
}

// A clerk saving customer after customer waits for eight trips a save: the transaction's begin and
// commit, the draw (the largest number and the next one's key, read and locked in one statement),
// the insert and the entry's key (a lost answer is looked up by it), all three kept prepared (a
// reset and an execution each).
TEST_F(CustomerSave, ACustomerAfterTheFirstIsSavedInEightTrips) {
  CustomerFixture::addCustomer({QStringLiteral("01.1.00041"), QStringLiteral("Lama"), QStringLiteral("Alamat")});
  DbConnection& conn = KoneksiUtama();
  CustomerService svc(conn, session());
  // The first save prepares the statements, so the save measured below reuses them. The existing
  // 00041 and this save's 00042 make the measured save draw 00043.
  ASSERT_TRUE(svc.save(QStringLiteral("tambah"), valid()).ok());  // the statements prepared
  const qint64 reading = tripsSent(conn);
  // Taking two readings back to back measures what one reading costs. Subtracting that from after
  // minus before leaves only the save: if a reading costs 1 trip and after minus before is 9, the
  // save took 8.
  const qint64 before = tripsSent(conn);
  CustomerInput saved;
  const ServiceOutcome o = svc.save(QStringLiteral("tambah"), valid(), &saved);
  const qint64 after = tripsSent(conn);
  ASSERT_TRUE(o.ok()) << o.message.toStdString();
  EXPECT_EQ(saved.id, "01.1.00043");
  EXPECT_EQ(after - before - (before - reading), 8);
}

TEST_F(CustomerSave, ReadOnlyViewListsTheAccountsInServerOrder) {
  CustomerFixture::addCustomer({QStringLiteral("01.1.00001"), QStringLiteral("A"), QStringLiteral("B")});
  CustomerFixture::addCustomer({QStringLiteral("01.1.00002"), QStringLiteral("C"), QStringLiteral("D")});
  CustomerFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"), QStringLiteral("01"),
                              QStringLiteral("0"));
  CustomerFixture::addAccount(QStringLiteral("01.102.00007"), QStringLiteral("01.1.00001"), QStringLiteral("02"),
                              QStringLiteral("0"));
  CustomerService svc(KoneksiUtama(), session());
  // The account numbers are joined with ", " in the order the server returns them. A customer
  // without accounts gives an empty string.
  EXPECT_EQ(svc.accountNumbers(QStringLiteral("01.1.00001")), QStringLiteral("01.101.00001, 01.102.00007"));
  EXPECT_EQ(svc.accountNumbers(QStringLiteral("01.1.00002")), QString());
}
