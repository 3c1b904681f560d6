// The customer editor walked through its controls.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "CustomerFixture.h"
#include "core/Clock.h"
#include "core/Session.h"
#include "core/image/Picture.h"
#include "core/main/ScreenRegistry.h"
#include "core/ui/BoxLength.h"
#include "core/ui/FileChooser.h"
#include "core/ui/PhotoBox.h"
#include "customers/CustomerPhoto.h"
#include "customers/Register.h"
#include "customers/frmNasabahMaster.h"
#include "customers/frmNasabahPendukung.h"
#include "support/MessageScript.h"

using namespace CustomerFixture;

namespace {

// Registers the customer screens for each test; TearDown clears the modal runner and the
// file-chooser script because tests hand them lambdas that capture their own locals by reference.
class CustomerEditorScreen : public CustomerTest {
protected:
  void SetUp() override {
    CustomerTest::SetUp();
    registerCustomerScreens();
  }
  void TearDown() override {
    ScreenRegistry::instance().setModalRunner(nullptr);
    FileChooser::setScript(nullptr);
    CustomerTest::TearDown();
  }
  // Selects the first item whose text starts with the prefix, e.g. "9 :" for a status; with no
  // match the test is marked failed but goes on with the combo unchanged.
  static void choose(QComboBox* c, const QString& startsWith) {
    for (int i = 0; i < c->count(); ++i)
      if (c->itemText(i).startsWith(startsWith)) {
        c->setCurrentIndex(i);
        return;
      }
    ADD_FAILURE() << "no item " << startsWith.toStdString() << " in " << c->objectName().toStdString();
  }
};

}  // namespace

// Only clerks of office "00" may pick an office; for "01" and "02" the code box is read-only and
// filled with the clerk's own office, its combo shows that office and is disabled, and the box is
// greyed.
TEST_F(CustomerEditorScreen, OfficeIsLockedForUsersOutsideTheHeadOffice) {
  struct Case {
    const char* kantor;
    bool locked;
  } cases[] = {{"00", false}, {"01", true}, {"02", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kantor);
    session().xKantor = QString::fromLatin1(c.kantor);
    frmNasabahMaster f;
    f.view = QStringLiteral("tambah");
    f.Form_Load();
    EXPECT_EQ(f.txtKdKantor->isReadOnly(), c.locked);
    EXPECT_EQ(f.cboKantor->isEnabled(), !c.locked);
    if (c.locked) {
      EXPECT_EQ(f.txtKdKantor->text(), QString::fromLatin1(c.kantor));
      EXPECT_TRUE(f.cboKantor->currentText().startsWith(QString::fromLatin1(c.kantor) + QStringLiteral(" :")));
      // The grey 224,224,224 in the style sheet is what marks the locked box.
      EXPECT_TRUE(f.txtKdKantor->styleSheet().contains(QStringLiteral("224,224,224")));
    } else {
      EXPECT_TRUE(f.txtKdKantor->text().isEmpty());
    }
  }
}

TEST_F(CustomerEditorScreen, AddingACustomerDrawsTheNumberAndShowsTheCleanedBoxes) {
  frmNasabahMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();  // as the registry does on the first show
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  MessageScript msgs;
  // On an empty form the office is checked first, so only its message appears and the dialog stays
  // open.
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Kantor belum dipilih!")});
  EXPECT_TRUE(f.isVisible());
  QTest::keyClicks(f.txtKdKantor, QStringLiteral("02"));
  // The code box and the office combo follow each other: typing 02 selects the item starting "02
  // :".
  EXPECT_TRUE(f.cboKantor->currentText().startsWith(QStringLiteral("02 :")));
  // The cleaning traced below: the name loses its outer spaces and its apostrophe ("Siti Aisyah"),
  // the address its apostrophe ("Jl. Mamur 3"), while the alias keeps it ("Ai'syah"), matched in
  // SQL as 'Ai''syah'.
  QTest::keyClicks(f.txtNamaLengkap, QStringLiteral(" Siti 'Aisyah "));
  QTest::keyClicks(f.txtAlamatLengkap, QStringLiteral("Jl. Ma'mur 3"));
  QTest::keyClicks(f.txtAlias, QStringLiteral("Ai'syah"));
  // Whatever is typed here is replaced on save by the new number without dots: 02.1.00001 becomes
  // 02100001.
  QTest::keyClicks(f.txtAlt1, QStringLiteral("diganti"));
  choose(f.cboJenis, QStringLiteral("1 :"));
  EXPECT_EQ(f.txtKdJenis->text(), QStringLiteral("1"));
  choose(f.cboKelas, QStringLiteral("2B WUSTHO"));
  f.chkPns->setChecked(true);
  msgs.clear();
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  // Office, name, address and jenis are now given, so status is the check that fails, and the
  // focus goes to its combo.
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Status nasabah belum dipilih!")});
  EXPECT_TRUE(f.cboStatus->hasFocus());
  choose(f.cboStatus, QStringLiteral("9 :"));
  msgs.clear();
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  // On success the dialog is accepted and hidden, and its boxes hold the values as saved.
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_FALSE(f.isVisible());
  // The first customer of office 02 with jenis 1, so the number drawn is 02.1.00001.
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("02.1.00001"));
  EXPECT_EQ(f.txtAlt1->text(), QStringLiteral("02100001"));
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Siti Aisyah"));
  EXPECT_EQ(f.txtAlamatLengkap->text(), QStringLiteral("Jl. Mamur 3"));
  EXPECT_EQ(f.txtAlias->text(), QStringLiteral("Ai'syah"));
  // One row must carry the class, the PNS flag as '1', the alias and the cleaned name together.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_id = '02.1.00001' "
                                         "AND nasabah_kelas = '2B WUSTHO' AND nasabah_pns = '1' AND nasabah_status = 1 "
                                         "AND nasabah_alias = 'Ai''syah' AND nasabah_nama_lengkap = 'Siti Aisyah'")),
            1);
}

// A row written outside the editor, with a class missing from the combo list, a NULL birth date
// and a NULL update date; the editor must show it as stored.
TEST_F(CustomerEditorScreen, EditingShowsTheRowKeepsAnUnlistedClassAndLeavesNullsEmpty) {
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
      "nasabah_alamat_lengkap, nasabah_jenis, nasabah_status, nasabah_kelas, nasabah_sex, nasabah_anggota, "
      "nasabah_lahir_tanggal, nasabah_reg_alias, nasabah_reg_date, nasabah_upd_date) VALUES ('02.1.00005', '02', "
      "'NIS-5', 'Zahra', 'Desa Mawar', '1', 1, 'KELAS LAMA', 'P', '1', NULL, 'admin', '2024-02-03 04:05:06', NULL)"));
  session().xKantor = QStringLiteral("01");  // a clerk of another office
  frmNasabahMaster f;
  f.view = QStringLiteral("edit");
  f.nasabahId = QStringLiteral("02.1.00005");
  f.Form_Load();
  EXPECT_EQ(f.txtKode->text(), QStringLiteral("02.1.00005"));
  EXPECT_EQ(f.txtKdKantor->text(), QStringLiteral("02"));  // the locked box shows the customer's office
  EXPECT_TRUE(f.cboKantor->currentText().startsWith(QStringLiteral("02 :")));
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Zahra"));
  EXPECT_EQ(f.txtAlt1->text(), QStringLiteral("NIS-5"));
  EXPECT_TRUE(f.cboSex->currentText().startsWith(QStringLiteral("P :")));
  EXPECT_TRUE(f.chkAnggota->isChecked());
  EXPECT_EQ(f.cboKelas->currentText(), QStringLiteral("KELAS LAMA"));
  EXPECT_EQ(f.txtRegAlias->text(), QStringLiteral("admin"));
  // The stored 2024-02-03 04:05:06 is shown day first as 03-02-2024 04:05:06; the NULL update date
  // leaves its box empty.
  EXPECT_EQ(f.txtRegDate->text(), QStringLiteral("03-02-2024 04:05:06"));
  EXPECT_TRUE(f.txtUpdDate->text().isEmpty());
  EXPECT_TRUE(f.cboStatus->currentText().startsWith(QStringLiteral("1 :")));
  MessageScript msgs;
  f.Simpan();
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  // The unchanged save keeps the customer's office 02 rather than the clerk's 01, keeps the
  // unlisted class, and writes 'admin' as the updater's alias.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_id = '02.1.00005' "
                                         "AND nasabah_kantor = '02' AND nasabah_kelas = 'KELAS LAMA' AND "
                                         "nasabah_alt1 = 'NIS-5' AND nasabah_upd_alias = 'admin'")),
            1);
}

TEST_F(CustomerEditorScreen, StoredCodesMissingFromTheirListsSurviveASaveButTypedOnesDoNot) {
  // Codes written before their list items were removed: an edit of the name must not blank them.
  TestDb::exec(QStringLiteral(
      "INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_alt1, nasabah_nama_lengkap, "
      "nasabah_alamat_lengkap, nasabah_jenis, nasabah_status, nasabah_sex, nasabah_marital, nasabah_kota) "
      "VALUES ('02.1.00007', '02', 'NIS-7', 'Hana', 'Desa Melati', '1', 1, 'X', '7', '9999')"));
  frmNasabahMaster f;
  f.view = QStringLiteral("edit");
  f.nasabahId = QStringLiteral("02.1.00007");
  f.Form_Load();
  f.txtNamaLengkap->setText(QStringLiteral("Hana Salsabila"));
  MessageScript msgs;
  f.Simpan();
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master WHERE nasabah_id = '02.1.00007' "
                                         "AND nasabah_sex = 'X' AND nasabah_marital = '7' AND nasabah_kota = '9999' "
                                         "AND nasabah_nama_lengkap = 'Hana Salsabila'")),
            1);

  // A code typed over the stored one that matches no item counts as not chosen.
  frmNasabahMaster g;
  g.view = QStringLiteral("edit");
  g.nasabahId = QStringLiteral("02.1.00007");
  g.Form_Load();
  g.txtKdSex->setText(QStringLiteral("Q"));
  // input() reads the form as a save would: the retyped sex "Q" matches no item and comes back
  // empty, while the stored marital "7", left as loaded, is kept.
  EXPECT_TRUE(g.input().sex.isEmpty());
  EXPECT_EQ(g.input().marital, QStringLiteral("7"));
}

TEST_F(CustomerEditorScreen, ACustomerSavedUnchangedKeepsEveryStoredValue) {
  // Every column the editor shows and writes, each with a value of its own; the postal code is
  // longer than the box lets a clerk type (written by an import), and must survive a save.
  const std::pair<const char*, const char*> columns[] = {
      {"nasabah_kantor", "02"},
      {"nasabah_alt1", "NIS-2024-77"},
      {"nasabah_alt2", "2021.0181"},
      {"nasabah_nama_lengkap", "Zahra Aulia"},
      {"nasabah_alias", "Ara"},
      {"nasabah_lahir_kota", "Garut"},
      {"nasabah_lahir_tanggal", "2011-09-30"},
      {"nasabah_nik", "3204433339000181"},
      {"nasabah_sex", "P"},
      {"nasabah_marital", "2"},
      {"nasabah_ibu", "Euis"},
      {"nasabah_pasangan_nama", "Asep"},
      {"nasabah_alamat_lengkap", "Desa Mawar, Garut"},
      {"nasabah_alamat", "Jl. Mawar 3 RT 01/RW 02"},
      {"nasabah_kelurahan", "Mawar"},
      {"nasabah_kecamatan", "Tarogong"},
      {"nasabah_kota", "3502"},
      {"nasabah_kodepos", "44151-12"},
      {"nasabah_telpon", "0812345"},
      {"nasabah_email", "ara@contoh.id"},
      {"nasabah_pendidikan", "2"},
      {"nasabah_pendidikan_ket", "MTs"},
      {"nasabah_kerja_jenis", "2"},
      {"nasabah_kerja_keterangan", "Guru ngaji"},
      {"nasabah_jenis", "2"},
      {"nasabah_kelas", "3C ULYA"},
      {"nasabah_anggota", "1"},
      {"nasabah_pns", "1"},
      {"nasabah_status", "9"},
      {"nasabah_reg_tanggal", "2024-02-03"},
      {"nasabah_reg_date", "2024-02-03 04:05:06"},
      {"nasabah_reg_alias", "kasir"},
      {"nasabah_reg_ip", "10.0.0.9"},
  };
  // Builds one INSERT from the table, with one "?" per column and the values bound in the same
  // order, so the table alone decides what is written.
  QStringList names, marks;
  QVariantList values;
  for (const auto& [name, value] : columns) {
    names << QString::fromLatin1(name);
    marks << QStringLiteral("?");
    values << QString::fromUtf8(value);
  }
  TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, %1) VALUES ('02.1.00005', %2)")
                   .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
               values);
  frmNasabahMaster f;
  f.view = QStringLiteral("edit");
  f.nasabahId = QStringLiteral("02.1.00005");
  f.Form_Load();
  MessageScript msgs;
  f.Simpan();
  // ASSERT rather than EXPECT: after a failed save, the column checks would only repeat the
  // failure.
  ASSERT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  for (const auto& [name, value] : columns) {
    SCOPED_TRACE(name);
    // CAST to CHAR reads dates, numbers and texts alike as text, so each compares with its string
    // in the table: status 9 reads "9", the birth date "2011-09-30".
    const QVariant v = TestDb::scalar(
        QStringLiteral("SELECT CAST(%1 AS CHAR) FROM data_nasabah_master WHERE nasabah_id = '02.1.00005'")
            .arg(QString::fromLatin1(name)));
    EXPECT_EQ(v.toString(), QString::fromUtf8(value));
  }
}

TEST_F(CustomerEditorScreen, AnUnknownBirthDateStaysUnknownUntilTheClerkSetsOne) {
  // The clock is fixed so the date the picker falls back to for an unknown birth date is known:
  // 2026-03-04.
  Clock::setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
  struct Case {
    const char* what;
    const char* stored;  // nullptr: unknown (NULL)
    const char* chosen;  // the date the clerk picks, if any
    const char* saved;   // nullptr: still unknown
  } cases[] = {{"unknown, untouched", nullptr, nullptr, nullptr},
               {"unknown, then chosen", nullptr, "2012-05-12", "2012-05-12"},
               {"known, untouched", "2011-09-30", nullptr, "2011-09-30"},
               {"known, then chosen", "2011-09-30", "2011-10-01", "2011-10-01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is emptied for each case, so the unfiltered SELECT below reads the single row just
    // written.
    TestDb::exec(QStringLiteral("DELETE FROM data_nasabah_master"));
    // The birth date is bound from the case; a null QVariant stands for SQL NULL, the unknown
    // date.
    TestDb::exec(QStringLiteral("INSERT INTO data_nasabah_master (nasabah_id, nasabah_kantor, nasabah_nama_lengkap, "
                                "nasabah_alamat_lengkap, nasabah_jenis, nasabah_status, nasabah_lahir_tanggal) "
                                "VALUES ('01.1.00001', '01', 'Umar', 'Jl. B', '1', 1, ?)"),
                 {c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant()});
    frmNasabahMaster f;
    f.view = QStringLiteral("edit");
    f.nasabahId = QStringLiteral("01.1.00001");
    f.Form_Load();
    EXPECT_EQ(f.dtLahir->date(), c.stored ? QDate::fromString(QString::fromLatin1(c.stored), Qt::ISODate)
                                          : QDate(2026, 3, 4));  // the picker cannot be empty: today
    if (c.chosen) f.dtLahir->setDate(QDate::fromString(QString::fromLatin1(c.chosen), Qt::ISODate));
    MessageScript msgs;
    f.Simpan();
    ASSERT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
    const QVariant saved =
        TestDb::scalar(QStringLiteral("SELECT CAST(nasabah_lahir_tanggal AS CHAR) "
                                      "FROM data_nasabah_master"));
    // NULL is expected when the date was unknown and the clerk left the picker alone, even though
    // the picker showed today.
    if (c.saved)
      EXPECT_EQ(saved.toString(), QString::fromLatin1(c.saved));
    else
      EXPECT_TRUE(saved.isNull()) << saved.toString().toStdString();
  }
}

// Editing a number that has no row: the save reports "Data tidak ditemukan!", the dialog is not
// accepted and the typed name stays in its box.
TEST_F(CustomerEditorScreen, EditOfAVanishedCustomerWarnsAndStaysOpen) {
  frmNasabahMaster f;
  f.view = QStringLiteral("edit");
  f.nasabahId = QStringLiteral("01.1.00077");
  f.Form_Load();
  f.txtKdKantor->setText(QStringLiteral("01"));
  f.txtNamaLengkap->setText(QStringLiteral("Hilang"));
  f.txtAlamatLengkap->setText(QStringLiteral("Alamat"));
  f.txtKdJenis->setText(QStringLiteral("1"));
  f.txtKdStatus->setText(QStringLiteral("1"));
  MessageScript msgs;
  f.Simpan();
  EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data tidak ditemukan!")});
  EXPECT_NE(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Hilang"));
}

TEST_F(CustomerEditorScreen, AFailedReadIsReportedAndFillsNothing) {
  addCustomer({QStringLiteral("01.1.00003"), QStringLiteral("Umar"), QStringLiteral("Jl. B")});
  addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00003"), QStringLiteral("01"), QStringLiteral("0"));
  // A table the read cannot reach (renamed away for the case, and put back whatever happens).
  struct Hidden {
    QString table;
    // The constructor renames the table to its name plus "_hilang" and the destructor renames it
    // back, so the table returns at the end of the inner block, before the assertions run.
    explicit Hidden(const char* t) : table(QString::fromLatin1(t)) {
      TestDb::exec(QStringLiteral("RENAME TABLE %1 TO %1_hilang").arg(table));
    }
    ~Hidden() { TestDb::exec(QStringLiteral("RENAME TABLE %1_hilang TO %1").arg(table)); }
  };
  // Each case hides one table: edit without the master table fills neither box; TabunganMaster
  // without it still lists the account, and without the savings table still shows the name, so
  // each read fails on its own.
  struct Case {
    const char* view;
    const char* table;
    const char* name;     // the full-name box afterwards
    const char* profile;  // the account list box afterwards
  } cases[] = {{"edit", "data_nasabah_master", "", ""},
               {"TabunganMaster", "data_nasabah_master", "", "01.101.00001"},
               {"TabunganMaster", "data_tabungan_master", "Umar", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view << " without " << c.table);
    frmNasabahMaster f;
    f.view = QString::fromLatin1(c.view);
    f.nasabahId = QStringLiteral("01.1.00003");
    MessageScript msgs;
    {
      Hidden hidden(c.table);
      f.Form_Load();
    }
    // Exactly one message: a warning starting "Terjadi kesalahan database:" and naming the hidden
    // table.
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("Terjadi kesalahan database:\n"))) << msgs.last().toStdString();
    EXPECT_TRUE(msgs.last().contains(QString::fromLatin1(c.table))) << msgs.last().toStdString();
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    EXPECT_EQ(f.txtNamaLengkap->text(), QString::fromLatin1(c.name));
    EXPECT_EQ(f.txtProfil->text(), QString::fromLatin1(c.profile));
  }
}

TEST_F(CustomerEditorScreen, ReadOnlyViewOfTheAccountEditorsCustomer) {
  addCustomer({QStringLiteral("01.1.00003"), QStringLiteral("Umar"), QStringLiteral("Jl. B")});
  addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00003"), QStringLiteral("01"), QStringLiteral("0"));
  addAccount(QStringLiteral("01.102.00007"), QStringLiteral("01.1.00003"), QStringLiteral("02"), QStringLiteral("0"));
  addPhoto(QStringLiteral("01.1.00003"), Picture::encodeJpeg(picture(40, 40, Qt::blue)));
  QWidget account;  // the savings account editor, which hands over the customer it shows
  for (const char* view : {"TabunganMaster", "KreMaster"}) {
    SCOPED_TRACE(view);
    // The registry builds the editor from its name, with the account editor as parent, the
    // customer number as a CustomerArg and the caller's view name; both account views open it
    // read-only.
    std::unique_ptr<QDialog> d(ScreenRegistry::instance().create(
        QStringLiteral("frmNasabahMaster"), &account,
        ScreenArgs::with(CustomerArg{QStringLiteral("01.1.00003")}, QString::fromLatin1(view))));
    ASSERT_TRUE(d);
    // The static_cast relies on the registry returning the frmNasabahMaster asked for by name.
    auto& f = static_cast<frmNasabahMaster&>(*d);
    f.Form_Load();
    EXPECT_EQ(f.txtKode->text(), QStringLiteral("01.1.00003"));
    EXPECT_EQ(f.txtNamaLengkap->text(), QStringLiteral("Umar"));
    // The customer's accounts are listed joined by ", ": 01.101.00001 and 01.102.00007.
    EXPECT_EQ(f.txtProfil->text(), QStringLiteral("01.101.00001, 01.102.00007"));
    // The save, photo, file and supplement buttons are hidden in this view; only the exit stays.
    for (QPushButton* b : {f.cmdSimpan, f.cmdFoto, f.cmdFile, f.cmdPelengkap}) EXPECT_TRUE(b->isHidden());
    EXPECT_FALSE(f.cmdKeluar->isHidden());
    EXPECT_TRUE(near(average(PhotoBox::picture(f.picFoto)), Qt::blue));
  }
}

// A customer not yet saved has an empty code box, so all three buttons refuse: photo and file say
// "Simpan data terlebih dahulu!" and focus txtKode, while the supplement button has its own text
// and focuses cmdSimpan.
TEST_F(CustomerEditorScreen, PhotographAndDocumentsWaitForASavedCustomer) {
  struct Case {
    const char* button;
    const char* message;
    const char* focus;
  } cases[] = {{"cmdFoto", "Simpan data terlebih dahulu!", "txtKode"},
               {"cmdFile", "Simpan data terlebih dahulu!", "txtKode"},
               {"cmdPelengkap", "Simpan dulu data ini!", "cmdSimpan"}};
  bool chooserAsked = false, documentsOpened = false;
  // The chooser and the runner only record being called; both must stay untouched, and no
  // photograph row may appear.
  FileChooser::setScript([&](QWidget*, FileChooser::Kind, const QString&) {
    chooserAsked = true;
    return QString();
  });
  ScreenRegistry::instance().setModalRunner([&](QDialog*) { documentsOpened = true; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    frmNasabahMaster f;
    f.view = QStringLiteral("tambah");
    f.Form_Load();
    MessageScript msgs;
    QTest::mouseClick(f.findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
    EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(msgs.lastIcon(), MsgIcon::Warning);
    ASSERT_NE(f.focusWidget(), nullptr);
    EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.focus));
  }
  EXPECT_FALSE(chooserAsked);
  EXPECT_FALSE(documentsOpened);
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_foto")), 0);
}

TEST_F(CustomerEditorScreen, InEditModeThePhotographIsStoredAndTheDocumentsOpenForTheCustomer) {
  addCustomer({QStringLiteral("01.1.00004"), QStringLiteral("Ali"), QStringLiteral("Jl. C")});
  QTemporaryDir dir;
  // A 300×200 green PNG in a temporary folder, which the scripted chooser returns as the clerk's
  // pick.
  const QString path = writePicture(dir.path(), QStringLiteral("ali.png"), picture(300, 200, Qt::green), "PNG");
  FileChooser::setScript([&](QWidget*, FileChooser::Kind, const QString&) { return path; });
  QString documentsOf;
  ScreenRegistry::instance().setModalRunner([&](QDialog* d) {
    auto* docs = qobject_cast<frmNasabahPendukung*>(d);
    ASSERT_NE(docs, nullptr);
    docs->Form_Load();  // what showing it runs first
    documentsOf = docs->txtKode->text();
  });
  frmNasabahMaster f;
  f.view = QStringLiteral("edit");
  f.nasabahId = QStringLiteral("01.1.00004");
  f.Form_Load();
  // The customer has no photograph yet, so the box starts empty.
  EXPECT_TRUE(PhotoBox::picture(f.picFoto).isNull());
  MessageScript msgs;
  QTest::mouseClick(f.cmdFoto, Qt::LeftButton);
  // In edit mode the photograph is taken without a message, shown in the box and stored as one row
  // under the customer's number.
  EXPECT_EQ(msgs.count(), 0);
  EXPECT_TRUE(near(average(PhotoBox::picture(f.picFoto)), Qt::green));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_foto WHERE foto_kode = '01.1.00004'")), 1);
  QTest::mouseClick(f.cmdFile, Qt::LeftButton);
  // The documents editor, once its Form_Load has run, shows the customer's number in its code box.
  EXPECT_EQ(documentsOf, QStringLiteral("01.1.00004"));
}

// An office code must name an existing office: "99", "%", "'", an emoji and a bare "0" are refused
// with "Kantor belum dipilih!" and add nothing, while "02 " with a trailing space is saved.
TEST_F(CustomerEditorScreen, AnOfficeCodeThatMatchesNoOfficeCountsAsNotChosen) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  struct Case {
    QString typed;
    bool saved;
  } cases[] = {{"99", false}, {"%", false}, {"'", false}, {emoji, false}, {"0", false}, {"02 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Counted for each case, so a case's effect is measured on its own and not added to earlier
    // saves.
    const int before = TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master"));
    frmNasabahMaster f;
    f.view = QStringLiteral("tambah");
    f.Form_Load();  // as the registry does on the first show
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.txtKdKantor->setFocus();
    f.txtKdKantor->insert(c.typed);  // as typed (an emoji is one character of two UTF-16 units)
    QTest::keyClicks(f.txtNamaLengkap, QStringLiteral("Santri Baru"));
    QTest::keyClicks(f.txtAlamatLengkap, QStringLiteral("Jl. Pondok 1"));
    choose(f.cboJenis, QStringLiteral("1 :"));
    choose(f.cboStatus, QStringLiteral("9 :"));
    MessageScript msgs;
    QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
    if (c.saved) {
      EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
      EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master")), before + 1);
    } else {
      EXPECT_EQ(msgs.texts(), QStringList{QStringLiteral("Kantor belum dipilih!")});
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master")), before);
    }
  }
  // No customer under an office that does not exist.
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_nasabah_master n "
                                         "LEFT JOIN data_kantor_master k ON k.kantor_kode = n.nasabah_kantor "
                                         "WHERE k.kantor_kode IS NULL")),
            0);
}

// The optional city code "ZZ%" matches no city and comes back as a null string; the sex chosen
// from its combo fills txtKdSex and passes through unchanged.
TEST_F(CustomerEditorScreen, OptionalCodesThatMatchNoItemAreSavedEmpty) {
  frmNasabahMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();
  QTest::keyClicks(f.txtKdKantor, QStringLiteral("02"));
  choose(f.cboSex, QStringLiteral("L"));
  QTest::keyClicks(f.txtKdKota, QStringLiteral("ZZ%"));
  const CustomerInput in = f.input();
  EXPECT_EQ(in.kantor, QStringLiteral("02"));
  EXPECT_EQ(in.sex, f.txtKdSex->text());
  EXPECT_FALSE(in.sex.isEmpty());
  EXPECT_EQ(in.kota, QString());
}

// Every saved box has a length limit; the full name's is 100 and the postal code's 5.
TEST_F(CustomerEditorScreen, BoxesTakeWhatTheirColumnsHoldAndAnEmojiIsStoredAsTyped) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  frmNasabahMaster f;
  f.view = QStringLiteral("tambah");
  f.Form_Load();  // as the registry does on the first show
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  // Every box that is saved has its column's limit.
  for (QLineEdit* e :
       {f.txtKdKantor,   f.txtAlt2,     f.txtNamaLengkap,   f.txtAlias,         f.txtKotaLahir,    f.txtKTP,
        f.txtIbuKandung, f.txtPasangan, f.txtAlamatLengkap, f.txtJalan,         f.txtDesa,         f.txtKecamatan,
        f.txtKdKota,     f.txtTelpon,   f.txtEmail,         f.txtKetPendidikan, f.txtKetPekerjaan, f.txtKdSex,
        f.txtKdMarital,  f.txtKdJenis,  f.txtKdPendidikan,  f.txtKdPekerjaan})
    EXPECT_GT(BoxLength::limitOf(e), 0) << e->objectName().toStdString();
  EXPECT_EQ(BoxLength::limitOf(f.txtNamaLengkap), 100);
  EXPECT_EQ(BoxLength::limitOf(f.txtKodepos), 5);

  QTest::keyClicks(f.txtKdKantor, QStringLiteral("02"));
  f.txtNamaLengkap->setFocus();
  // A 10,000-character paste is cut to the first 100, and the database later holds exactly 100
  // characters.
  f.txtNamaLengkap->insert(QString(10000, QLatin1Char('n')));  // a paste of 10,000 characters
  EXPECT_EQ(f.txtNamaLengkap->text(), QString(100, QLatin1Char('n')));
  QTest::keyClicks(f.txtAlamatLengkap, QStringLiteral("Jl. Pondok 1"));
  QTest::keyClicks(f.txtKodepos, QStringLiteral("1234"));
  // The emoji goes in as one key press; the box then holds "1234" plus the emoji, six UTF-16 units
  // against a limit of 5, so the limit counts it as a single character, and the postal code is
  // stored as typed.
  QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, emoji);
  QApplication::sendEvent(f.txtKodepos, &key);
  EXPECT_EQ(f.txtKodepos->text(), QStringLiteral("1234") + emoji);
  choose(f.cboJenis, QStringLiteral("1 :"));
  choose(f.cboStatus, QStringLiteral("9 :"));
  MessageScript msgs;
  QTest::mouseClick(f.cmdSimpan, Qt::LeftButton);
  ASSERT_EQ(msgs.texts(), QStringList{QStringLiteral("Data telah disimpan")});
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT nasabah_kodepos FROM data_nasabah_master WHERE nasabah_id = ?"),
                           {f.txtKode->text()})
                .toString(),
            QStringLiteral("1234") + emoji);
  EXPECT_EQ(TestDb::scalar(QStringLiteral("SELECT CHAR_LENGTH(nasabah_nama_lengkap) FROM data_nasabah_master "
                                          "WHERE nasabah_id = ?"),
                           {f.txtKode->text()})
                .toInt(),
            100);
}
