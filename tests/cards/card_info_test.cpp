// Card information and card usage history: figures for a small fixture.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include "CardFixture.h"
#include "cards/CardInfoService.h"
#include "cards/frmTabHistoryKartu.h"
#include "cards/frmTabKartu.h"
#include "core/db/Koneksi.h"
#include "core/ui/ListView.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"

namespace {
// The first fixture customer's account, whose card code is A1B2C3D4.
const QString kRek = QStringLiteral("01.101.00001");
}

using CardInfo = CardTest;

TEST_F(CardInfo, LooksUpTheCardCodeExactlyAsTyped) {
  // "A1B2C3D" is one character short of a stored code and must not be found, so the lookup is by
  // exact match, not by prefix.
  struct Case {
    const char* code;
    bool found;
    const char* rekening;
  } cases[] = {
      {"A1B2C3D4", true, "01.101.00001"},
      {"FFEE0011", true, "01.101.00002"},
      {"ZZZZ", false, ""},
      {"A1B2C3D", false, ""},
      {"A1'B2", false, ""},  // an apostrophe is a plain character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Result<std::optional<CardAccount>> r = CardInfoService::lookup(KoneksiUtama(), QString::fromLatin1(c.code));
    ASSERT_TRUE(r) << r.error().toStdString();
    EXPECT_EQ(r->has_value(), c.found);
    // value_or(CardAccount{}) gives an empty rekening when nothing is found, which matches the ""
    // in those cases.
    EXPECT_EQ(r->value_or(CardAccount{}).rekening, QString::fromLatin1(c.rekening));
  }
  const Result<std::optional<CardAccount>> r = CardInfoService::lookup(KoneksiUtama(), QStringLiteral("A1B2C3D4"));
  ASSERT_TRUE(r && *r);
  const CardAccount& a = **r;
  EXPECT_EQ(a.nasabah, QStringLiteral("01.1.00001"));
  EXPECT_EQ(a.nama, QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(a.kelas, QStringLiteral("3A"));
  EXPECT_EQ(a.alt1, QStringLiteral("ALT001"));
  EXPECT_EQ(a.pemilik, QStringLiteral("1"));
  EXPECT_EQ(a.status, QStringLiteral("1"));
  // The fixture stores tab_tgl_buka as '2024-02-03', and it is read back day first as
  // "03-02-2024".
  EXPECT_EQ(a.registrasi, QStringLiteral("03-02-2024"));
}

// Only status 1 rows of this account are listed, ordered by date rather than by insert order: T1,
// T3, T5. The balance runs 10000, then 10000-25000=-15000, then -15000+3000=-12000.
TEST_F(CardInfo, RunningBalanceFollowsTheListedRowsAndGoesNegative) {
  addTrans(QStringLiteral("T3"), QDate(2024, 3, 3), kRek, 0, 25000);
  addTrans(QStringLiteral("T1"), QDate(2024, 3, 1), kRek, 10000, 0);
  addTrans(QStringLiteral("T2"), QDate(2024, 3, 2), kRek, 5000, 0, 0);  // saved, not validated
  addTrans(QStringLiteral("T4"), QDate(2024, 3, 4), kRek, 7000, 0, 9);  // cancelled
  addTrans(QStringLiteral("T5"), QDate(2024, 3, 5), kRek, 3000, 0, 1, QStringLiteral("A1B2C3D4"), QStringLiteral("02"));
  addTrans(QStringLiteral("X1"), QDate(2024, 3, 1), QStringLiteral("01.101.00002"), 99000, 0);
  const Result<std::vector<CardTrans>> read = CardInfoService::mutasi(KoneksiUtama(), kRek);
  ASSERT_TRUE(read) << read.error().toStdString();
  const std::vector<CardTrans>& rows = *read;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, QStringLiteral("T1"));
  EXPECT_EQ(rows[1].id, QStringLiteral("T3"));
  EXPECT_EQ(rows[2].id, QStringLiteral("T5"));
  EXPECT_EQ(CardInfoService::runningBalance(rows), (std::vector<qint64>{10000, -15000, -12000}));

  // The screen shows the same figures, "-15.000" with the minus in front.
  frmTabKartu f;
  f.txtRfid->setText(QStringLiteral("A1B2C3D4"));
  f.cmdCek->click();
  EXPECT_EQ(f.txtNoRekening->text(), kRek);
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f.ListView1->rowCount(), 0);  // the lookup does not fill the list
  f.cmdPreview->click();
  ASSERT_EQ(f.ListView1->rowCount(), 3);
  // Thousands are grouped with a dot, and the minus sign comes before the digits.
  EXPECT_EQ(f.ListView1->cell(1, 6), QStringLiteral("-15.000"));
  EXPECT_EQ(f.ListView1->cell(2, 6), QStringLiteral("-12.000"));
  // Column 4 holds T5's incoming 3000.
  EXPECT_EQ(f.ListView1->cell(2, 4), QStringLiteral("3.000"));
}

TEST_F(CardInfo, UnknownOrEmptyCodeNeverShowsAnotherCardsAccount) {
  MessageScript msg;
  frmTabKartu f;
  // Clicked with an empty code field, so the first message is the empty-code one.
  f.cmdCek->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Kode tidak boleh kosong!"));
  f.txtRfid->setText(QStringLiteral("A1B2C3D4"));
  f.cmdCek->click();
  ASSERT_EQ(f.txtNoRekening->text(), kRek);
  f.txtRfid->setText(QStringLiteral("NOPE"));
  f.cmdCek->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Data tidak ditemukan!"));
  // After a good lookup, an unknown code clears the previous account's fields and resets the
  // balance to "0".
  EXPECT_TRUE(f.txtNoRekening->text().isEmpty());
  EXPECT_TRUE(f.txtNamaLengkap->text().isEmpty());
  EXPECT_TRUE(f.txtAlamat->toPlainText().isEmpty());
  EXPECT_EQ(f.txtSaldoEfektif->text(), QStringLiteral("0"));
}

// The history keeps status 1 rows of this account that carry a non-empty card code and fall
// between the migration date and today, both ends included. It leaves out H-BEFORE, H-FUTURE,
// H-SAVED, H-CANCEL, H-NOCARD, H-NULL and H-OTHER.
TEST_F(CardInfo, HistoryListsValidatedCardRowsFromTheMigrationDateToToday) {
  const QDate migrasi(2024, 1, 1);  // the base fixture's TanggalMigrasi
  const QDate today = serverToday();
  const QString card = QStringLiteral("A1B2C3D4");
  addTrans(QStringLiteral("H-MIG"), migrasi, kRek, 0, 4000, 1, card, QStringLiteral("02"));
  addTrans(QStringLiteral("H-BEFORE"), migrasi.addDays(-1), kRek, 0, 1000, 1, card, QStringLiteral("02"));
  addTrans(QStringLiteral("H-TODAY"), today, kRek, 0, 6000, 1, card, QStringLiteral("02"));
  addTrans(QStringLiteral("H-FUTURE"), today.addDays(1), kRek, 0, 8000, 1, card, QStringLiteral("02"));
  addTrans(QStringLiteral("H-SAVED"), migrasi.addDays(5), kRek, 0, 500, 0, card, QStringLiteral("02"));
  addTrans(QStringLiteral("H-CANCEL"), migrasi.addDays(5), kRek, 0, 700, 9, card, QStringLiteral("02"));
  addTrans(QStringLiteral("H-NOCARD"), migrasi.addDays(6), kRek, 0, 900, 1, QString());
  addTrans(QStringLiteral("H-NULL"), migrasi.addDays(6), kRek, 0, 900, 1, QVariant());
  addTrans(QStringLiteral("H-CREDIT"), migrasi.addDays(7), kRek, 2500, 0, 1, card, QStringLiteral("01"));
  addTrans(QStringLiteral("H-OTHER"), migrasi.addDays(7), QStringLiteral("01.101.00002"), 0, 3000, 1,
           QStringLiteral("FFEE0011"), QStringLiteral("02"));

  const Result<std::vector<CardTrans>> read = CardInfoService::history(KoneksiUtama(), kRek);
  ASSERT_TRUE(read) << read.error().toStdString();
  const std::vector<CardTrans>& rows = *read;
  QStringList ids;
  for (const CardTrans& t : rows) ids << t.id;
  EXPECT_EQ(ids, (QStringList{QStringLiteral("H-MIG"), QStringLiteral("H-CREDIT"), QStringLiteral("H-TODAY")}));
  // The total is 4000 from H-MIG plus 6000 from H-TODAY. H-CREDIT is listed but has keluar 0.
  EXPECT_EQ(CardInfoService::totalKeluar(rows), 10000);  // the credit adds nothing

  // The screen, handed the account the editor shows.
  QWidget editor;
  // The form reads the history when it is constructed, so its fields are checked right away.
  frmTabHistoryKartu f(&editor, AccountArg{kRek, QStringLiteral("Ahmad Fauzi"), {}, {}});
  EXPECT_EQ(f.txtNoRekening->text(), kRek);
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("3"));
  EXPECT_EQ(f.txtJumlahTrans->text(), QStringLiteral("10.000"));
  EXPECT_EQ(f.ListView1->cell(1, 4), QStringLiteral("2.500"));  // the hidden "Masuk"
  // 777 is the fixed trans_saldo_akhir that addTrans writes.
  EXPECT_EQ(f.ListView1->cell(0, 6), QStringLiteral("777"));    // the stored balance, hidden
}

TEST_F(CardInfo, EmptyHistoryShowsZerosAndRefusesTheExport) {
  MessageScript msg;
  frmTabHistoryKartu f;  // no account
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("0"));
  EXPECT_EQ(f.txtJumlahTrans->text(), QStringLiteral("0"));
  f.cmdExport->click();
  EXPECT_EQ(msg.last(), QStringLiteral("Tidak ada data!"));
}

// A card read that fails says so with the server's text and leaves no other card's figures.
TEST_F(CardInfo, FailedReadsShowTheServersText) {
  addTrans(QStringLiteral("T1"), QDate(2024, 3, 1), kRek, 10000, 0);
  // A read counts as reported when there is at least one message, and the last one starts with the
  // database-error prefix and names the hidden table.
  auto reported = [](const MessageScript& msg, const char* table) {
    return msg.count() >= 1 && msg.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n")) &&
           msg.last().contains(QLatin1String(table));
  };
  {
    SCOPED_TRACE("card lookup");
    frmTabKartu f;
    // The table stays hidden only while hidden is in scope, so each block starts with every table
    // readable.
    HiddenTable hidden(QStringLiteral("data_tabungan_master"));
    MessageScript msg;
    f.txtRfid->setText(QStringLiteral("A1B2C3D4"));
    f.cmdCek->click();
    EXPECT_TRUE(reported(msg, "data_tabungan_master")) << msg.last().toStdString();
    EXPECT_EQ(f.txtNoRekening->text(), QString());
  }
  {
    SCOPED_TRACE("card's transactions");
    frmTabKartu f;
    f.txtRfid->setText(QStringLiteral("A1B2C3D4"));
    f.cmdCek->click();
    ASSERT_EQ(f.txtNoRekening->text(), kRek);
    // Hidden only after the lookup has succeeded, so only the transaction read in Preview fails.
    HiddenTable hidden(QStringLiteral("data_tabungan_trans"));
    MessageScript msg;
    f.cmdPreview->click();
    EXPECT_TRUE(reported(msg, "data_tabungan_trans")) << msg.last().toStdString();
    EXPECT_EQ(f.ListView1->rowCount(), 0);
  }
  {
    SCOPED_TRACE("card history");
    // Hidden before the form is built, because its constructor already reads the history.
    HiddenTable hidden(QStringLiteral("data_tabungan_trans"));
    MessageScript msg;
    frmTabHistoryKartu f(nullptr, AccountArg{kRek, QStringLiteral("Ahmad Fauzi"), {}, {}});
    EXPECT_TRUE(reported(msg, "data_tabungan_trans")) << msg.last().toStdString();
    EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("0"));
    EXPECT_EQ(f.txtJumlahTrans->text(), QStringLiteral("0"));
  }
}
