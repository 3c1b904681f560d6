// Fingerprints: enrolment stores one template per account in one transaction; identification
// finds the account of the first stored template that matches; the held template and its files.
// The dialogs run over a scripted reader; the libfprint reader is checked on libfprint's own
// virtual device.
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "CardFixture.h"
#include "cards/FingerStore.h"
#include "cards/FingerprintDevice.h"
#include "cards/LibfprintDevice.h"
#include "cards/frmFinger.h"
#include "cards/frmFingerEnrollment.h"
#include "cards/frmFingerVerification.h"
#include "core/db/Koneksi.h"
#include "core/ui/FileChooser.h"
#include "support/MessageScript.h"

namespace {

// A reader driven by the test: a template is "FAKE:" + the finger's name.
class ScriptedReader : public FingerprintDevice {
public:
  bool present = true;
  int stages = 3;
  QList<QByteArray> gallery;
  int galleryReads = 0;
  quint64 generation = 0;
  bool enrolling = false, identifying = false;
  int done = 0;

  bool available() const override { return present; }
  int enrollStages() const override { return present ? stages : 0; }
  bool isTemplate(const QByteArray& b) const override { return b.startsWith("FAKE:"); }
  void startEnroll() override {
    enrolling = true;
    done = 0;
  }
  void setGallery(const QList<QByteArray>& t, quint64 gen) override {
    if (gen == generation) return;
    generation = gen;
    gallery = t;
    ++galleryReads;
  }
  void startIdentify() override { identifying = true; }
  void stop() override { enrolling = identifying = false; }

  // One touch of `finger`; good=false is a poor sample.
  void touch(const QByteArray& finger, bool good = true) {
    emit fingerTouch();
    emit sampleQuality(good ? 0 : 1);
    emit sampleCaptured(good ? 0 : 1);
    if (enrolling && good) {
      ++done;
      emit enrollProgress(stages - done);
      if (done == stages) {
        enrolling = false;
        emit enrollDone("FAKE:" + finger);
      }
    } else if (identifying && good) {
      identifying = false;
      emit identifyResult(static_cast<int>(gallery.indexOf("FAKE:" + finger)));
    }
  }
};

const QString kA = QStringLiteral("01.101.00001");
const QString kB = QStringLiteral("01.101.00002");

int rowsOf(const QString& kode) {
  return TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_finger WHERE finger_kode = ?"), {kode});
}
QByteArray blobOf(const QString& kode) {
  return TestDb::scalar(QStringLiteral("SELECT finger_file FROM data_tabungan_finger WHERE finger_kode = ?"), {kode})
      .toByteArray();
}

// The account editor underneath, and the account it hands the fingerprint screens.
struct Editor {
  QDialog w;
  AccountArg account;
  explicit Editor(const QString& rek) { account.rekening = rek; }
};

}  // namespace

class Fingerprints : public CardTest {
protected:
  void SetUp() override {
    CardTest::SetUp();
    FingerStore::invalidate();
    FingerStore::held().reset();
    Fingerprint::setDevice(&reader);
  }
  void TearDown() override {
    Fingerprint::setDevice(nullptr);
    FileChooser::setScript(nullptr);
    CardTest::TearDown();
  }
  ScriptedReader reader;
};

TEST_F(Fingerprints, EnrolmentStoresOneTemplateAndReplacesTheOldOne) {
  MessageScript msg;
  TestDb::exec(QStringLiteral("INSERT INTO data_tabungan_finger VALUES (?, ?)"),
               {kA, QByteArray("OLD-READER-TEMPLATE-LONGER-THAN-THE-NEW-ONE")});
  Editor ed(kA);
  frmFinger finger(&ed.w, ed.account);
  frmFingerEnrollment dlg(&finger, finger.account);
  EXPECT_EQ(dlg.txtKode->text(), kA);
  EXPECT_EQ(dlg.Samples->text(), QStringLiteral("3"));
  EXPECT_EQ(dlg.Prompt->text(), QStringLiteral("Touch the fingerprint reader."));
  reader.touch("jempol");
  reader.touch("jempol", false);  // a poor sample does not count
  EXPECT_EQ(dlg.Samples->text(), QStringLiteral("2"));
  EXPECT_EQ(dlg.statusLines().mid(4, 3), (QStringList{QStringLiteral("The fingerprint reader was touched."),
                                                      QStringLiteral("The quality of the fingerprint sample is poor."),
                                                      QStringLiteral("The fingerprint sample was captured.")}));
  reader.touch("jempol");
  EXPECT_EQ(dlg.Prompt->text(), QStringLiteral("Touch the fingerprint reader again with the same finger."));
  reader.touch("jempol");
  EXPECT_TRUE(dlg.templateStored());
  EXPECT_EQ(msg.last(), QStringLiteral("The fingerprint template was created."));
  EXPECT_EQ(dlg.Prompt->text(), QStringLiteral("Click Close, and then click Fingerprint Verification."));
  EXPECT_EQ(rowsOf(kA), 1);
  EXPECT_EQ(blobOf(kA), QByteArray("FAKE:jempol"));
  ASSERT_TRUE(FingerStore::held().has_value());
  EXPECT_EQ(*FingerStore::held(), QByteArray("FAKE:jempol"));
  // Touches after the template was stored add nothing.
  const int lines = dlg.statusLines().size();
  reader.touch("jempol");
  EXPECT_EQ(dlg.statusLines().size(), lines);
}

TEST_F(Fingerprints, EnrolmentWithoutAnAccountOrReaderTellsSo) {
  MessageScript msg;
  Editor ed{QString()};
  frmFingerEnrollment dlg(&ed.w, ed.account);
  reader.touch("x");
  EXPECT_EQ(msg.last(), QStringLiteral("Kode belum diisi!"));
  EXPECT_FALSE(dlg.statusLines().contains(QStringLiteral("The fingerprint reader was touched.")));

  reader.present = false;
  Editor ed2(kA);
  frmFingerEnrollment dlg2(&ed2.w, ed2.account);
  EXPECT_TRUE(dlg2.statusLines().contains(Fingerprint::noReaderText()));
  // Plugged in later: enrolment starts.
  reader.present = true;
  emit reader.readerConnected();
  EXPECT_TRUE(dlg2.statusLines().contains(QStringLiteral("The fingerprint reader was connected.")));
  EXPECT_EQ(dlg2.Samples->text(), QStringLiteral("3"));
  // Unplugged in the middle: nothing is stored.
  reader.touch("a");
  emit reader.readerDisconnected();
  EXPECT_TRUE(dlg2.statusLines().contains(QStringLiteral("The fingerprint reader was disconnected.")));
  EXPECT_EQ(rowsOf(kA), 0);
}

TEST_F(Fingerprints, IdentificationFindsTheEnrolledAccountAndReadsTheGalleryOnce) {
  MessageScript msg;
  ASSERT_TRUE(FingerStore::setTemplate(KoneksiUtama(), kA, "FAKE:telunjuk").ok());
  ASSERT_TRUE(FingerStore::setTemplate(KoneksiUtama(), kB, "FAKE:jempol").ok());
  const int loads = FingerStore::loads();
  frmFingerVerification dlg;
  reader.touch("jempol");
  EXPECT_EQ(dlg.txtKode->text(), kB);
  EXPECT_EQ(dlg.FAR->text(), QStringLiteral("-"));
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The fingerprint was VERIFIED."));
  EXPECT_TRUE(dlg.statusLines().contains(QStringLiteral("The quality of fingerprint sample is good.")));
  EXPECT_EQ(dlg.Prompt->text(), QStringLiteral("Touch the fingerprint reader with a different finger."));
  reader.touch("kelingking");  // never enrolled
  EXPECT_EQ(dlg.txtKode->text(), QString());
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The fingerprint was NOT VERIFIED."));
  reader.touch("x", false);
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The quality of feature set is poor."));
  reader.touch("telunjuk");
  EXPECT_EQ(dlg.txtKode->text(), kA);
  EXPECT_EQ(FingerStore::loads(), loads + 1);  // one query for all the touches
  EXPECT_EQ(reader.galleryReads, 1);
  // A new enrolment is seen at the next touch.
  ASSERT_TRUE(FingerStore::setTemplate(KoneksiUtama(), kA, "FAKE:manis").ok());
  reader.touch("telunjuk");
  reader.touch("manis");
  EXPECT_EQ(dlg.txtKode->text(), kA);
  EXPECT_EQ(FingerStore::loads(), loads + 2);
}

// Another desk (its own connection, its own program) enrols and deletes templates: this desk
// keeps its gallery while nothing changed and reads it again, before the next identification,
// when something did; a match whose template was deleted meanwhile is no match.
TEST_F(Fingerprints, TemplatesChangedAtAnotherDeskAreSeenBeforeTheNextIdentification) {
  MessageScript msg;
  DbConnection otherDesk;
  TestDb::openAsApp(otherDesk);
  ASSERT_TRUE(FingerStore::setTemplate(KoneksiUtama(), kA, "FAKE:telunjuk").ok());
  frmFingerVerification dlg;
  const int loads = FingerStore::loads();
  reader.touch("telunjuk");
  reader.touch("telunjuk");
  EXPECT_EQ(dlg.txtKode->text(), kA);
  EXPECT_EQ(FingerStore::loads(), loads);  // nothing changed: the kept gallery serves

  // enrolled at the other desk
  ASSERT_TRUE(otherDesk.Execute(QStringLiteral("INSERT INTO data_tabungan_finger (finger_kode, finger_file) "
                                               "VALUES (?, ?)"),
                                {kB, QByteArray("FAKE:jempol")}));
  reader.touch("telunjuk");  // the identification that was waiting; the next one reads again
  EXPECT_EQ(FingerStore::loads(), loads + 1);
  reader.touch("jempol");
  EXPECT_EQ(dlg.txtKode->text(), kB);
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The fingerprint was VERIFIED."));

  // deleted at the other desk while this one waits with a gallery that still holds it
  ASSERT_TRUE(otherDesk.Execute(QStringLiteral("DELETE FROM data_tabungan_finger WHERE finger_kode = ?"), {kA}));
  reader.touch("telunjuk");
  EXPECT_EQ(dlg.txtKode->text(), QString());
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The fingerprint was NOT VERIFIED."));
  reader.touch("telunjuk");
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The fingerprint was NOT VERIFIED."));
  EXPECT_EQ(FingerStore::loads(), loads + 2);
  EXPECT_EQ(reader.gallery, QList<QByteArray>{QByteArray("FAKE:jempol")});

  // replaced in place by another writer: the old finger no longer answers
  TestDb::exec(QStringLiteral("UPDATE data_tabungan_finger SET finger_file = ? WHERE finger_kode = ?"),
               {QByteArray("FAKE:manis"), kB});
  reader.touch("jempol");
  EXPECT_EQ(dlg.statusLines().last(), QStringLiteral("The fingerprint was NOT VERIFIED."));
  reader.touch("manis");
  EXPECT_EQ(dlg.txtKode->text(), kB);
  EXPECT_TRUE(msg.texts().filter(QStringLiteral("Terjadi kesalahan")).isEmpty());
}

TEST_F(Fingerprints, HeldTemplateGoesToAndFromFilesWithoutTouchingTheTable) {
  MessageScript msg;
  QTemporaryDir dir;
  const QString in = dir.filePath(QStringLiteral("in.fpt"));
  const QString out = dir.filePath(QStringLiteral("out"));
  const QString bad = dir.filePath(QStringLiteral("bad.fpt"));
  QFile f(in);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("FAKE:dari-file");
  f.close();
  QFile b(bad);
  ASSERT_TRUE(b.open(QIODevice::WriteOnly));
  b.write("not a template");
  b.close();
  QFile o(out);
  ASSERT_TRUE(o.open(QIODevice::WriteOnly));
  o.write("A MUCH LONGER EARLIER CONTENT OF THE FILE");
  o.close();

  QString next;
  FileChooser::setScript([&](QWidget*, FileChooser::Kind, const QString&) { return next; });
  frmFinger w;
  w.SaveTemplate->click();
  EXPECT_EQ(msg.last(), QStringLiteral("You must create a fingerprint template before you can save it."));
  next = bad;
  w.ReadTemplate->click();
  EXPECT_EQ(msg.last(), QStringLiteral("The file is not a fingerprint template."));
  EXPECT_FALSE(FingerStore::held().has_value());
  next = in;
  w.ReadTemplate->click();
  next = QString();  // cancelled
  w.SaveTemplate->click();
  next = out;
  w.SaveTemplate->click();
  QFile r(out);
  ASSERT_TRUE(r.open(QIODevice::ReadOnly));
  EXPECT_EQ(r.readAll(), QByteArray("FAKE:dari-file"));
  EXPECT_EQ(TestDb::count(QStringLiteral("SELECT COUNT(*) FROM data_tabungan_finger")), 0);
}

// libfprint's virtual reader with its own storage (FP_VIRTUAL_DEVICE_STORAGE; the plain
// FP_VIRTUAL_DEVICE cannot identify): takes one command per connection on its socket;
// "SCAN <id>" is a touch of the finger <id>.
namespace {
// The reader takes one connection at a time, served from its GLib main context: the context
// runs while each command is handed over.
void sendCommand(const QString& socket, const QByteArray& cmd) {
  QLocalSocket s;
  s.connectToServer(socket);
  ASSERT_TRUE(LibfprintDevice::pumpUntil([&] { return s.state() == QLocalSocket::ConnectedState; }, 3000));
  s.write(cmd);
  s.flush();
  ASSERT_TRUE(LibfprintDevice::pumpUntil([&] { return s.bytesToWrite() == 0; }, 3000));
  s.disconnectFromServer();
  LibfprintDevice::pumpUntil([&] { return s.state() == QLocalSocket::UnconnectedState; }, 3000);
  LibfprintDevice::pumpUntil([] { return false; }, 30);
}
}  // namespace

TEST_F(Fingerprints, VirtualReaderEnrolsThenIdentifies) {
  QTemporaryDir dir;
  const QString sock = dir.filePath(QStringLiteral("fp.sock"));
  qputenv("FP_VIRTUAL_DEVICE_STORAGE", sock.toLocal8Bit());
  LibfprintDevice dev;
  qunsetenv("FP_VIRTUAL_DEVICE_STORAGE");
  ASSERT_TRUE(LibfprintDevice::pumpUntil([&] { return dev.available(); }, 5000)) << "no virtual reader";
  const int stages = dev.enrollStages();
  ASSERT_GT(stages, 0);

  auto enrol = [&](const QByteArray& finger) {
    QByteArray templ;
    int progress = -1;
    QObject ctx;
    QObject::connect(&dev, &FingerprintDevice::enrollDone, &ctx, [&](const QByteArray& t) { templ = t; });
    QObject::connect(&dev, &FingerprintDevice::enrollProgress, &ctx, [&](int still) { progress = still; });
    for (int i = 0; i < stages; ++i) sendCommand(sock, "SCAN " + finger);
    dev.startEnroll();
    LibfprintDevice::pumpUntil([&] { return !templ.isEmpty(); }, 10000);
    EXPECT_EQ(progress, 0);
    return templ;
  };
  const QByteArray a = enrol("finger-a");
  const QByteArray b = enrol("finger-b");
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  EXPECT_TRUE(dev.isTemplate(a));
  EXPECT_FALSE(dev.isTemplate("FAKE:not-libfprint"));

  // The stored gallery, as the identification dialog reads it.
  ASSERT_TRUE(FingerStore::setTemplate(KoneksiUtama(), kA, a).ok());
  ASSERT_TRUE(FingerStore::setTemplate(KoneksiUtama(), kB, b).ok());
  const Result<FingerStore::Gallery> read = FingerStore::gallery(KoneksiUtama());
  ASSERT_TRUE(read) << read.error().toStdString();
  const FingerStore::Gallery& g = *read;
  dev.setGallery(g.templates, g.generation);
  auto identify = [&](const QByteArray& finger) {
    int result = -2;
    QObject ctx;
    QObject::connect(&dev, &FingerprintDevice::identifyResult, &ctx, [&](int i) { result = i; });
    QObject::connect(&dev, &FingerprintDevice::failed, &ctx, [&](const QString& m) {
      ADD_FAILURE() << m.toStdString();
      result = -3;
    });
    sendCommand(sock, "SCAN " + finger);
    dev.startIdentify();
    LibfprintDevice::pumpUntil([&] { return result != -2; }, 10000);
    dev.stop();
    return result;
  };
  const int hitB = identify("finger-b");
  ASSERT_GE(hitB, 0);
  EXPECT_EQ(g.kode[hitB], kB);
  const int hitA = identify("finger-a");
  ASSERT_GE(hitA, 0);
  EXPECT_EQ(g.kode[hitA], kA);
  EXPECT_EQ(identify("never-enrolled"), -1);
  // An empty table: the touch is not verified.
  dev.setGallery({}, 0);
  EXPECT_EQ(identify("finger-a"), -1);
}

// The two dialogs over the virtual reader: the account the editor shows is enrolled, then the
// same finger is identified as that account and another finger as none.
TEST_F(Fingerprints, DialogsEnrolAndIdentifyOnTheVirtualReader) {
  QTemporaryDir dir;
  const QString sock = dir.filePath(QStringLiteral("fp.sock"));
  qputenv("FP_VIRTUAL_DEVICE_STORAGE", sock.toLocal8Bit());
  LibfprintDevice dev;
  qunsetenv("FP_VIRTUAL_DEVICE_STORAGE");
  ASSERT_TRUE(LibfprintDevice::pumpUntil([&] { return dev.available(); }, 5000));
  Fingerprint::setDevice(&dev);
  MessageScript msg;

  Editor ed(kB);
  frmFinger finger(&ed.w, ed.account);
  {
    frmFingerEnrollment enrol(&finger, finger.account);
    EXPECT_EQ(enrol.Samples->text(), QString::number(dev.enrollStages()));
    for (int i = 0; i < dev.enrollStages(); ++i) sendCommand(sock, "SCAN jari-siti");
    ASSERT_TRUE(LibfprintDevice::pumpUntil([&] { return enrol.templateStored(); }, 10000));
    EXPECT_EQ(enrol.Samples->text(), QStringLiteral("0"));
    EXPECT_EQ(msg.last(), QStringLiteral("The fingerprint template was created."));
  }
  EXPECT_EQ(rowsOf(kB), 1);
  EXPECT_TRUE(dev.isTemplate(blobOf(kB)));

  frmFingerVerification verify(&finger);
  sendCommand(sock, "SCAN jari-siti");
  ASSERT_TRUE(LibfprintDevice::pumpUntil([&] { return !verify.txtKode->text().isEmpty(); }, 10000));
  EXPECT_EQ(verify.txtKode->text(), kB);
  EXPECT_EQ(verify.statusLines().last(), QStringLiteral("The fingerprint was VERIFIED."));
  sendCommand(sock, "SCAN jari-lain");
  ASSERT_TRUE(LibfprintDevice::pumpUntil(
      [&] { return verify.statusLines().last() == QLatin1String("The fingerprint was NOT VERIFIED."); }, 10000));
  EXPECT_TRUE(verify.txtKode->text().isEmpty());
  verify.Close->click();
}
