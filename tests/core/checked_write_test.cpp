// A file written for sure: on a file system filled to the last byte the old file stays whole and
// the write says so; a failure at any step leaves the old file whole and no temporary file behind;
// the file is never readable by others, not even the temporary one.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/CheckedWrite.h"

namespace {

using CheckedWrite::Step;

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file's bytes, as text for a readable failure.
std::string read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Everything in the folder, the hidden names too.
QStringList names(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A small tmpfs of its own on a temporary folder, taken off again at the end.
class SmallFileSystem {
public:
  explicit SmallFileSystem(const char* size) {
    if (!dir_.isValid()) {
      why_ = "no temporary folder";
      return;
    }
    if (::geteuid() != 0) {
      why_ = "mounting a file system needs root";
      return;
    }
    const QByteArray options = QByteArray("size=") + size + ",mode=0700";
    if (::mount("tmpfs", path().toLocal8Bit().constData(), "tmpfs", 0, options.constData()) != 0) {
      why_ = std::string("mounting a tmpfs is not allowed here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(path().toLocal8Bit().constData(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }
  bool makeReadOnly() {
    return ::mount(nullptr, path().toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  unsigned long freeBlocks() const {
    struct statvfs vfs {};
    return ::statvfs(path().toLocal8Bit().constData(), &vfs) == 0 ? vfs.f_bavail : ~0UL;
  }
  // A file that takes every byte left.
  void fill(const QString& name) {
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray page(4096, 'f');
    while (f.write(page) == page.size()) {}
    while (f.write("f", 1) == 1) {}  // the last page to its last byte
  }

private:
  QTemporaryDir dir_;
  std::string why_;
  bool mounted_ = false;
};

class CheckedWriteTest : public ::testing::Test {
protected:
  void TearDown() override { CheckedWrite::setFailHook({}); }
  static void failAt(Step step) {
    CheckedWrite::setFailHook([step](Step now, const QString&) { return now == step; });
  }
  QTemporaryDir dir_;
  QString file_ = dir_.path() + QStringLiteral("/clerk.json");
};

TEST_F(CheckedWriteTest, AFullFileSystemKeepsTheOldFileWholeUntilThereIsRoom) {
  SmallFileSystem fs("64k");
  if (!fs.mounted()) GTEST_SKIP() << fs.why();
  const QString file = fs.file(QStringLiteral("clerk.json"));
  const QByteArray old = QByteArray("[{\"key\":\"first deposit\"}]").repeated(40);
  QString why;
  ASSERT_TRUE(writeFileChecked(file, old, kOwnerOnly, &why)) << why.toStdString();
  fs.fill(QStringLiteral("filler"));
  ASSERT_EQ(fs.freeBlocks(), 0UL) << "the file system is not full";

  const QByteArray larger = old + QByteArray("[{\"key\":\"second deposit\"}]").repeated(200);
  EXPECT_FALSE(writeFileChecked(file, larger, kOwnerOnly, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(read(file), old.toStdString());
  EXPECT_EQ(names(fs.path()), (QStringList{QStringLiteral("clerk.json"), QStringLiteral("filler")}));

  ASSERT_TRUE(QFile::remove(fs.file(QStringLiteral("filler"))));
  EXPECT_TRUE(writeFileChecked(file, larger, kOwnerOnly, &why)) << why.toStdString();
  EXPECT_EQ(read(file), larger.toStdString());
  EXPECT_EQ(names(fs.path()), QStringList{QStringLiteral("clerk.json")});
}

TEST_F(CheckedWriteTest, AFailureAtAnyStepLeavesTheOldFileWholeAndNoTemporaryFile) {
  ASSERT_TRUE(dir_.isValid());
  const QByteArray old = "[{\"key\":\"old\"}]";
  const QByteArray now = "[{\"key\":\"old\"},{\"key\":\"new\"}]";
  for (Step step : {Step::Create, Step::Write, Step::Sync, Step::ReadBack, Step::Close, Step::Rename}) {
    for (bool oldThere : {true, false}) {
      SCOPED_TRACE(std::string(CheckedWrite::stepName(step)) + (oldThere ? ", over an old file" : ", no old file"));
      QFile::remove(file_);
      if (oldThere) put(file_, old);
      failAt(step);
      QString why;
      EXPECT_FALSE(writeFileChecked(file_, now, kOwnerOnly, &why));
      EXPECT_FALSE(why.isEmpty());
      EXPECT_EQ(names(dir_.path()), oldThere ? QStringList{QStringLiteral("clerk.json")} : QStringList{});
      if (oldThere) {
        EXPECT_EQ(read(file_), old.toStdString());
      }
    }
  }
  // the last step fails only after the rename: the new content stands, and it is said all the same
  put(file_, old);
  failAt(Step::SyncFolder);
  QString why;
  EXPECT_FALSE(writeFileChecked(file_, now, kOwnerOnly, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("folder"))) << why.toStdString();
  EXPECT_EQ(read(file_), now.toStdString());
  EXPECT_EQ(names(dir_.path()), QStringList{QStringLiteral("clerk.json")});
}

TEST_F(CheckedWriteTest, OnlyTheOwnerReadsTheFileAndItsTemporaryFileFromTheStart) {
  ASSERT_TRUE(dir_.isValid());
  put(file_, "old");
  ASSERT_TRUE(QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const mode_t umaskWas = ::umask(0);  // nothing taken off what is asked
  mode_t temporaryMode = 0;
  CheckedWrite::setFailHook([&](Step step, const QString& temporary) {
    if (step == Step::Write) temporaryMode = modeOf(temporary);
    return false;
  });
  QString why;
  const bool written = writeFileChecked(file_, "new", kOwnerOnly, &why);
  ::umask(umaskWas);
  ASSERT_TRUE(written) << why.toStdString();
  EXPECT_EQ(temporaryMode, mode_t(0600));
  EXPECT_EQ(modeOf(file_), mode_t(0600));
  EXPECT_EQ(read(file_), "new");
}

TEST_F(CheckedWriteTest, AFileNotThereYetIsMadeAndAFolderNotWritableKeepsItsOldState) {
  ASSERT_TRUE(dir_.isValid());
  QString why;
  ASSERT_TRUE(writeFileChecked(file_, "first", kOwnerOnly, &why)) << why.toStdString();
  EXPECT_EQ(read(file_), "first");
  EXPECT_EQ(names(dir_.path()), QStringList{QStringLiteral("clerk.json")});

  // a folder not there at all
  EXPECT_FALSE(writeFileChecked(dir_.path() + QStringLiteral("/none/clerk.json"), "x", kOwnerOnly, &why));
  EXPECT_FALSE(why.isEmpty());

  // a folder that cannot be written: for root (who writes any folder) a file system made read-only
  SmallFileSystem fs("64k");
  QString folder = dir_.path();
  QString file = file_;
  if (::geteuid() == 0) {
    if (!fs.mounted()) GTEST_SKIP() << "a folder root cannot write needs a read-only mount: " << fs.why();
    folder = fs.path();
    file = fs.file(QStringLiteral("clerk.json"));
    ASSERT_TRUE(writeFileChecked(file, "first", kOwnerOnly, &why)) << why.toStdString();
    ASSERT_TRUE(fs.makeReadOnly()) << std::strerror(errno);
  } else {
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  }
  why.clear();
  EXPECT_FALSE(writeFileChecked(file, "second", kOwnerOnly, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_EQ(read(file), "first");
  EXPECT_EQ(names(folder), QStringList{QStringLiteral("clerk.json")});
  if (::geteuid() != 0) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace
