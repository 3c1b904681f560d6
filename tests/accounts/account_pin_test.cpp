// The card PIN reset: its refusals, its one log row, and nothing else written.
#include <QRegularExpression>

#include <QLineEdit>
#include <QPushButton>

#include "AccountFixture.h"
#include "accounts/AccountService.h"
#include "accounts/frmTabMaster.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "support/MessageScript.h"

namespace {

// Every column of the account row except the PIN, as one text.
QString rowWithoutPin(const QString& rek) {
  // Reads row 0 through the admin connection and leaves out tab_pin. A before-and-after comparison
  // then shows that the reset changed nothing but the PIN.
  DbRecordSource rs;
  rs.Open(QStringLiteral("SELECT * FROM data_tabungan_master WHERE tab_rekening = ?"), TestDb::admin(), {rek});
  QStringList cells;
  for (int c = 0; c < rs.columnCount(); ++c)
    if (rs.columnName(c) != QLatin1String("tab_pin"))
      cells << rs.columnName(c) + QLatin1Char('=') + rs.valueAt(0, c).toString();
  return cells.join(QLatin1Char('|'));
}

}  // namespace

using AccountPin = AccountTest;

// Only the first account gets a card code. The second account is the control: its row must stay
// unchanged and its PIN must stay NULL.
TEST_F(AccountPin, ResetWritesThePinAndOneLogRowWithoutIt) {
  const QString rek = QStringLiteral("01.101.00001");
  AccountFixture::addAccount(rek, QStringLiteral("01.1.00001"));
  AccountFixture::addAccount(QStringLiteral("01.101.00002"), QStringLiteral("01.1.00002"));
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_rfid = 'CARD-1' WHERE tab_rekening = ?"), {rek});
  const QString before = rowWithoutPin(rek);
  const QString other = rowWithoutPin(QStringLiteral("01.101.00002"));
  // The log's office is expected to be "01", the session office set here.
  session().xKantor = QStringLiteral("01");
  AccountService svc(KoneksiUtama(), session());
  QString pin;
  ASSERT_TRUE(svc.resetPin(rek, QStringLiteral("Ahmad Fauzi"), QStringLiteral("CARD-1"), &pin).ok());
  // The PIN must be exactly six digits, anchored at both ends.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(pin).hasMatch()) << pin.toStdString();
  EXPECT_EQ(AccountFixture::column(rek, QStringLiteral("tab_pin")), pin);
  EXPECT_EQ(rowWithoutPin(rek), before);
  EXPECT_EQ(rowWithoutPin(QStringLiteral("01.101.00002")), other);
  EXPECT_TRUE(
      TestDb::scalar(QStringLiteral("SELECT tab_pin FROM data_tabungan_master WHERE tab_rekening = '01.101.00002'"))
          .isNull());
  // Exactly one log row is written.
  ASSERT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_pin")), 1);
  DbRecordSource log;
  log.Open(QStringLiteral("SELECT * FROM log_pin"), TestDb::admin());
  EXPECT_EQ(log.text(QStringLiteral("log_rekening")), rek);
  EXPECT_EQ(log.text(QStringLiteral("log_nama")), QStringLiteral("Ahmad Fauzi"));
  EXPECT_EQ(log.text(QStringLiteral("log_rfid")), QStringLiteral("CARD-1"));
  EXPECT_EQ(log.text(QStringLiteral("log_kantor")), QStringLiteral("01"));
  EXPECT_EQ(log.text(QStringLiteral("log_reg_alias")), QStringLiteral("admin"));
  EXPECT_EQ(log.text(QStringLiteral("log_version")), session().xVersi);
  EXPECT_FALSE(log.isNull(QStringLiteral("log_tanggal")));
  // The PIN text must not appear in any column of the log row, so the log records the reset
  // without the secret.
  for (int c = 0; c < log.columnCount(); ++c) {
    SCOPED_TRACE(log.columnName(c).toStdString());
    EXPECT_FALSE(log.valueAt(0, c).toString().contains(pin));
  }
}

// An empty account number and an empty card code are refused. An unknown account is reported as
// not found. In each case the PIN stays empty and the log stays empty.
TEST_F(AccountPin, RefusalsAndAMissingAccountWriteNothing) {
  AccountService svc(KoneksiUtama(), session());
  struct Case {
    const char* what;
    const char* rekening;
    const char* rfid;
    ServiceOutcome::Kind kind;
    const char* message;
  } cases[] = {
      {"not saved yet", "", "CARD-1", ServiceOutcome::Refused, "Simpan data terlebih dahulu!"},
      {"no card", "01.101.00001", "", ServiceOutcome::Refused, "RFID-CODE masih kosong!"},
      {"account gone", "01.101.00009", "CARD-1", ServiceOutcome::NotFound, "Data tidak ditemukan!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString pin;
    const ServiceOutcome o = svc.resetPin(QLatin1String(c.rekening), QStringLiteral("X"), QLatin1String(c.rfid), &pin);
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.message, QLatin1String(c.message));
    EXPECT_TRUE(pin.isEmpty());
  }
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_pin")), 0);
}

// openerRow mirrors the browser's cell layout: cell 0 empty, then the account number. Form_Load
// reads the account from it.
TEST_F(AccountPin, TheEditorAsksFirstAndShowsTheNewPinOnce) {
  const QString rek = QStringLiteral("01.101.00001");
  AccountFixture::addAccount(rek, QStringLiteral("01.1.00001"));
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_master SET tab_rfid = 'CARD-1'"));
  frmTabMaster f;
  f.view = QStringLiteral("edit");
  f.openerRow = QStringList{QString(), rek};
  f.Form_Load();
  MessageScript ms;
  // Answering no to the confirmation must leave the PIN NULL and write no log row.
  ms.answer(false);
  f.cmdPin->click();
  ASSERT_EQ(ms.count(), 1);
  EXPECT_EQ(ms.all()[0].text, QStringLiteral("Apakah yakin akan mereset PIN?"));
  // The question's title is empty.
  EXPECT_EQ(ms.all()[0].title, QString());  // the form's own caption, which is empty
  EXPECT_TRUE(TestDb::scalar(QStringLiteral("SELECT tab_pin FROM data_tabungan_master")).isNull());
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM log_pin")), 0);

  ms.clear();
  ms.answer(true);
  // Answering yes gives two messages: the question, then the new PIN under its own title.
  f.cmdPin->click();
  ASSERT_EQ(ms.count(), 2);
  // The expected message is built from the PIN stored in the database.
  const QString pin = AccountFixture::column(rek, QStringLiteral("tab_pin"));
  EXPECT_EQ(ms.last(), QStringLiteral("PIN telah direset, PIN default = ") + pin +
                           QStringLiteral("\n==> Silahkan ganti PIN default tersebut!"));
  EXPECT_EQ(ms.all()[1].title, QStringLiteral("OLVENIX"));

  // Without a card code the reset is refused before the question.
  ms.clear();
  f.txtRfid->clear();
  f.cmdPin->click();
  EXPECT_EQ(ms.texts(), QStringList{QStringLiteral("RFID-CODE masih kosong!")});
}
