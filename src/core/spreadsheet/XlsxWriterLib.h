#pragma once
// libxlsxwriter, loaded privately at first use. Call it only through xlsxLib().
//
// libxlsxwriter writes its zip through the system minizip; QuaZip (linked into the program to read
// workbooks) exports functions of the same names (zipOpen, zipClose, ...) that take a QIODevice
// instead of a path. Linked the usual way, libxlsxwriter's calls land in QuaZip's functions and
// crash. Loaded with its own dependencies first (RTLD_DEEPBIND), each keeps its own zip code.

#include <xlsxwriter.h>
#include <QString>

#define OLVENIX_XLSX_FUNCTIONS(X) \
  X(workbook_new_opt)             \
  X(workbook_add_worksheet)       \
  X(workbook_add_format)          \
  X(workbook_validate_sheet_name) \
  X(workbook_close)               \
  X(lxw_workbook_free)            \
  X(lxw_strerror)                 \
  X(format_set_font_name)         \
  X(format_set_font_size)         \
  X(format_set_bold)              \
  X(format_set_num_format)        \
  X(worksheet_set_row)            \
  X(worksheet_set_column)         \
  X(worksheet_write_string)       \
  X(worksheet_write_number)       \
  X(worksheet_write_datetime)     \
  X(worksheet_write_boolean)      \
  X(worksheet_write_formula_num)  \
  X(worksheet_activate)           \
  X(worksheet_protect)

struct XlsxWriterLib {
#define OLVENIX_XLSX_POINTER(name) decltype(&::name) name = nullptr;
  OLVENIX_XLSX_FUNCTIONS(OLVENIX_XLSX_POINTER)
#undef OLVENIX_XLSX_POINTER
  bool loaded = false;
  QString error;  // why it could not be loaded
};

// Loaded once; check .loaded before use.
const XlsxWriterLib& xlsxLib();
