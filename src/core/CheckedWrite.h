#pragma once
// A file written for sure: the whole content in a temporary file beside it (never readable by
// others, not even for a moment), every byte checked, put on the disk and read back, and only then
// renamed over the old file and the folder put on the disk too. Anything failing on the way leaves
// the old file as it was and no temporary file behind, and says why.

#include <functional>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes `data` to `file` for sure, or leaves the old file whole and says why.
// The file's folder must exist. The file gets `perms` (the temporary file is made 0600 and given
// `perms` before a byte is written). `why` gets a short English reason for the log.
// One case returns false with the new content already in place: the rename was done but the
// folder could not be put on the disk (`why` says so); the new content then may not outlive a
// power cut, the old one is gone.
bool writeFileChecked(const QString& file, const QByteArray& data, QFileDevice::Permissions perms,
                      QString* why = nullptr);

namespace CheckedWrite {
// The steps of one write, in their order.
enum class Step {
  Create,      // the temporary file made, with its permissions
  Write,       // the content written to it
  Sync,        // the temporary file put on the disk
  ReadBack,    // its size and content read back and compared
  Close,       // the temporary file closed
  Rename,      // renamed over the old file
  SyncFolder,  // the folder put on the disk
};
const char* stepName(Step step);

// For tests only, where a real failure cannot be had: asked at each step with the temporary file's
// path (already made at Create); true makes that step fail as if the system refused it (a write
// fails half way with "no space left", a read-back finds one byte changed). Empty: none fail.
using FailHook = std::function<bool(Step step, const QString& temporary)>;
void setFailHook(FailHook hook);
}  // namespace CheckedWrite
