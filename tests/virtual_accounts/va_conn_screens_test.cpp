// The main roads through the connector's screens: the editor adds a request for a picked account
// and refuses a used number keeping its boxes; the withdrawal screen checks, asks and writes a
// request; the collective form stages and creates; the history lists and asks a re-post.
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "VaConnFixture.h"
#include "core/Session.h"
#include "core/db/Koneksi.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/ListView.h"
#include "core/ui/PickerDialog.h"
#include "support/HiddenTable.h"
#include "support/MessageScript.h"
#include "virtual_accounts/VaHistoryService.h"
#include "virtual_accounts/VaKolektifService.h"
#include "virtual_accounts/frmTabTransBrowseVA.h"
#include "virtual_accounts/frmVATabungan.h"
#include "virtual_accounts/frmVaHistory.h"
#include "virtual_accounts/frmVaKolektif.h"
#include "virtual_accounts/frmVaTarik.h"

using namespace VaConn;

namespace {
// The account picker belongs to the accounts' subsystem: a bare picker stands in for it here.
void registerPicker() {
  // Registers frmTabCari as a modal factory that makes a bare PickerDialog, so cmdAmbil in the
  // editor opens a dialog the modal runner can fill.
  ScreenRegistry::instance().addModal(
      QStringLiteral("frmTabCari"),
      ScreenRegistry::Factory([](QWidget* p, const ScreenArgs&) -> QDialog* { return new PickerDialog(p); }));
}
// Builds the editor in add mode. view must be set before Form_Load, which reads it. The form is
// shown so visibility checks see a live window, and the unique_ptr closes it when the caller's
// scope ends.
std::unique_ptr<frmVATabungan> addEditor() {
  auto f = std::make_unique<frmVATabungan>();
  f->view = QStringLiteral("tambah");
  f->Form_Load();
  f->show();
  return f;
}
}  // namespace

TEST_F(VaConnTest, TheEditorAddsARequestForThePickedAccountAndKeepsItsBoxesOnARefusal) {
  // With prefix 98810000 and the picked registration 01100001, the editor's number is their
  // concatenation, 9881000001100001, which is 16 characters, as the label reports.
  session().xVaPrefix = QStringLiteral("98810000");
  // The picker row as the runner hands it back: an empty first column, then the account, office,
  // registration number and name.
  QStringList picked{QString(), kA, QStringLiteral("01"), QStringLiteral("01100001"), QStringLiteral("Ahmad")};
  // Every modal opened while this runner is set is treated as a PickerDialog and fed the current
  // value of picked. The lambda captures by reference, so reassigning picked later changes what
  // the second editor receives. The runner is cleared at the end of the test.
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    if (auto* picker = qobject_cast<PickerDialog*>(d)) picker->take(picked);
  });
  registerPicker();
  MessageScript msgs;
  {
    const auto f = addEditor();
    // Before any account is picked, Command1 and cmdRecreate are disabled.
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_FALSE(f->cmdRecreate->isEnabled());
    f->cmdAmbil->click();
    EXPECT_EQ(f->txtNorek->text(), kA);
    EXPECT_EQ(f->txtNumber->text(), QStringLiteral("9881000001100001"));
    EXPECT_EQ(f->lblDigit->text(), QStringLiteral("16 digit"));
    // An e-mail containing an apostrophe must still save.
    f->txtEmail->setText(QStringLiteral("ayah'ahmad@contoh.id"));
    f->cmdSimpan->click();
    EXPECT_EQ(msgs.last(), QStringLiteral("Data telah disimpan"));
    EXPECT_EQ(link(kA), QStringLiteral("9881000001100001"));
  }
  // The same number for another account: refused, nothing written, the boxes as typed.
  picked = {QString(), kB, QStringLiteral("01"), QStringLiteral("01100001"), QStringLiteral("Budi")};
  // A fresh editor picks Budi's account together with Ahmad's registration number, so it builds
  // the same 9881000001100001 that is already in use.
  const auto f = addEditor();
  f->cmdAmbil->click();
  // Messages from the pick are cleared, so the save's refusal has to be the only message recorded.
  msgs.clear();
  f->cmdSimpan->click();
  EXPECT_EQ(msgs.texts(), QStringList({QStringLiteral("Nomor VA telah digunakan, gunakan nomor lain!")}));
  // The refused editor stays open with Budi's account still in its box, and no number was tied to
  // Budi.
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->txtNorek->text(), kB);
  EXPECT_EQ(link(kB), QString());
  ScreenRegistry::instance().setModalRunner(nullptr);
}

TEST_F(VaConnTest, TheWithdrawalScreenChecksAsksAndWritesARequest) {
  // One pending callback of 50,000 at status 1 is the money the withdrawal screen reports as
  // available.
  TestDb::exec(
      QStringLiteral("INSERT INTO va_callback (callback_va, callback_tanggal, callback_time, callback_ammount, "
                     "callback_status) VALUES ('9881000000000003', CURDATE(), NOW(), 50000, 1)"));
  MessageScript msgs;
  frmVaTarik f;
  f.Form_Load();
  f.show();
  EXPECT_EQ(f.txtAvailable->text(), QStringLiteral("50.000"));
  EXPECT_EQ(f.txtAdmin->text(), QStringLiteral("4.000"));
  // The total is nominal plus the 4,000 fee: 5,999 + 4,000 = 9,999. That is below 10,000, so
  // validation refuses before it asks anything.
  f.txtNominal->setText(QStringLiteral("5999"));
  EXPECT_EQ(f.txtJumlah->text(), QStringLiteral("9.999"));
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Jumlah tarik minimal 10.000!"));
  // 46,000 + 4,000 = 50,000, the whole available amount.
  f.txtNominal->setText(QStringLiteral("46000"));
  msgs.clear();
  // The question is answered No, so no request is written and va_tarik stays empty.
  msgs.answer(false);
  f.cmdValidasi->click();  // No: nothing written
  EXPECT_EQ(msgs.texts(), QStringList({QStringLiteral("Apakah yakin akan validasi penarikan ini?")}));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM va_tarik")), 0);
  msgs.clear();
  // The second validation goes through. The request takes the whole 50,000, the available amount
  // drops to 0, the nominal box resets, and the one listed request shows REQUEST in column 12 and
  // its 50,000 in column 3.
  f.cmdValidasi->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Validasi Sukses"));
  EXPECT_EQ(f.txtAvailable->text(), QStringLiteral("0"));
  EXPECT_EQ(f.txtNominal->text(), QStringLiteral("0"));
  EXPECT_EQ(f.ListView1->rowCount(), 1);
  EXPECT_EQ(f.ListView1->cell(0, 12), QStringLiteral("REQUEST"));
  EXPECT_EQ(f.ListView1->cell(0, 3), QStringLiteral("50.000"));
  EXPECT_EQ(f.txtTotal->text(), QStringLiteral("50.000"));
}

TEST_F(VaConnTest, TheCollectiveFormStagesTheTickedAndCreates) {
  session().xVaPrefix = QStringLiteral("98810000");
  MessageScript msgs;
  frmVaKolektif f;
  f.Form_Load();
  f.show();
  // Two candidates are listed at load. cmdSelect ticks both, and posting refuses until Expired is
  // filled.
  EXPECT_EQ(f.txtJumlah1->text(), QStringLiteral("2"));
  f.cmdSelect->click();
  EXPECT_EQ(f.txtChecked->text(), QStringLiteral("2"));
  f.cmdPost->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Expired harus diisi!"));
  f.txtExpired->setText(QStringLiteral("2050-12-31 23:23:23"));
  f.txtDeskripsi->setText(QStringLiteral("Tabungan"));
  f.cmdPost->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Posting Sukses"));
  // Both ticked candidates are staged in the second list.
  EXPECT_EQ(f.txtJumlah2->text(), QStringLiteral("2"));
  // A box the requests would be written with, emptied: refused before the question.
  f.txtDeskripsi->clear();
  msgs.clear();
  // Create checks the description box before it asks, so the refusal is the only message and no
  // number reaches Ahmad's account.
  f.cmdCreate->click();
  EXPECT_EQ(msgs.texts(), QStringList({QStringLiteral("Deskripsi harus diisi!")}));
  EXPECT_EQ(link(kA), QString());
  f.txtDeskripsi->setText(QStringLiteral("Tabungan"));
  f.cmdCreate->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Create VA Sukses"));
  // After a successful create the candidate count drops to 0, and each staged account gets the
  // prefix plus its registration number.
  EXPECT_EQ(f.txtJumlah1->text(), QStringLiteral("0"));
  EXPECT_EQ(link(kA), QStringLiteral("9881000001100001"));
  EXPECT_EQ(link(kB), QStringLiteral("9881000001100002"));
}

// Create with nothing staged makes nothing and says so: never "Create VA Sukses".
TEST_F(VaConnTest, TheCollectiveFormsCreateWithNothingStagedSaysSo) {
  MessageScript msgs;
  frmVaKolektif f;
  f.Form_Load();
  f.txtExpired->setText(QStringLiteral("2050-12-31 23:23:23"));
  f.txtDeskripsi->setText(QStringLiteral("Tabungan"));
  // Nothing was ticked or posted, so the staging list is empty when Create is clicked.
  f.cmdCreate->click();
  EXPECT_EQ(msgs.last(), VaKolektifService::kNothingToCreate);
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_EQ(TestDb::count("SELECT COUNT(*) FROM va_master"), 1);  // Citra's, from before
  EXPECT_EQ(link(kA), QString());
}

TEST_F(VaConnTest, TheHistoryListsTheDayAndAsksARepost) {
  // One callback at status 2 for Citra's number, dated today, with id 7 so its status can be read
  // back afterwards.
  TestDb::exec(
      QStringLiteral("INSERT INTO va_callback (callback_id, callback_va, callback_nama, callback_tanggal, "
                     "callback_time, callback_ammount, callback_admin, callback_status) VALUES "
                     "(7, '9881000000000003', 'QZ IBU CITRA', CURDATE(), NOW(), 75000, 2500, 2)"));
  MessageScript msgs;
  frmVaHistory f;
  f.show();
  // Re-Post before Preview has no listed row to act on.
  f.cmdRepost->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Tidak ada data"));
  f.cmdPreview->click();
  ASSERT_EQ(f.ListView1->rowCount(), 1);
  // Column 2 shows the account that carries the number, Citra's. Column 4 shows the payer's name
  // without the stored leading "QZ ".
  EXPECT_EQ(f.ListView1->cell(0, 2), kC);
  EXPECT_EQ(f.ListView1->cell(0, 4), QStringLiteral("IBU CITRA"));
  EXPECT_EQ(f.txtTotal->text(), QStringLiteral("75.000"));
  msgs.clear();
  f.cmdRepost->click();
  EXPECT_EQ(msgs.last(), QStringLiteral("Repost sukses, tunggu beberapa saat kemudian klik PREVIEW"));
  // Re-posting moves the row from status 2 to 0.
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT callback_status FROM va_callback WHERE callback_id = 7")).toInt(), 0);
}

// "Re-Post" refuses a row it may not re-post with its own text before it asks anything: one
// refused for its amount, one of another day, one whose posting stands, one the workbook import
// posted, one the connector withdrew since the list was read. Only a row it may re-post gets the
// question, and No leaves it as it was.
TEST_F(VaConnTest, RepostRefusesARowItMayNotRepostBeforeItAsks) {
  // Two legs on Citra's account. VC13X1 is the posting key that callback 3 names. VA0001 carries a
  // receipt stamp of today at 09:00:00 and a description naming the number; callback 4 (09:00:00,
  // 40,000) is refused as that import posting.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, trans_rekening, "
      "trans_jumlah_masuk, trans_status, trans_kuitansi, trans_uraian) VALUES "
      "('VC13X1', CURDATE(), '13', '01', ?, 20000, 1, '', ''), "
      "('VA0001', CURDATE(), '13', '01', ?, 40000, 1, CONCAT(DATE_FORMAT(CURDATE(), '%Y%m%d'), '090000'), "
      "'Setor VA dari 9881000000000003 Ibu Citra')"),
      {kC, kC});
  // Six callbacks for one number, one per case. Callback 1 is 0.50 at status 3, callback 2 is
  // yesterday's, callback 3 is already posted, and callback 4 matches the import's leg. Callbacks
  // 5 and 6 are plain status-2 rows of today.
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_id, callback_va, callback_nama, callback_tanggal, callback_time, "
      "callback_ammount, callback_transid, callback_status) VALUES "
      "(1, '9881000000000003', 'Ibu', CURDATE(), NOW(), 0.50, '', 3), "
      "(2, '9881000000000003', 'Ibu', CURDATE() - INTERVAL 1 DAY, NOW() - INTERVAL 1 DAY, 10000, '', 2), "
      "(3, '9881000000000003', 'Ibu', CURDATE(), NOW(), 20000, 'VC13X1', 1), "
      "(4, '9881000000000003', 'Ibu', CURDATE(), TIMESTAMP(CURDATE(), '09:00:00'), 40000, '', 2), "
      "(5, '9881000000000003', 'Ibu', CURDATE(), NOW(), 50000, '', 2), "
      "(6, '9881000000000003', 'Ibu', CURDATE(), NOW(), 60000, '', 2)"));
  MessageScript msgs;
  frmVaHistory f;
  f.show();
  // The range starts yesterday, so callback 2 is listed as well, making six rows.
  f.dtAwal->setDate(QDate::currentDate().addDays(-1));
  f.cmdPreview->click();
  ASSERT_EQ(f.ListView1->rowCount(), 6);
  // the connector withdraws one after the list was read
  TestDb::exec(QStringLiteral("UPDATE va_callback SET callback_status = -1 WHERE callback_id = 5"));
  // rowOf finds a row by its callback id in column 14 rather than relying on the list's order; it
  // returns -1 when the id is absent.
  auto rowOf = [&](const QString& id) {
    for (int r = 0; r < f.ListView1->rowCount(); ++r)
      if (f.ListView1->cell(r, 14) == id) return r;
    return -1;
  };
  auto statuses = [] {
    return TestDb::scalar(QStringLiteral("SELECT GROUP_CONCAT(callback_status ORDER BY callback_id) FROM va_callback"))
        .toString();
  };
  // asked counts Yes/No questions among all recorded messages, so a refusal shown after a question
  // would still be caught.
  auto asked = [&] {
    int n = 0;
    for (const MessageRecord& m : msgs.all()) n += m.buttons == MsgButtons::YesNo;
    return n;
  };
  struct Case {
    const char* id;
    QString refusal;
  } refused[] = {
      {"1", VaHistoryService::kNominalTidakValid}, {"2", VaHistoryService::kBukanHariIni},
      {"3", VaHistoryService::kSudahPosting},      {"4", VaHistoryService::kSudahImport},
      {"5", QStringLiteral("Data tidak ditemukan!")},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.id);
    const int r = rowOf(QString::fromLatin1(c.id));
    ASSERT_GE(r, 0);
    f.ListView1->setCurrentRow(r);
    msgs.clear();
    f.cmdRepost->click();
    EXPECT_EQ(asked(), 0);
    EXPECT_EQ(msgs.texts(), QStringList({c.refusal}));
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    // The statuses read the same after every refusal, so refusing writes nothing. Callback 5's -1
    // is the update made after the list was read.
    EXPECT_EQ(statuses(), QStringLiteral("3,2,1,2,-1,2"));
  }
  // A row it may re-post: the question, and No changes nothing; Yes asks the connector.
  f.ListView1->setCurrentRow(rowOf(QStringLiteral("6")));
  msgs.clear();
  // Answered No: one message in all, the question, and no status changes.
  msgs.answer(false);
  f.cmdRepost->click();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(msgs.count(), 1);
  EXPECT_EQ(statuses(), QStringLiteral("3,2,1,2,-1,2"));
  msgs.clear();
  // This time the re-post goes through, and only callback 6 moves from 2 to 0.
  f.cmdRepost->click();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(msgs.last(), QStringLiteral("Repost sukses, tunggu beberapa saat kemudian klik PREVIEW"));
  EXPECT_EQ(statuses(), QStringLiteral("3,2,1,2,-1,0"));
}

TEST_F(VaConnTest, AFailedReadSaysTheServersTextAndAnUnloadedRequestCannotBeSavedOver) {
  // The request's name, expiry and status before the failing loads, kept to show afterwards that a
  // failed read leaves the stored request untouched.
  const QString stored = TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', va_nama, va_expired, va_status) FROM "
                                                       "va_master WHERE va_number = '9881000000000003'"))
                             .toString();
  const QString id =
      TestDb::scalar(QStringLiteral("SELECT va_id FROM va_master WHERE va_number = '9881000000000003'")).toString();
  // says is true when some message starts with the database-error prefix and names the given
  // table, which ties each failure to its table.
  auto says = [](const MessageScript& msgs, const char* table) {
    bool found = false;
    for (const QString& t : msgs.texts())
      found = found || (t.startsWith(QStringLiteral("Terjadi kesalahan database:\n")) && t.contains(table));
    return found;
  };
  {
    SCOPED_TRACE("the editor's request and its bank list");
    MessageScript msgs;
    // Each HiddenTable makes its table unreadable for this scope, so both the request and the bank
    // list fail. With no request loaded, save and recreate stay disabled, so empty boxes cannot be
    // saved over the stored request.
    HiddenTable hidden(QStringLiteral("va_master"));
    HiddenTable banks(QStringLiteral("va_bank"));
    frmVATabungan f;
    f.view = QStringLiteral("edit");
    // In edit mode the editor takes its request from openerRow, a 12-column row whose column 10
    // holds the va_id.
    f.openerRow = QStringList(12);
    f.openerRow[10] = id;
    f.Form_Load();
    EXPECT_TRUE(says(msgs, "va_master")) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(says(msgs, "va_bank")) << msgs.texts().join(" | ").toStdString();
    EXPECT_FALSE(f.cmdSimpan->isEnabled());
    EXPECT_FALSE(f.cmdRecreate->isEnabled());
  }
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CONCAT_WS('|', va_nama, va_expired, va_status) FROM va_master "
                                          "WHERE va_number = '9881000000000003'"))
                .toString(),
            stored);
  {
    SCOPED_TRACE("the editor's payment log");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("va_callback"));
    frmVATabungan f;
    f.view = QStringLiteral("edit");
    f.openerRow = QStringList(12);
    f.openerRow[10] = id;
    f.Form_Load();
    // Only the payment log fails here. The request itself loads and save stays enabled.
    EXPECT_EQ(f.txtNumber->text(), QStringLiteral("9881000000000003"));
    EXPECT_TRUE(says(msgs, "va_callback")) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(f.cmdSimpan->isEnabled());
  }
  {
    SCOPED_TRACE("the collective form's two lists");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("data_nasabah_master"));
    frmVaKolektif f;
    f.Form_Load();
    EXPECT_EQ(f.ListView1->rowCount(), 0);
    // Exactly two messages, one for each of the form's two lists, and the candidate list stays
    // empty.
    EXPECT_EQ(msgs.count(), 2) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(says(msgs, "data_nasabah_master"));
  }
  {
    SCOPED_TRACE("the withdrawal list and its totals");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("va_tarik"));
    frmVaTarik f;
    f.Form_Load();
    // Two messages, for the list and its totals, and the row count shows 0.
    EXPECT_EQ(f.txtJumlahData->text(), QStringLiteral("0"));
    EXPECT_EQ(msgs.count(), 2) << msgs.texts().join(" | ").toStdString();
    EXPECT_TRUE(says(msgs, "va_tarik"));
  }
  {
    SCOPED_TRACE("the payment history");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("va_callback"));
    frmVaHistory f;
    f.cmdPreview->click();
    EXPECT_EQ(f.txtJumlah1->text(), QStringLiteral("0"));
    EXPECT_TRUE(says(msgs, "va_callback")) << msgs.texts().join(" | ").toStdString();
  }
  {
    SCOPED_TRACE("the leg browser");
    MessageScript msgs;
    HiddenTable hidden(QStringLiteral("data_tabungan_trans"));
    frmTabTransBrowseVA f;
    f.cmdPreview->click();
    EXPECT_EQ(f.lblJumlahData->text(), QStringLiteral("Jumlah : 0"));
    EXPECT_TRUE(says(msgs, "data_tabungan_trans")) << msgs.texts().join(" | ").toStdString();
  }
}

TEST_F(VaConnTest, EachWindowGivesItsListsTheRoomTheirColumnsNeed) {
  session().xVaPrefix = QStringLiteral("98810000");
  // Wide values in the callback's columns (a 13-digit trxid, a JSON response, 1,250,000) so the
  // column widths are measured against long text.
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_callback (callback_va, callback_nama, callback_prefix, callback_tanggal, callback_time, "
      "callback_trxid, callback_ntb, callback_ammount, callback_admin, callback_transid, callback_status, "
      "callback_respon) VALUES ('9881000000000003', 'QZ IBU CITRA', '98810000', CURDATE(), NOW(), '1234567890123', "
      "'987654321098', 1250000, 2500, 'VA13202612140001', 1, '{\"trx_id\":\"1234567890123\"}')"));
  // A withdrawal with seven- and eight-digit amounts. The total is 1,000,000 + 4,000 = 1,004,000,
  // and 12,500,000 − 1,004,000 = 11,496,000 is its closing balance.
  TestDb::exec(QStringLiteral(
      "INSERT INTO va_tarik (tarik_id, tarik_tanggal, tarik_saldo_awal, tarik_nominal, tarik_admin, tarik_total, "
      "tarik_reg_date, tarik_reg_alias, tarik_status, tarik_saldo_akhir) VALUES ('20261214001', NOW(), 12500000, "
      "1000000, 4000, 1004000, NOW(), 'admin', 2, 11496000)"));
  MessageScript msgs;
  // processEvents lets pending layout run before measuring. Each list must hold rows, and the room
  // its columns need must not exceed its width.
  auto fits = [](ListView* list, const char* what) {
    SCOPED_TRACE(what);
    QCoreApplication::processEvents();
    EXPECT_GT(list->rowCount(), 0);
    EXPECT_LE(list->roomForColumns(), list->width()) << what;
  };
  {
    frmVaTarik f;
    f.Form_Load();
    f.show();
    fits(f.ListView1, "withdrawal requests");
  }
  {
    frmVaHistory f;
    f.show();
    f.cmdPreview->click();
    fits(f.ListView1, "payment history");
  }
  {
    frmVATabungan f;
    f.view = QStringLiteral("edit");
    f.openerRow = QStringList(12);
    // The editor opens Citra's request, whose payment log holds the callback inserted above.
    f.openerRow[10] =
        TestDb::scalar(QStringLiteral("SELECT va_id FROM va_master WHERE va_number = '9881000000000003'")).toString();
    f.Form_Load();
    f.show();
    fits(f.ListView1, "the editor's payment log");
  }
  {
    frmVaKolektif f;
    f.Form_Load();
    f.show();
    f.txtExpired->setText(QStringLiteral("2050-12-31 23:23:23"));
    f.txtDeskripsi->setText(QStringLiteral("Tabungan santri"));
    // The candidate list is measured after select and post, so it has rows to size.
    f.cmdSelect->click();
    f.cmdPost->click();
    fits(f.ListView1, "collective candidates");
  }
}

// A student number too long for a number's column: ">>" stages the others and says, in one
// warning, which row it left out and why; no other warning about that row.
TEST_F(VaConnTest, TheCollectiveFormLeavesOutANumberTooLongAndSaysWhichInOneWarning) {
  session().xVaPrefix = QStringLiteral("98810000");
  // Budi's nasabah_alt2 is set with dots. The posted number drops them: 98810000 + 011000010000002
  // is 23 characters, over the limit of 20.
  TestDb::exec(QStringLiteral("UPDATE data_nasabah_master n JOIN data_tabungan_master m ON n.nasabah_id = m.tab_nasabah "
                              "SET n.nasabah_alt2 = '0110.0001.0000.002' WHERE m.tab_rekening = ?"),
               {kB});
  MessageScript msgs;
  frmVaKolektif f;
  f.Form_Load();
  f.show();
  f.cmdSelect->click();
  f.txtExpired->setText(QStringLiteral("2050-12-31 23:23:23"));
  f.txtDeskripsi->setText(QStringLiteral("Tabungan"));
  msgs.clear();
  f.cmdPost->click();
  // Exactly one message, so no other warning about Budi's row appears.
  ASSERT_EQ(msgs.count(), 1);
  EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
  EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Posting: 1 diposting, 1 tidak diposting:\n- 98810000011000010000002 an. ")))
      << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().endsWith(QStringLiteral(": nomor VA 23 karakter, paling banyak 20"))) << msgs.last().toStdString();
  EXPECT_EQ(f.txtJumlah2->text(), QStringLiteral("1"));
  // Only Ahmad's account reaches the staging list.
  EXPECT_EQ(f.ListView2->cell(0, 1), kA);
}
