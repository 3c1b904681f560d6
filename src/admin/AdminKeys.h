#pragma once
// Texts the administration's services share.

#include <QString>

namespace AdminKeys {
// A code draw past the end of its code space ("999" users, "99" offices and channels).
inline QString keyFullText() { return QStringLiteral("Nomor urut sudah penuh!"); }
// An alias another user already has.
inline QString userExistsText() { return QStringLiteral("User sudah tersedia"); }
// A reset while the settings carry no reset password.
inline QString resetOffText() { return QStringLiteral("Password reset belum diatur!"); }
// An edit of a user whom another administrator saved since the editor read him.
inline QString userChangedText() {
  return QStringLiteral("Data pengguna telah diubah pengguna lain, muat ulang lalu simpan lagi.");
}
// An edit of any other record (an office, a menu entry, a code) that another administrator saved
// since the editor read it.
inline QString changedText() { return QStringLiteral("Data telah diubah pengguna lain, muat ulang lalu simpan lagi."); }
}  // namespace AdminKeys
