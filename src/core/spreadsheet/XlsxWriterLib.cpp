/*
 * Loads libxlsxwriter at run time. The first of three library names that opens (with
 * RTLD_DEEPBIND) is used, and each function named in OLVENIX_XLSX_FUNCTIONS is looked up into its
 * pointer. xlsxLib() loads only on its first call; later calls return that same result, whether
 * the load succeeded or failed.
 */
#include "core/spreadsheet/XlsxWriterLib.h"

#include <dlfcn.h>

namespace {

XlsxWriterLib load() {
  XlsxWriterLib lib;
  void* handle = nullptr;
  for (const char* name : {"libxlsxwriter.so.4", "libxlsxwriter.so.5", "libxlsxwriter.so"}) {
    handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (handle) break;
  }
  if (!handle) {
    const char* why = dlerror();
    lib.error = QStringLiteral("libxlsxwriter: %1").arg(QString::fromLocal8Bit(why ? why : "not found"));
    return lib;
  }
  // The handle stays open for the rest of the run.
#define OLVENIX_XLSX_RESOLVE(name)                                                     \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name));               \
  if (!lib.name) {                                                                     \
    lib.error = QStringLiteral("libxlsxwriter: %1 missing").arg(QLatin1String(#name)); \
    return lib;                                                                        \
  }
  // The first missing function ends the load, leaving loaded false.
  OLVENIX_XLSX_FUNCTIONS(OLVENIX_XLSX_RESOLVE)
#undef OLVENIX_XLSX_RESOLVE
  lib.loaded = true;
  return lib;
}

}  // namespace

const XlsxWriterLib& xlsxLib() {
  static const XlsxWriterLib lib = load();
  return lib;
}
