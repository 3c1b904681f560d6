// Class migration: moves and removals, each whole or not at all, and the lists.
#include <gtest/gtest.h>

#include "ProgFixture.h"
#include "core/db/Koneksi.h"
#include "programmes/KelasMigrasiService.h"

namespace {

// kLama is the period the fixture seeds; kBaru is the period that moves go into.
const QString kLama = QStringLiteral("2024/2025");
const QString kBaru = QStringLiteral("2025/2026");

class Migrasi : public ProgTest {
protected:
  // Seeds four students in kLama, three in P-7A and one in P-7B, after the base fixture's own
  // setup has run.
  void SetUp() override {
    ProgTest::SetUp();
    TestDb::exec(QStringLiteral("INSERT INTO data_kelas (kelas_cif, kelas_stambuk, kelas_nama, kelas_periode) VALUES "
                                "('01.1.00001', '01100001', 'P-7A', ?), ('01.1.00002', '01100002', 'P-7A', ?), "
                                "('01.1.00003', '01100003', 'P-7B', ?), ('01.1.00077', '01100077', 'P-7A', ?)"),
                 {kLama, kLama, kLama, kLama});
  }
  // A failed listing is marked as a test failure with the service's error text, and the helper
  // then returns an empty vector so the test can go on.
  std::vector<KelasMigrasi::Student> list(const QString& kelas, const QString& periode) {
    auto r = KelasMigrasi::students(KoneksiUtama(), kelas, periode);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    return r ? *r : std::vector<KelasMigrasi::Student>();
  }
  // Counts one student's rows in one period, so a test can check that a move leaves one row in
  // each period.
  int rowsOf(const QString& cif, const QString& periode) {
    return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_kelas WHERE kelas_cif = ? AND kelas_periode = ?"),
                         {cif, periode});
  }
};

}  // namespace

TEST_F(Migrasi, ListJoinsTheNameAsTheServerFunctionGivesIt) {
  const auto students = list(QStringLiteral("P-7A"), kLama);
  // The expected rows come from a direct query that takes the name from the server function
  // GetNasabahNama, and the two are compared position by position.
  DbRecordSource rs;
  ASSERT_TRUE(rs.Open(QStringLiteral("SELECT *, GetNasabahNama(kelas_cif) as Nama FROM data_kelas "
                                     "WHERE kelas_nama = ? AND kelas_periode = ?"),
                      TestDb::admin(), {QStringLiteral("P-7A"), kLama}));
  ASSERT_EQ(int(students.size()), rs.Count());
  for (size_t i = 0; !rs.AtEnd(); rs.MoveNext(), ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(students[i].cif, rs.text(QStringLiteral("kelas_cif")));
    EXPECT_EQ(students[i].stambuk, rs.text(QStringLiteral("kelas_stambuk")));
    EXPECT_EQ(students[i].nama, rs.text(QStringLiteral("Nama")));
  }
  // The second P-7A row's name holds an apostrophe and a trailing backslash, and the listing gives
  // it back unchanged.
  EXPECT_EQ(students[1].nama, QStringLiteral("Nu'man Hakim\\"));
  // A class with no students gives an empty list, and the listing still reports success.
  EXPECT_TRUE(list(QStringLiteral("P-9A"), kLama).empty());
}

// The order of the checks shows in which message wins. The first case also has a class but fails
// on the empty old period. The backwards case gets the same-period message. The final count of the
// four seeded rows shows that no refused case wrote anything.
TEST_F(Migrasi, MoveChecksInOrder) {
  struct Case {
    const char* what;
    QString awal, akhir, kelas;
    const char* message;
  } cases[] = {
      {"no old period", QString(), kBaru, "P-8A", "Periode tidak boleh kosong!"},
      {"no new period", kLama, QString(), QString(), "Periode tidak boleh kosong!"},
      {"same period", kBaru, kBaru, QString(), "Periode tidak boleh sama!"},
      {"backwards", kBaru, kLama, "P-8A", "Periode tidak boleh sama!"},
      {"no new class", kLama, kBaru, QString(), "Pilih kelas akhir!"},
  };
  const KelasMigrasi::Student s{QStringLiteral("01.1.00001"), QStringLiteral("01100001"), QString()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ServiceOutcome o = KelasMigrasi::move(KoneksiUtama(), s, c.awal, c.akhir, c.kelas);
    EXPECT_EQ(o.kind, ServiceOutcome::Refused);
    EXPECT_EQ(o.message, QLatin1String(c.message));
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_kelas")), 4);
}

// Moving the same student again between the same periods replaces its new-period row rather than
// adding one. Its row in the old period stays.
TEST_F(Migrasi, MovingAgainReplacesTheStudentsRowOfTheNewPeriod) {
  const auto s = list(QStringLiteral("P-7A"), kLama)[0];
  ASSERT_TRUE(KelasMigrasi::move(KoneksiUtama(), s, kLama, kBaru, QStringLiteral("P-8A")).ok());
  ASSERT_TRUE(KelasMigrasi::move(KoneksiUtama(), s, kLama, kBaru, QStringLiteral("P-8B")).ok());
  EXPECT_EQ(rowsOf(s.cif, kBaru), 1);
  EXPECT_EQ(rowsOf(s.cif, kLama), 1);
  const auto moved = list(QStringLiteral("P-8B"), kBaru);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].stambuk, QStringLiteral("01100001"));
  EXPECT_TRUE(list(QStringLiteral("P-8A"), kBaru).empty());
  // a class text with an apostrophe is stored as it is
  ASSERT_TRUE(KelasMigrasi::move(KoneksiUtama(), s, kLama, QStringLiteral("2025/'26"), QStringLiteral("P-8'C")).ok());
  // The period and class that contain apostrophes round-trip through the listing.
  EXPECT_EQ(list(QStringLiteral("P-8'C"), QStringLiteral("2025/'26")).size(), 1u);
}

// The trigger makes every insert fail. It is dropped straight after the one move it targets.
TEST_F(Migrasi, AMoveWhoseInsertFailsKeepsTheOldRow) {
  const auto s = list(QStringLiteral("P-7A"), kLama)[0];
  ASSERT_TRUE(KelasMigrasi::move(KoneksiUtama(), s, kLama, kBaru, QStringLiteral("P-8A")).ok());
  TestDb::exec(
      QStringLiteral("CREATE OR REPLACE TRIGGER t_uji_gagal BEFORE INSERT ON data_kelas FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'uji gagal'"));
  const ServiceOutcome o = KelasMigrasi::move(KoneksiUtama(), s, kLama, kBaru, QStringLiteral("P-8B"));
  TestDb::exec(QStringLiteral("DROP TRIGGER t_uji_gagal"));
  // The P-8A row still stands, so the failed move also undid its removal of the earlier row.
  EXPECT_EQ(o.kind, ServiceOutcome::ServerError);
  EXPECT_EQ(list(QStringLiteral("P-8A"), kBaru).size(), 1u);
}

// Removing takes out only the new-period row. A second remove of the same row reports NotFound.
TEST_F(Migrasi, RemoveTakesTheStudentOutOfThePeriodOnly) {
  const auto s = list(QStringLiteral("P-7A"), kLama)[0];
  ASSERT_TRUE(KelasMigrasi::move(KoneksiUtama(), s, kLama, kBaru, QStringLiteral("P-8A")).ok());
  EXPECT_TRUE(KelasMigrasi::remove(KoneksiUtama(), s.cif, kBaru).ok());
  EXPECT_EQ(rowsOf(s.cif, kBaru), 0);
  EXPECT_EQ(rowsOf(s.cif, kLama), 1);
  EXPECT_EQ(KelasMigrasi::remove(KoneksiUtama(), s.cif, kBaru).kind, ServiceOutcome::NotFound);
}
