/*
 * Implements writeFileChecked over POSIX calls: a mkostemp file beside the target, full writes
 * retried on interruption, fdatasync, a pread read-back compared with the data, a rename over the
 * target and an fsync of the folder. One failed lambda undoes each step's leftovers and builds the
 * reason. A process-wide test hook, set through setFailHook, is asked after each real step and can
 * force that step to fail.
 */
#include "core/CheckedWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>

namespace {

using CheckedWrite::Step;

CheckedWrite::FailHook& failHook() {
  static CheckedWrite::FailHook hook;
  return hook;
}

// Owner and User flags both map to the user bits and the others map one to one, e.g.
// ReadOwner|WriteOwner|ReadGroup gives 0640.
mode_t modeOf(QFileDevice::Permissions p) {
  mode_t m = 0;
  if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser)) m |= S_IRUSR;
  if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser)) m |= S_IWUSR;
  if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser)) m |= S_IXUSR;
  if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
  if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
  if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
  if (p & QFileDevice::ReadOther) m |= S_IROTH;
  if (p & QFileDevice::WriteOther) m |= S_IWOTH;
  if (p & QFileDevice::ExeOther) m |= S_IXOTH;
  return m;
}

// 0 when all `n` bytes went, else the system's error number.
int writeAll(int fd, const char* p, qint64 n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, p, size_t(n));
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write of zero bytes while bytes remain is taken as a full disk, so the loop cannot spin
    // forever.
    if (done == 0) return ENOSPC;
    p += done;
    n -= done;
  }
  return 0;
}

// 0 when `n` bytes were read from `at` on, else the system's error number (EIO for a short file).
int readAll(int fd, char* p, qint64 n, off_t at) {
  while (n > 0) {
    const ssize_t done = ::pread(fd, p, size_t(n), at);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // End of file before `n` bytes were read means the file is shorter than expected.
    if (done == 0) return EIO;
    p += done;
    n -= done;
    at += done;
  }
  return 0;
}

}  // namespace

bool writeFileChecked(const QString& file, const QByteArray& data, QFileDevice::Permissions perms, QString* why) {
  const QFileInfo info(file);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  // A hidden name in the same folder, e.g. "/data/.conn.dat.XXXXXX", keeps the later rename on one
  // file system; mkostemp replaces the six X in place.
  QByteArray temporary = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                           QStringLiteral(".XXXXXX"));
  int fd = -1;
  bool made = false;  // a temporary file to remove on the way out
  // Closes the open descriptor, unlinks the temporary file while it is still ours, and writes the
  // reason, plus the system's message when err is nonzero; returns false for the caller to return.
  auto failed = [&](const char* reason, int err) {
    if (fd >= 0) ::close(fd);
    if (made) ::unlink(temporary.constData());
    if (why) {
      *why = QString::fromLatin1(reason);
      if (err != 0) *why += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
    }
    return false;
  };
  auto injected = [&](Step step) {
    const CheckedWrite::FailHook& hook = failHook();
    return hook && hook(step, QFile::decodeName(temporary));
  };

  // 0600 from the start (mkostemp), then exactly `perms`, before any byte is in it
  fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failed("the temporary file cannot be made", errno);
  made = true;
  if (::fchmod(fd, modeOf(perms)) != 0) return failed("the temporary file's permissions cannot be set", errno);
  if (injected(Step::Create)) return failed("the temporary file's permissions cannot be set", EIO);

  if (injected(Step::Write)) {
    // Leaves a half-written temporary file, as a real failure mid-write would, which failed then
    // unlinks.
    writeAll(fd, data.constData(), data.size() / 2);
    return failed("writing the temporary file failed", ENOSPC);
  }
  if (const int err = writeAll(fd, data.constData(), data.size()))
    return failed("writing the temporary file failed", err);

  if (::fdatasync(fd) != 0) return failed("the temporary file cannot be put on the disk", errno);
  if (injected(Step::Sync)) return failed("the temporary file cannot be put on the disk", EIO);
  // its pages are on the disk now: dropped from memory, the read-back reads the disk where it can
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);

  struct stat st {};
  if (::fstat(fd, &st) != 0) return failed("the temporary file cannot be read back", errno);
  // The size is checked first, so a short or long file fails before the byte compare.
  if (st.st_size != off_t(data.size())) return failed("the temporary file reads back at another size", 0);
  QByteArray back(data.size(), Qt::Uninitialized);
  if (const int err = readAll(fd, back.data(), back.size(), 0))
    return failed("the temporary file cannot be read back", err);
  if (injected(Step::ReadBack)) {  // one byte changed (or one more)
    // Empty data has no byte to flip, so one byte is added instead.
    if (back.isEmpty()) back = QByteArrayLiteral("x");
    else back[0] = char(~back[0]);
  }
  if (back != data) return failed("the temporary file reads back other content", 0);

  const int closed = ::close(fd);
  fd = -1;  // closed either way: close is never tried again
  if (closed != 0) return failed("the temporary file cannot be closed", errno);
  if (injected(Step::Close)) return failed("the temporary file cannot be closed", EIO);

  if (injected(Step::Rename)) return failed("the temporary file cannot be renamed over the file", EIO);
  if (::rename(temporary.constData(), target.constData()) != 0)
    return failed("the temporary file cannot be renamed over the file", errno);
  // From here on failed no longer unlinks: the temporary name is gone and the new content stands
  // as the file.
  made = false;

  // the rename lasts through a power cut only once the folder is on the disk
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is reported like one that cannot be synced.
  int err = dir < 0 ? errno : 0;
  if (dir >= 0) {
    if (::fsync(dir) != 0) err = errno;
    ::close(dir);
  }
  // The injected failure is tried only when the real sync worked, so the reason for a real error
  // is kept.
  if (err == 0 && injected(Step::SyncFolder)) err = EIO;
  if (err != 0) return failed("the file was replaced but its folder cannot be put on the disk", err);
  return true;
}

namespace CheckedWrite {

const char* stepName(Step step) {
  switch (step) {
  case Step::Create: return "Create";
  case Step::Write: return "Write";
  case Step::Sync: return "Sync";
  case Step::ReadBack: return "ReadBack";
  case Step::Close: return "Close";
  case Step::Rename: return "Rename";
  case Step::SyncFolder: return "SyncFolder";
  }
  // Reached only for a value outside the listed steps.
  return "?";
}

// An empty function turns injection off again.
void setFailHook(FailHook hook) { failHook() = std::move(hook); }

}  // namespace CheckedWrite
