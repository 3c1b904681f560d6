// The collectors' and the self-service products' editors take the row chosen in their list as it
// is now, not the list's copy: a save from them keeps what another clerk changed after the list
// was read.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "AccountFixture.h"
#include "accounts/frmAfiliasiKolektor.h"
#include "accounts/frmTabMandiri.h"
#include "core/ui/ListView.h"
#include "support/MessageScript.h"

using SetupFresh = AccountTest;

// The list is filled when the form is built. The row is changed in the database after that and
// picked only then, so `Pilih` must read the current row rather than the list's copy, and the save
// must write the changed value back.
TEST_F(SetupFresh, ARowChosenInTheListIsTakenAsItIsNow) {
  AccountFixture::addAccount(QStringLiteral("01.101.00001"), QStringLiteral("01.1.00001"));
  TestDb::exec(
      "INSERT INTO data_mandiri_produk (mandiri_kode, mandiri_nama, mandiri_rekening, mandiri_nominal, "
      "mandiri_otomatis, mandiri_status) VALUES ('01', 'KANTIN', '01.101.00001', 25000, 0, '1')");
  {
    SCOPED_TRACE("collectors");
    frmAfiliasiKolektor f;
    // Row 1, column 1 holds collector 02001, which confirms which row is picked before its name is
    // changed.
    ASSERT_EQ(f.ListView1->cell(1, 1), "02001");
    // The name changes after the list was read, so the list's copy of this row is now stale.
    TestDb::exec("UPDATE ref_kolektor SET kolektor_nama = 'USTDZ. AMINAH S.' WHERE kolektor_kode = '02001'");
    f.ListView1->setCurrentRow(1);
    f.Pilih();
    EXPECT_EQ(f.txtNama->text(), "USTDZ. AMINAH S.");
    // MessageScript records the message boxes the save shows, which here must be the single
    // "saved" notice.
    MessageScript ms;
    f.cmdSimpan->click();
    EXPECT_EQ(ms.texts(), QStringList{"Data telah disimpan"});
    EXPECT_EQ(TestDb::scalar("SELECT kolektor_nama FROM ref_kolektor WHERE kolektor_kode = '02001'").toString(),
              "USTDZ. AMINAH S.");
  }
  {
    SCOPED_TRACE("self-service products");
    frmTabMandiri f;
    ASSERT_EQ(f.ListView1->rowCount(), 1);
    // Both the amount and the automatic flag change after the list was read. Both must then show
    // in the editor: "30.000" grouped in the box and the checkbox ticked.
    TestDb::exec(
        "UPDATE data_mandiri_produk SET mandiri_nominal = 30000, mandiri_otomatis = 1 "
        "WHERE mandiri_kode = '01'");
    f.ListView1->setCurrentRow(0);
    f.Pilih();
    EXPECT_EQ(f.txtNominal->text(), "30.000");
    EXPECT_TRUE(f.chkOtomatis->isChecked());
    MessageScript ms;
    f.cmdSimpan->click();
    EXPECT_EQ(ms.texts(), QStringList{"Data telah disimpan"});
    // CONCAT_WS with '|' lets one scalar check both columns, giving "30000.00|1".
    EXPECT_EQ(TestDb::scalar("SELECT CONCAT_WS('|', mandiri_nominal, mandiri_otomatis) FROM data_mandiri_produk "
                             "WHERE mandiri_kode = '01'")
                  .toString(),
              "30000.00|1");
  }
}
