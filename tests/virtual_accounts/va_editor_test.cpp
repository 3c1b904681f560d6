// The editor's requests to the bank connector, checked in the tables without the connector:
// the checks in their order, each request's rows, a number taken by another clerk.
#include <gtest/gtest.h>
#include <QThread>
#include <atomic>
#include <thread>

#include "VaConnFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "virtual_accounts/VaEditorService.h"

using namespace VaConn;

namespace {

// Prefix the length message names; numbers must start with it.
const QString kPrefix = QStringLiteral("988112");

// A request that passes every check; each case below breaks exactly one field of it.
VaInput valid() {
  VaInput in;
  in.bank = QStringLiteral("01");
  in.rekening = kA;
  in.stambuk = QStringLiteral("01100001");
  in.number = QStringLiteral("9881000001100001");
  in.nama = QStringLiteral("Ahmad");
  in.deskripsi = QStringLiteral("Ahmad");
  in.type = QStringLiteral("o");
  in.ammount = QStringLiteral("0");
  in.expired = QStringLiteral("2050-12-31 23:23:23");
  return in;
}

// Counts va_master rows holding one number, 0 when none does.
int rows(const QString& number) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_master WHERE va_number = ?"), {number});
}

}  // namespace

TEST_F(VaConnTest, SaveChecksRefuseInTheirOrderAndCleanTheBoxes) {
  // The clock is fixed at 09:00 on 2025-03-10, so the "past" case, one second earlier, is refused.
  Clock::setNow(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
  // One message covers a number that is short, long or holds a non-digit.
  const QString length = QStringLiteral("Nomor VA harus 16 digit, diawali dengan nomor 988112!");
  // Each case names its change, the message expected and the field the focus goes to.
  struct Case {
    const char* what;
    std::function<void(VaInput&)> change;
    QString message, focus;
  } cases[] = {
      {"no bank", [](VaInput& i) { i.bank.clear(); }, QStringLiteral("Bank belum dipilih!"), "cboBank"},
      {"no account",
       [](VaInput& i) {
         // The name is cleared too, yet the account message is expected, so the account check
         // comes before the name check.
         i.rekening.clear();
         i.nama.clear();
       },
       QStringLiteral("No. Rek tabungan tidak boleh kosong!"), "txtNorek"},
      {"15 digits", [](VaInput& i) { i.number.chop(1); }, length, "txtNumber"},
      {"17 digits", [](VaInput& i) { i.number += QLatin1Char('1'); }, length, "txtNumber"},
      {"a letter", [](VaInput& i) { i.number[15] = QLatin1Char('A'); }, length, "txtNumber"},
      {"name of an apostrophe", [](VaInput& i) { i.nama = QStringLiteral(" ' "); }, QStringLiteral("Nama belum diisi!"),
       "txtNama"},
      {"no expiry", [](VaInput& i) { i.expired = QStringLiteral("  "); }, QStringLiteral("Expired belum diisi!"),
       "txtExpired"},
      {"midnight", [](VaInput& i) { i.expired = QStringLiteral("2050-12-31 00:00:00"); },
       QStringLiteral("Jam Expired tidak boleh 00:00:00!"), "txtExpired"},
      {"no date", [](VaInput& i) { i.expired = QStringLiteral("akhir tahun"); },
       QStringLiteral("Format Expired harus yyyy-mm-dd hh:mm:ss!"), "txtExpired"},
      {"past", [](VaInput& i) { i.expired = QStringLiteral("2025-03-10 08:59:59"); },
       QStringLiteral("Tanggal Expired sudah lewat!"), "txtExpired"},
      {"amount text", [](VaInput& i) { i.ammount = QStringLiteral("sepuluh"); }, QStringLiteral("Ammount tidak valid!"),
       "txtAmmount"},
  };
  VaEditorService svc(KoneksiUtama(), session());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh valid request so only its own change applies.
    VaInput in = valid();
    c.change(in);
    const ServiceOutcome o = svc.add(in, kPrefix);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(o.focus, c.focus);
  }
  // No refusal wrote a row: va_master keeps only its one existing row and kA stays unlinked.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_master")), 1);
  EXPECT_EQ(link(kA), QString());

  // Blanks inside the number go; apostrophes leave the name and the description, dots the
  // description; the e-mail and phone keep theirs and are stored as typed.
  VaInput in = valid();
  // Blanks inside and around the number are expected to be dropped, leaving 16 digits.
  in.number = QStringLiteral(" 9881 0000 0110 0001 ");
  in.nama = QStringLiteral(" Ahmad O'Neil ");
  in.deskripsi = QStringLiteral("S.Pd. O'Neil");
  in.email = QStringLiteral(" o'neil@contoh.id ");
  // A phone holding quotes and SQL text, expected back exactly as typed.
  in.phone = QStringLiteral("0812'; DROP TABLE va_master;--");
  VaInput saved;
  // saved receives the request as cleaned and stored.
  ASSERT_TRUE(svc.add(in, kPrefix, &saved).ok());
  EXPECT_EQ(saved.number, QStringLiteral("9881000001100001"));
  // Expected: name and description stripped of apostrophes and dots, e-mail trimmed but keeping
  // its apostrophe, phone verbatim, status 0, bank 01, type o, alias admin.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', va_nama, va_description, va_email, va_phone, "
                                          "va_expired, va_status, va_bank, va_type, va_reg_alias) FROM va_master "
                                          "WHERE va_number = '9881000001100001'"))
                .toString(),
            QStringLiteral("Ahmad ONeil|SPd ONeil|o'neil@contoh.id|0812'; DROP TABLE va_master;--|"
                           "2050-12-31 23:23:23|0|01|o|admin"));
}

TEST_F(VaConnTest, EachRequestWritesItsRowsAndNothingElse) {
  VaEditorService svc(KoneksiUtama(), session());
  ASSERT_TRUE(svc.add(valid(), kPrefix).ok());
  const QString id = TestDb::scalar(QStringLiteral("SELECT va_id FROM va_master WHERE va_number = ?"),
                                    {QStringLiteral("9881000001100001")})
                         .toString();
  // The connector answered the create meanwhile.
  TestDb::exec(QStringLiteral("UPDATE va_master SET va_status = 1, va_prefix = '988112'"));
  // One string for the whole state: every va_master row in id order, then " # " and every
  // account's link in account order, empty for kB.
  const auto state = [] {
    return TestDb::scalar(
               QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', va_number, va_rekening, va_status, "
                              "COALESCE(va_inq_status, '-'), va_nama, va_expired) ORDER BY va_id SEPARATOR ' / ') "
                              "FROM va_master"))
               .toString() +
           QStringLiteral(" # ") +
           TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(tab_va_bni ORDER BY tab_rekening) FROM "
                                         "data_tabungan_master"))
               .toString();
  };
  // The cases run in order on the same row, each expecting the state its predecessor left plus its
  // own change.
  struct Case {
    const char* action;
    std::function<ServiceOutcome()> run;
    QString after;
  } cases[] = {
      {"inquiry", [&] { return svc.inquiry(id); },
       "9881000000000003:01.101.00003:1:-:Citra:2050-12-31 23:23:23 / "
       "9881000001100001:01.101.00001:1:0:Ahmad:2050-12-31 "
       "23:23:23 # 9881000001100001,,9881000000000003"},
      {"update",
       [&] {
         // update sends a new name and expiry; the expected state shows status 4 with both
         // changed.
         VaInput in = valid();
         in.id = id;
         in.nama = QStringLiteral("Ahmad Baru");
         in.expired = QStringLiteral("2049-01-01 10:00:00");
         in.ammount = QStringLiteral("50.000");  // never sent
         in.bank = QStringLiteral("02");         // never sent
         // The amount and bank set above are checked after the loop to still read 0 and 01.
         return svc.update(in, kPrefix);
       },
       "9881000000000003:01.101.00003:1:-:Citra:2050-12-31 23:23:23 / 9881000001100001:01.101.00001:4:0:Ahmad "
       "Baru:2049-01-01 "
       "10:00:00 # 9881000001100001,,9881000000000003"},
      {"re-create", [&] { return svc.recreate(kA, QStringLiteral("9881000001100001")); },
       "9881000000000003:01.101.00003:1:-:Citra:2050-12-31 23:23:23 / 9881000001100001:01.101.00001:0:0:Ahmad "
       "Baru:2049-01-01 "
       "10:00:00 # 9881000001100001,,9881000000000003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Every request must succeed before its state is compared.
    EXPECT_TRUE(c.run().ok());
    const QString& after = c.after;
    EXPECT_EQ(state(), after);
  }
  // After all three requests the row still holds bank 01, type o and amount 0.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT(va_bank, va_type, CAST(va_ammount AS SIGNED)) FROM va_master "
                                          "WHERE va_id = ?"),
                           {id})
                .toString(),
            QStringLiteral("01o0"));

  // Requests on rows that are not there (or not the account's) write nothing.
  EXPECT_EQ(svc.inquiry(QStringLiteral("999")).kind, ServiceOutcome::NotFound);
  // recreate for kB with the number on kA's row finds no row of that account.
  EXPECT_EQ(svc.recreate(kB, QStringLiteral("9881000001100001")).kind, ServiceOutcome::NotFound);
  VaInput other = valid();
  other.id = id;
  other.number = QStringLiteral("9881000000000003");  // another account's number under this row
  // The row id with another account's number is NotFound and changes neither row.
  EXPECT_EQ(svc.update(other, kPrefix).kind, ServiceOutcome::NotFound);
  // kB gains no link and Citra's row keeps its name.
  EXPECT_EQ(link(kB), QString());
  EXPECT_EQ(
      TestDb::scalar(QStringLiteral("SELECT va_nama FROM va_master WHERE va_number = '9881000000000003'")).toString(),
      QStringLiteral("Citra"));
}

TEST_F(VaConnTest, ANumberPresentOrLinkedElsewhereIsRefusedAndWritesNothing) {
  VaEditorService svc(KoneksiUtama(), session());
  VaInput in = valid();
  in.number = QStringLiteral("9881000000000003");  // Citra's
  // Adding Citra's number is refused with the number-taken message.
  ServiceOutcome o = svc.add(in, kPrefix);
  EXPECT_EQ(o.message, VaEditorService::kNomorDipakai);
  EXPECT_EQ(link(kA), QString());
  // Citra's number still has exactly one row.
  EXPECT_EQ(rows(QStringLiteral("9881000000000003")), 1);
  // An account that got a number meanwhile keeps it.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_va_bni = '9881000009999999' WHERE tab_rekening = ?"),
               {kA});
  // kA already carries another number, so a valid add is refused with focus on the account field.
  o = svc.add(valid(), kPrefix);
  EXPECT_EQ(o.kind, ServiceOutcome::Refused);
  EXPECT_EQ(o.focus, QStringLiteral("txtNorek"));
  EXPECT_EQ(rows(QStringLiteral("9881000001100001")), 0);
  // Nothing was inserted and kA keeps the number it was given.
  EXPECT_EQ(link(kA), QStringLiteral("9881000009999999"));
}

TEST_F(VaConnTest, ANumberTakenBetweenTheCheckAndTheInsertIsNotLinked) {
  // Another clerk's insert of the same number, not yet committed when this save checks.
  DbConnection other;
  // A second application connection plays the other clerk.
  TestDb::openAsApp(other);
  // The open transaction holds the other clerk's insert uncommitted, keeping its key locked.
  ASSERT_TRUE(other.beginTransaction());
  ASSERT_TRUE(other.Execute(QStringLiteral("INSERT INTO va_master SET va_number = '9881000001100001', "
                                           "va_rekening = ?, va_status = 0"),
                            {kB}));
  ServiceOutcome o;
  std::atomic<bool> finished{false};
  // The save runs on its own thread and connection because it blocks on that lock.
  std::thread clerk([&] {
    DbConnection mine;
    TestDb::openAsApp(mine);
    VaEditorService svc(mine, session());
    o = svc.add(valid(), kPrefix);  // waits on the other's key, then finds it taken
    finished = true;
    mine.Close();
  });
  // The save is waiting on the other clerk's key once the server shows its insert running.
  EXPECT_TRUE(waitFor([&] {
    // Polls until the save's INSERT IGNORE shows in the server's process list, or the thread
    // finishes first.
    return finished || TestDb::count(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                    "WHERE INFO LIKE 'INSERT IGNORE INTO va_master%'")) > 0;
  }));
  // A thread already finished did not wait on the lock; its message explains why.
  EXPECT_FALSE(finished) << o.message.toStdString();
  // The commit releases the key, and the waiting save then finds the number taken.
  ASSERT_TRUE(other.commit());
  clerk.join();
  EXPECT_EQ(o.kind, ServiceOutcome::Refused);
  EXPECT_EQ(o.message, VaEditorService::kNomorDipakai);
  EXPECT_EQ(link(kA), QString());
  // The number stays with kB, the other clerk's account.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT va_rekening FROM va_master WHERE va_number = '9881000001100001'"))
                .toString(),
            kB);
}
