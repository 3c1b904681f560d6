// The server's balance functions: which legs count, the end-of-day boundary, empty and unknown
// accounts, and the stored balance they keep.
#include "AccountFixture.h"

using AccountBalance = AccountTest;

TEST_F(AccountBalance, BalanceAtTheEndOfADayCountsSavedAndValidatedLegs) {
  const QString rek = QStringLiteral("01.101.00001");
  AccountFixture::addAccount(rek, QStringLiteral("01.1.00001"));
  AccountFixture::addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"));
  AccountFixture::addLeg(QStringLiteral("T1"), rek, QStringLiteral("2024-03-01"), QStringLiteral("100000"),
                         QStringLiteral("0"), 1);
  AccountFixture::addLeg(QStringLiteral("T2"), rek, QStringLiteral("2024-03-05"), QStringLiteral("50000"),
                         QStringLiteral("0"), 0);
  AccountFixture::addLeg(QStringLiteral("T3"), rek, QStringLiteral("2024-03-05"), QStringLiteral("0"),
                         QStringLiteral("20000"), 9);
  AccountFixture::addLeg(QStringLiteral("T4"), rek, QStringLiteral("2024-03-10"), QStringLiteral("0"),
                         QStringLiteral("30000"), 1, QStringLiteral("2500"));
  // another account's legs never count
  AccountFixture::addLeg(QStringLiteral("T5"), QStringLiteral("01.101.00002"), QStringLiteral("2024-03-01"),
                         QStringLiteral("999"), QStringLiteral("0"), 1);
  // With T1 through T4 on the first account, 5 March gives 100000 + 50000 (the saved T2 counts,
  // the cancelled T3 of 20000 does not) = 150000. 10 March subtracts T4's 30000 and its fee of
  // 2500 to give 117500.
  struct Case {
    const char* what;
    QString rekening;
    const char* tanggal;
    const char* expected;
  } cases[] = {
      {"before the first leg", rek, "'2024-02-29'", "0.00"},
      {"the first day itself is included", rek, "'2024-03-01'", "100000.00"},
      {"saved legs count, cancelled do not", rek, "'2024-03-05'", "150000.00"},
      {"the day before the debit", rek, "'2024-03-09'", "150000.00"},
      {"a debit and its fee", rek, "'2024-03-10'", "117500.00"},
      {"a date with a time of day", rek, "'2024-03-10 00:00:01'", "117500.00"},
      {"a date function", rek, "LAST_DAY('2024-03-01')", "117500.00"},
      {"an empty account number", QString(), "CURDATE()", "0.00"},
      {"an unknown account", QStringLiteral("09.109.99999"), "CURDATE()", "0.00"},
      {"a text that is no date", rek, "''", "0.00"},
  };
  // Each case checks both parts: a non-NULL result, and the decimal text with two places.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The date is spliced in as SQL text, so an expression such as LAST_DAY or a literal with a
    // time of day is evaluated by the server. The account number is bound, so the empty QString
    // case sends an empty value.
    const QVariant v =
        TestDb::scalar(QStringLiteral("SELECT GetTabSaldoAktif(?, %1)").arg(QLatin1String(c.tanggal)), {c.rekening});
    EXPECT_FALSE(v.isNull());
    EXPECT_EQ(v.toString(), QLatin1String(c.expected));
  }
}

TEST_F(AccountBalance, RecomputeStoresTheCountedLegsOfOneOrEveryAccount) {
  const QString a = QStringLiteral("01.101.00001"), b = QStringLiteral("01.101.00002");
  AccountFixture::addAccount(a, QStringLiteral("01.1.00001"));
  AccountFixture::addAccount(b, QStringLiteral("01.1.00002"));
  // Both accounts start from 777, so a recompute shows as a change and an account left alone keeps
  // 777.
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_saldo_efektif = 777"));
  AccountFixture::addLeg(QStringLiteral("T1"), a, QStringLiteral("2024-03-01"), QStringLiteral("100000"),
                         QStringLiteral("0"), 1);
  AccountFixture::addLeg(QStringLiteral("T2"), a, QStringLiteral("2099-03-01"), QStringLiteral("5000"),
                         QStringLiteral("0"), 0);
  AccountFixture::addLeg(QStringLiteral("T3"), a, QStringLiteral("2024-03-02"), QStringLiteral("0"),
                         QStringLiteral("40000"), 9);
  // 105000 is T1 plus the saved T2, even though T2 is dated 2099. The stored balance therefore
  // ignores the leg date, unlike GetTabSaldoAktif with a day, and the cancelled T3 is left out.
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoNasabah(?)"), {a});
  EXPECT_EQ(AccountFixture::column(a, QStringLiteral("tab_saldo_efektif")), QStringLiteral("105000.00"));
  EXPECT_EQ(AccountFixture::column(b, QStringLiteral("tab_saldo_efektif")), QStringLiteral("777.00"));
  // The all-accounts call also rewrites b, which has no legs, to 0.00, not only the accounts that
  // have legs.
  TestDb::exec(QStringLiteral("CALL HitungTabSaldoAll()"));
  EXPECT_EQ(AccountFixture::column(a, QStringLiteral("tab_saldo_efektif")), QStringLiteral("105000.00"));
  EXPECT_EQ(AccountFixture::column(b, QStringLiteral("tab_saldo_efektif")), QStringLiteral("0.00"));
}

TEST_F(AccountBalance, LookupsAnswerForUnknownKeysWithoutError) {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"));
  TestDb::exec(
      QStringLiteral("INSERT INTO set_app (app_case, app_text) VALUES ('JajanKuotaMinggu', '150000'), "
                     "('TransferLimitHarian', 'banyak')"));
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"SELECT GetNasabahKecamatan('01.1.00001')", "Cibadak"},
      {"SELECT GetNasabahKecamatan('x')", ""},
      {"SELECT GetNasabahLahirTanggal('01.1.00001')", "2011-02-03"},
      {"SELECT GetJajanKuotaMinggu()", "150000.00"},
      {"SELECT GetJajanKuotaSisa('01.101.00001')", "150000.00"},
      {"SELECT GetJajanKuotaTerpakai('')", "0.00"},
      {"SELECT GetTabTransferLimit('01.101.00001', CURDATE())", "0.00"},  // a setting that is no number
      {"SELECT GetTabJajanLimit('01.101.00001', CURDATE())", "0.00"},
      {"SELECT GetTabStatus(3)", "DELETE"},
      {"SELECT GetTabStatus(4)", "TUTUP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    // An unknown key passes whether the function returns NULL or an empty text, because a null
    // QVariant also gives "" through toString.
    EXPECT_EQ(TestDb::scalar(QLatin1String(c.sql)).toString(), QLatin1String(c.expected));
  }
}
