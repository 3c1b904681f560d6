#pragma once
// Passbook printing: the validated legs of an account with their running balance, the checks of
// a print, the passbook work table of this connection, and the two passbook printouts.

#include <QDate>
#include <QString>
#include <vector>

#include "core/Money.h"
#include "core/Result.h"
#include "core/ServiceOutcome.h"
#include "core/report/ReportLayout.h"
#include "passbook/TemplateService.h"

class DbConnection;

struct PassbookRow {
  QString id;
  QDate tanggal;
  QString kode;
  Money masuk, keluar;
  Money saldo;  // running balance after this leg
  QString uraian;
  QString user;
};

// One line of a passbook print, as the work table holds it.
struct PassbookLine {
  int no = 0;  // line on the page, 1 = first line of the upper part
  QDate tanggal;
  QString sandi;
  Money debet;   // the leg's "Keluar"
  Money kredit;  // the leg's "Masuk"
  Money saldo;
  QString user;
};

// What the print button checks, as the screen holds it.
struct PassbookPrintCheck {
  int listRows = 0;
  int ticked = 0;
  QString barisKe;  // the last line already printed, as typed
  bool halamanBaru = false;
  QString barisMulai;   // the first line of this print
  QString jumlahBaris;  // lines on a page (upper + lower part)
};

namespace Passbook {

// The numeric value of a box as the screen reads it: the leading number of the text, 0 when it
// starts with none ("12a" -> 12, "" -> 0).
int val(const QString& text);

// Validated legs of the account dated from..to, by date (legs of one date in the order they were
// registered), each with the running balance. The balance starts from the balance of the
// validated legs dated before `from`, so it continues where the previous page left off.
struct PassbookList {
  Money opening;  // the balance brought forward
  std::vector<PassbookRow> rows;
};
Result<PassbookList> list(DbConnection& conn, const QString& rekening, const QDate& from, const QDate& to);

// Whether the user's group holds the template editor's menu key ("Set Cetakan" opens it).
Result<bool> mayEditTemplates(DbConnection& conn, const QString& group);

// The first line of the next print: 1 on a new page, else the last printed line + 1.
int barisMulai(bool halamanBaru, const QString& barisKe);

// Checks 1, 3, 4, 5 and 6 of a print, in that order (the screen empties "Baris ke" first when a
// new page is ticked, and asks its question after these).
ServiceOutcome check(const PassbookPrintCheck& c);

// Replaces this connection's lines in the work table by the given lines (one transaction, one
// statement for all lines); other connections' lines stay.
ServiceOutcome writeLines(DbConnection& conn, const std::vector<PassbookLine>& lines);

// This connection's lines, ordered by line: the statement the page layout reads.
QString linesStatement();

// The page layout of the passbook: the lines of the work table at the template's positions,
// the first printed line in the slot of its own line so that a print continues below the lines
// already used. firstLine = the first line of this print.
ReportLayout rptMutasiTabungan(const TemplateValues& t, int firstLine);

// Top of a line's slot, in twips below the top page margin (the layout's leading 15 twips
// included), for a page whose upper part has `atas` lines.
int slotTop(int line, int atas, int spasi, int spasiTengah);

// The cover: customer id, account, name and address one line pitch apart.
struct CoverText {
  QString nasabahId, rekening, nama, alamat;
};
ReportLayout rptCoverTabungan(const TemplateValues& t, const CoverText& text);

}  // namespace Passbook
