#include "virtual_accounts/VaImport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "core/DataEvents.h"
#include "core/Format.h"
#include "core/db/DbConnection.h"
#include "core/db/DbRecordSource.h"
#include "core/db/DbRetry.h"
#include "core/db/KeyDraw.h"
#include "core/db/PostingEntry.h"
#include "core/spreadsheet/WorkbookReader.h"
#include "core/ui/BoxLength.h"
#include "ledger/TransKeys.h"
#include "ledger/TransPosting.h"
#include "ledger/TransStatus.h"

using Spreadsheet::WorkbookCell;
using CellType = Spreadsheet::WorkbookCell::Type;

namespace VaImport {

namespace {

// Numbers or receipt keys per statement. A list this long is costed by the index's statistics
// rather than by looking into the index, and statistics taken while most accounts had no number
// (or before a month of payments came in) make the server read the whole table once per chunk:
// so each of the reads below names the index that answers it.
constexpr int kChunk = 500;
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kSudahTerposting = QStringLiteral("olvenix.va.posted");   // a payment found posted under the lock
const QString kMilikKonektor = QStringLiteral("olvenix.va.connector");  // a payment the connector holds
const QString kTidakAdaPosting = QStringLiteral("olvenix.va.none");     // nothing of it left to cancel

// "?, ?, ?" for n values.
QString marks(int n) {
  QString s;
  s.reserve(n * 3);
  for (int i = 0; i < n; ++i) s += i ? QStringLiteral(", ?") : QStringLiteral("?");
  return s;
}

// The value of a cell as text.
QString valueText(const WorkbookCell& c) {
  switch (c.type) {
    case CellType::Empty:
      return {};
    case CellType::DateTime:
      return c.dateTime.toString(kDateTimeFormat);
    case CellType::Boolean:
      return c.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::Number:
    case CellType::Text:
    case CellType::Error:
      return c.text;
  }
  return {};
}

// A number written by the workbook as digits only, or in another form ("8.8E15", "12.0"): its
// whole value as digits. Empty when it is not a whole number.
QString wholeDigits(const QString& raw, double number) {
  bool digits = !raw.isEmpty();
  for (const QChar ch : raw)
    if (!ch.isDigit()) digits = false;
  if (digits) return raw;
  if (!std::isfinite(number) || number < 0 || number != std::floor(number) || number >= 1e18) return {};
  return QString::number(static_cast<qint64>(number));
}

QString paymentTimeOf(const WorkbookCell& c) {
  if (c.type == CellType::DateTime) return c.dateTime.toString(kDateTimeFormat);
  if (c.type == CellType::Number) {
    const QDateTime t = Spreadsheet::workbookSerialToDateTime(c.number, false);
    return t.isValid() ? t.toString(kDateTimeFormat) : QString();
  }
  if (c.type != CellType::Text) return {};
  // Dates written as text: day first (the bank's "12/03/2026 10:11:12") or year first.
  static const QStringList formats{QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("d/M/yyyy H:mm:ss"),
                                   QStringLiteral("dd/MM/yyyy HH:mm"),    QStringLiteral("d/M/yyyy H:mm"),
                                   QStringLiteral("dd/MM/yyyy"),          QStringLiteral("d/M/yyyy"),
                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd H:mm:ss"),
                                   QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm"),
                                   QStringLiteral("yyyy-MM-dd"),          QStringLiteral("dd-MM-yyyy HH:mm:ss"),
                                   QStringLiteral("dd-MM-yyyy"),          QStringLiteral("yyyy/MM/dd HH:mm:ss"),
                                   QStringLiteral("yyyy/MM/dd")};
  const QString t = c.text.trimmed();
  for (const QString& f : formats) {
    const QDateTime d = QDateTime::fromString(t, f);
    if (d.isValid()) return d.toString(kDateTimeFormat);
  }
  return {};
}

// A number cell's value as the workbook writes it ("2500000", "12.5", "1E+20", "1e-07"): its
// whole value in rupiah when it is one, exactly (no double in between). False when the text is
// no number, not whole, or longer than any amount; *rupiah then stays 0.
bool wholeRupiahOf(const QString& raw, qint64* rupiah, bool* negative) {
  static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,4}))?$"));
  *rupiah = 0;
  *negative = false;
  const QRegularExpressionMatch m = re.match(raw.trimmed());
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return false;
  *negative = m.captured(1) == QLatin1String("-");
  QString digits = m.captured(2) + m.captured(3);
  int shift = m.captured(4).toInt() - int(m.captured(3).size());  // value = digits x 10^shift
  while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  if (shift < 0) {
    // The places below the rupiah must all be zero.
    for (int i = 0; i < -shift; ++i) {
      if (digits.isEmpty() || digits == QLatin1String("0")) break;
      if (!digits.endsWith(QLatin1Char('0'))) return false;
      digits.chop(1);
    }
    if (digits.isEmpty()) digits = QStringLiteral("0");
  } else if (digits != QLatin1String("0")) {
    if (digits.size() + shift > 18) return false;
    digits += QString(shift, QLatin1Char('0'));
  }
  if (digits.size() > 18) return false;
  *rupiah = digits.toLongLong();
  return true;
}

// The Amount cell. Numbers and texts alike take whole rupiah above zero, no more than an amount
// column holds; anything else stays unposted (TIDAK VALID) and counts 0 in the total. A cell that
// is no whole number is shown as the workbook wrote it, with a decimal comma ("12,5").
void readAmount(const WorkbookCell& c, Row* r) {
  r->amountOk = false;
  r->amount = Money();
  r->amountRead = false;
  if (c.type == CellType::Number) {
    r->amountRead = true;
    qint64 rupiah = 0;
    bool negative = false;
    if (!wholeRupiahOf(c.text, &rupiah, &negative)) {
      QString shown = c.text.trimmed();
      if (!shown.contains(QLatin1Char('e'), Qt::CaseInsensitive)) shown.replace(QLatin1Char('.'), QLatin1Char(','));
      r->amountText = shown;
      return;
    }
    r->amountText = Fmt::angka(negative ? -rupiah : rupiah);
    if (negative || rupiah <= 0 || rupiah > Money::kMaxRupiah) return;
    r->amount = Money::fromRupiah(rupiah);
    r->amountOk = true;
    return;
  }
  r->amountText = valueText(c);
  if (c.type != CellType::Text) return;
  bool ok = false;
  const Money m = Money::fromAmountText(c.text.trimmed(), &ok);
  if (!ok) {
    bool number = false;
    Money::fromDecimalText(c.text.trimmed(), &number);
    r->amountRead = number;
    return;
  }
  r->amountRead = true;
  r->amountText = Fmt::angka(m);
  if (m <= Money()) return;
  r->amount = m;
  r->amountOk = true;
}

// What tells one payment from another.
QString identity(const Row& r) {
  return r.rekening + QLatin1Char('|') + r.regId + QLatin1Char('|') + r.vaNumber + QLatin1Char('|') +
         QString::number(r.amount.cents());
}

bool keyLess(const QString& a, const QString& b) {
  const QString pa = a.left(12), pb = b.left(12);
  if (pa != pb) return pa < pb;
  return a.mid(12).toLongLong() < b.mid(12).toLongLong();
}

// The key `step` numbers after `id` under its date prefix, at least three digits wide.
QString keyAfter(const QString& id, int step) {
  if (id.size() < 13) return {};
  bool ok = false;
  const qint64 n = id.mid(12).toLongLong(&ok);
  if (!ok) return {};
  return id.left(12) + QString::number(n + step).rightJustified(3, QLatin1Char('0'));
}

struct Leg {
  QString id, kode, rekening, kuitansi, uraian;
  Money masuk, keluar;
  int status = 0;
};

// One posting of the import: its deposit and, where found, its fee legs.
struct Posting {
  Leg deposit;
  std::optional<Leg> feeDebit, feeCredit;
  bool counts() const {
    return deposit.status == 0 || deposit.status == 1 || (feeDebit && (feeDebit->status == 0 || feeDebit->status == 1));
  }
  bool validated() const { return deposit.status == 1 || (feeDebit && feeDebit->status == 1); }
  QString validatedId() const { return deposit.status == 1 ? deposit.id : (feeDebit ? feeDebit->id : QString()); }
};

using LegsByKey = QHash<QString, std::vector<Leg>>;  // receipt key -> its import legs

bool readLegs(DbConnection& conn, const QStringList& keys, LegsByKey* out, QString* error) {
  for (qsizetype from = 0; from < keys.size(); from += kChunk) {
    const QStringList part = keys.mid(from, kChunk);
    QVariantList p;
    for (const QString& k : part) p << k;
    DbRecordSource rs;
    const bool ok = rs.OpenEach(
        QStringLiteral("SELECT trans_id, trans_kode, trans_rekening, trans_kuitansi, trans_uraian, trans_jumlah_masuk, "
                       "trans_jumlah_keluar, trans_status FROM data_tabungan_trans FORCE INDEX (ix_trans_kuitansi) "
                       "WHERE trans_kuitansi IN (%1) AND trans_id LIKE 'VA%'")
            .arg(marks(int(part.size()))),
        conn, p, [&](const DbRecordSource& r) {
          Leg l;
          l.id = r.text(QStringLiteral("trans_id"));
          l.kode = r.text(QStringLiteral("trans_kode"));
          l.rekening = r.text(QStringLiteral("trans_rekening"));
          l.kuitansi = r.text(QStringLiteral("trans_kuitansi"));
          l.uraian = r.text(QStringLiteral("trans_uraian"));
          l.masuk = r.money(QStringLiteral("trans_jumlah_masuk"));
          l.keluar = r.money(QStringLiteral("trans_jumlah_keluar"));
          l.status = r.Value(QStringLiteral("trans_status")).toInt();
          (*out)[l.kuitansi].push_back(l);
          return true;
        });
    if (!ok) {
      *error = rs.lastError();
      return false;
    }
  }
  return true;
}

// Whether a deposit's description is the import's of the number ("Setor VA dari " + number + " "
// + name): the number whole, never a part of a longer one (as VaImportHolds reads it).
bool describesNumber(const QString& uraian, const QString& va) {
  const QString head = QStringLiteral("Setor VA dari ") + va;
  return !va.isEmpty() && uraian.startsWith(head, Qt::CaseInsensitive) &&
         (uraian.size() == head.size() || uraian.at(head.size()) == QLatin1Char(' '));
}

// The postings of one payment that still count, oldest first: found by the payment's own marks
// (receipt key, number, amount) on whichever account the deposit went into, so a payment posted
// before its number moved to another account stays posted.
std::vector<Posting> postingsOf(const Row& row, const LegsByKey& legs) {
  std::vector<Posting> out;
  const auto it = legs.constFind(row.regId);
  if (it == legs.constEnd()) return out;
  const std::vector<Leg>& bucket = it.value();
  auto find = [&](const QString& id, const QString& kode) -> std::optional<Leg> {
    for (const Leg& l : bucket)
      if (l.id == id && l.kode == kode) return l;
    return std::nullopt;
  };
  for (const Leg& l : bucket) {
    if (l.kode != QLatin1String("13") || l.masuk != row.amount || !describesNumber(l.uraian, row.vaNumber)) continue;
    Posting p;
    p.deposit = l;
    p.feeDebit = find(keyAfter(l.id, 1), TransPosting::kKodeTransfer);
    if (p.feeDebit && p.feeDebit->rekening != l.rekening) p.feeDebit.reset();
    p.feeCredit = find(keyAfter(l.id, 2), TransPosting::kKodeTransferMasuk);
    if (p.counts()) out.push_back(p);
  }
  std::sort(out.begin(), out.end(),
            [](const Posting& a, const Posting& b) { return keyLess(a.deposit.id, b.deposit.id); });
  return out;
}

// The connector's standing postings: number|time|amount -> how many.
using CallbackCounts = QHash<QString, int>;

QString callbackKey(const QString& va, const QString& time, const Money& amount) {
  return va + QLatin1Char('|') + time + QLatin1Char('|') + QString::number(amount.cents());
}

bool readCallbacks(DbConnection& conn, const QStringList& numbers, CallbackCounts* out, QString* error) {
  for (qsizetype from = 0; from < numbers.size(); from += kChunk) {
    const QStringList part = numbers.mid(from, kChunk);
    QVariantList p;
    for (const QString& k : part) p << k;
    DbRecordSource rs;
    // Every payment the connector holds is its own to post, whatever its state: recorded and
    // not posted yet (status 0, no posting), posted, refused, or posted and cancelled since (a
    // re-post from the history posts it again). A report the bank repeated (a negative status)
    // and one refused for its amount (3) are no payment, and one the connector left to the
    // import (5) is the import's: its deposit counts it.
    const bool ok =
        rs.OpenEach(QStringLiteral("SELECT c.callback_va, DATE_FORMAT(c.callback_time, '%Y-%m-%d %H:%i:%s') AS waktu, "
                                   "c.callback_ammount FROM va_callback c FORCE INDEX (ix_callback_va_time) "
                                   "WHERE c.callback_va IN (%1) AND c.callback_status >= 0 "
                                   "AND c.callback_status NOT IN (3, 5)")
                        .arg(marks(int(part.size()))),
                    conn, p, [&](const DbRecordSource& r) {
                      ++(*out)[callbackKey(r.text(QStringLiteral("callback_va")), r.text(QStringLiteral("waktu")),
                                           r.money(QStringLiteral("callback_ammount")))];
                      return true;
                    });
    if (!ok) {
      *error = rs.lastError();
      return false;
    }
  }
  return true;
}

bool checkable(const Row& r) { return !r.rekening.isEmpty() && r.status != kTidakValid; }

// What stands of one payment: the import's postings of it and the connector's reports of it.
struct Held {
  int imported = 0, connector = 0;
};

Held heldOf(const Row& r, const LegsByKey& legs, const CallbackCounts& callbacks) {
  return {int(postingsOf(r, legs).size()), callbacks.value(callbackKey(r.vaNumber, r.paymentTime, r.amount))};
}

// Whether the row at `place` among its payment's rows is posted already, and by whom: the
// payment's earlier rows take what stands first, the import's postings before the connector's.
enum class Holder { Nobody, Import, Connector };
Holder holderOf(const Held& h, int place) {
  if (h.imported > place) return Holder::Import;
  if (h.imported + h.connector > place) return Holder::Connector;
  return Holder::Nobody;
}

// A row refused under the lock, counted by who holds its payment.
void refuse(RunResult& result, int row, Holder holder) {
  if (holder == Holder::Connector) {
    ++result.connector;
    result.refusals.push_back({row, kMilikKonektorText});
  } else {
    ++result.skipped;
    result.refusals.push_back({row, kSudahTerpostingText});
  }
}

// What stands of one payment (the import's postings, listed, and the connector's reports), read now.
bool postingCount(DbConnection& conn, const Row& row, Held* held, std::vector<Posting>* postings, QString* error) {
  LegsByKey legs;
  CallbackCounts callbacks;
  if (!readLegs(conn, {row.regId}, &legs, error) || !readCallbacks(conn, {row.vaNumber}, &callbacks, error))
    return false;
  *postings = postingsOf(row, legs);
  *held = heldOf(row, legs, callbacks);
  return true;
}

// Each row's place among the rows of the same payment, in list order.
std::vector<int> ordinals(const std::vector<Row>& rows) {
  std::vector<int> out(rows.size(), 0);
  QHash<QString, int> seen;
  for (size_t i = 0; i < rows.size(); ++i)
    if (checkable(rows[i])) out[i] = seen[identity(rows[i])]++;
  return out;
}

QString nameOf(const Row& r) {
  QString n = r.customer;
  n.replace(QLatin1Char('\''), QLatin1Char('`'));
  return n;
}

// Descriptions hold what their columns hold: the customer name the bank reports may be longer
// than a description takes, so the description is cut to its column (the list keeps the name
// whole). Nothing else of a payment is ever cut.
class Uraian {
public:
  explicit Uraian(DbConnection& conn)
      : leg_(BoxLength::columnLengths(conn, QStringLiteral("data_tabungan_trans"))
                 .value(QStringLiteral("trans_uraian"))),
        placement_(
            BoxLength::columnLengths(conn, QStringLiteral("data_aba_trans")).value(QStringLiteral("trans_uraian"))) {}
  QString leg(const QString& text) const { return cut(text, leg_); }
  QString placement(const QString& text) const { return cut(text, placement_); }

private:
  // A length that could not be read leaves the text whole: the server then says what is wrong.
  static QString cut(const QString& text, int limit) {
    return limit > 0 ? BoxLength::firstCharacters(text, limit) : text;
  }
  int leg_, placement_;
};

}  // namespace

QStringList Row::cells() const {
  return {QString(), account,  prefix,   client,     vaNumber, customer, paymentDate, journal, amountText,
          billingId, currency, rekening, alternatif, kelas,    cif,      regId,       status,  transId};
}

QString vaText(const QString& cellText, bool isNumber) {
  if (isNumber) return cellText;
  QString t = cellText;
  t.remove(QLatin1Char('.'));
  t.remove(QLatin1Char(','));
  t.remove(QLatin1Char(' '));
  return t;
}

QString regIdOf(const QString& paymentDate) {
  QString r = paymentDate;
  for (const QChar ch : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('/'), QLatin1Char('-')}) r.remove(ch);
  return r;
}

std::vector<Row> rowsOf(const Spreadsheet::WorkbookReader& sheet) {
  std::vector<Row> rows;
  const int last = sheet.lastRow();
  if (last >= 2) rows.reserve(size_t(last - 1));
  for (int r = 2; r <= last; ++r) {
    Row row;
    row.account = valueText(sheet.cell(r, 1));
    row.prefix = valueText(sheet.cell(r, 2));
    row.client = valueText(sheet.cell(r, 3));
    const WorkbookCell va = sheet.cell(r, 4);
    if (va.type == CellType::Number) {
      row.vaNumber = wholeDigits(va.text, va.number);
      if (row.vaNumber.isEmpty()) row.vaNumber = va.text;
    } else {
      row.vaNumber = vaText(valueText(va), false);
    }
    row.vaOk = !row.vaNumber.isEmpty() && std::all_of(row.vaNumber.begin(), row.vaNumber.end(), [](QChar c) {
      return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    row.customer = valueText(sheet.cell(r, 5));
    const WorkbookCell date = sheet.cell(r, 6);
    row.paymentTime = paymentTimeOf(date);
    row.paymentDate = row.paymentTime.isEmpty() ? valueText(date) : row.paymentTime;
    row.journal = valueText(sheet.cell(r, 7));
    readAmount(sheet.cell(r, 8), &row);
    row.billingId = valueText(sheet.cell(r, 9));
    row.currency = valueText(sheet.cell(r, 10));
    rows.push_back(std::move(row));
  }
  return rows;
}

bool layoutRecognised(const std::vector<Row>& rows) {
  return rows.empty() || std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.inLayout(); });
}

Totals totals(const std::vector<Row>& rows) {
  Totals t;
  t.records = int(rows.size());
  for (const Row& r : rows)
    if (r.amountOk) t.amount += r.amount;
  return t;
}

ServiceOutcome match(DbConnection& conn, std::vector<Row>& rows) {
  LongWork work(conn, kMatchBoundSeconds);
  QStringList numbers;
  QSet<QString> seen;
  for (Row& r : rows) {
    r.rekening.clear();
    r.alternatif.clear();
    r.kelas.clear();
    r.cif.clear();
    r.regId.clear();
    r.status.clear();
    r.transId.clear();
    if (r.vaOk && !seen.contains(r.vaNumber)) {
      seen.insert(r.vaNumber);
      numbers << r.vaNumber;
    }
  }
  struct Account {
    QString rekening, alternatif, kelas, cif;
  };
  QHash<QString, Account> byNumber;
  for (qsizetype from = 0; from < numbers.size(); from += kChunk) {
    const QStringList part = numbers.mid(from, kChunk);
    QVariantList p;
    for (const QString& k : part) p << k;
    DbRecordSource rs;
    // The first account by number carries the payment, whatever its status.
    const bool ok = rs.OpenEach(
        QStringLiteral("SELECT m.tab_va_bni, m.tab_rekening, m.tab_alternatif, m.tab_nasabah, "
                       "COALESCE(n.nasabah_kelas, '') AS Kelas FROM data_tabungan_master m FORCE INDEX (ix_tab_va_bni) "
                       "LEFT JOIN data_nasabah_master n ON n.nasabah_id = m.tab_nasabah "
                       "WHERE m.tab_va_bni IN (%1) ORDER BY m.tab_va_bni, m.tab_rekening")
            .arg(marks(int(part.size()))),
        conn, p, [&](const DbRecordSource& s) {
          const QString va = s.text(QStringLiteral("tab_va_bni"));
          if (!byNumber.contains(va))
            byNumber.insert(va, {s.text(QStringLiteral("tab_rekening")), s.text(QStringLiteral("tab_alternatif")),
                                 s.text(QStringLiteral("Kelas")), s.text(QStringLiteral("tab_nasabah"))});
          return true;
        });
    if (!ok) return ServiceOutcome::serverError(rs.lastError());
  }
  for (Row& r : rows) {
    if (!r.vaOk || !r.amountOk) r.status = kTidakValid;
    if (!r.vaOk) continue;
    const auto it = byNumber.constFind(r.vaNumber);
    if (it == byNumber.constEnd()) continue;
    r.rekening = it->rekening;
    r.alternatif = it->alternatif;
    r.kelas = it->kelas;
    r.cif = it->cif;
    if (!r.alternatif.isEmpty()) r.regId = regIdOf(r.paymentDate);
    // Without a registration number, or a payment time to the second, the payment has no receipt
    // key to be found and cancelled by.
    if (r.alternatif.isEmpty() || r.paymentTime.isEmpty() || r.regId.size() != 14) r.status = kTidakValid;
  }
  return checkStatus(conn, rows);
}

ServiceOutcome checkStatus(DbConnection& conn, std::vector<Row>& rows) {
  QStringList keys, numbers;
  QSet<QString> seenKeys, seenNumbers;
  for (const Row& r : rows) {
    if (!checkable(r)) continue;
    if (!seenKeys.contains(r.regId)) {
      seenKeys.insert(r.regId);
      keys << r.regId;
    }
    if (!seenNumbers.contains(r.vaNumber)) {
      seenNumbers.insert(r.vaNumber);
      numbers << r.vaNumber;
    }
  }
  LegsByKey legs;
  CallbackCounts callbacks;
  QString error;
  if (!readLegs(conn, keys, &legs, &error) || !readCallbacks(conn, numbers, &callbacks, &error))
    return ServiceOutcome::serverError(error);
  const std::vector<int> place = ordinals(rows);
  QHash<QString, std::vector<Posting>> postings;
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& r = rows[i];
    if (!checkable(r)) continue;
    const QString id = identity(r);
    if (!postings.contains(id)) postings.insert(id, postingsOf(r, legs));
    const std::vector<Posting>& mine = postings[id];
    const int k = place[i];
    if (k < int(mine.size())) {
      const Posting& p = mine[size_t(k)];
      r.status = p.validated() ? kValidasi : kSimpan;
      r.transId = p.validated() ? p.validatedId() : p.deposit.id;
    } else if (k - int(mine.size()) < callbacks.value(callbackKey(r.vaNumber, r.paymentTime, r.amount))) {
      r.status = kCallback;
    } else {
      r.status = kNone;
    }
  }
  return {};
}

int postableCount(const std::vector<Row>& rows) {
  return int(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.postable(); }));
}

ServiceOutcome checkSettings(DbConnection& conn, const Settings& s, Money* fee) {
  bool ok = false;
  const Money f = Money::fromAmountText(s.fee.trimmed(), &ok);
  if (!ok || f.isNegative())
    return ServiceOutcome::refuse(QStringLiteral("Biaya admin VA (VaBiayaAdmin) harus berupa angka bulat!"));
  if (s.holding.trimmed().isEmpty())
    return ServiceOutcome::refuse(QStringLiteral("Rekening penampungan VA (VaPenampungan) belum diisi!"));
  DbRecordSource rs;
  if (!rs.Open(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening = ?"), conn,
               {s.holding}))
    return ServiceOutcome::serverError(rs.lastError());
  if (rs.AtEnd())
    return ServiceOutcome::refuse(QStringLiteral("Rekening penampungan VA (VaPenampungan) tidak ditemukan!"));
  if (fee) *fee = f;
  return {};
}

namespace {

// What a run needs beside the rows: the settings checked, the server's date, the holder of the
// holding account, the descriptions' lengths; and what it has done so far.
struct PostRun {
  DbConnection& conn;
  const Settings& s;
  Money fee;
  QDate tanggal;
  QString holdingNasabah;
  Uraian uraian;
  std::vector<int> place;
  const std::function<ServiceOutcome(const Row&)>& afterEach;
  PostingEntry& entry;  // each transaction of the run carries one of its part keys
  RunResult result;
  QStringList touched;
  QString lastKey;
  int part = 0;       // the parts (transactions) tried so far
  bool stop = false;  // a part not known, or the server not reached: the rest is not tried
};

// A part whose outcome is not known, or whose server did not answer, could not be reached or ended
// it at its bound: the run goes no further (stopsRun). A connection merely lost (the server ended
// it and answers again) is opened again and the next payments are tried, one by one.
bool serverGone(const ServiceOutcome& o) { return stopsRun(o) && o.message != connectionLostText(); }

// The entry of a run: the window's, or one of the run's own; a new key for every run.
PostingEntry& runEntry(PostingEntry* given, std::optional<PostingEntry>& own) {
  if (!given) return own.emplace(QStringLiteral("va-import"), entryWhere());
  given->renew();
  return *given;
}

// Once the run has met a part whose outcome is not known, the payments it did not reach.
const QString kTidakDiproses =
    QStringLiteral("tidak diproses: koneksi ke server database terputus, hasil pembayaran sebelumnya belum diketahui");
void untried(RunResult& result, int row) {
  ++result.notProcessed;
  result.refusals.push_back({row, kTidakDiproses});
}

// One payment in its own transaction, its rows drawn and written one after the other: the way a
// chunk's payments are posted when the chunk as a whole failed, so that one payment's fault
// does not hold back the others.
void postOne(PostRun& run, std::vector<Row>& rows, size_t i) {
  DbConnection& conn = run.conn;
  const Settings& s = run.s;
  const Money fee = run.fee;
  const QDate tanggal = run.tanggal;
  const Uraian& uraian = run.uraian;
  const std::vector<int>& place = run.place;
  const auto& afterEach = run.afterEach;
  RunResult& result = run.result;
  QStringList& touched = run.touched;
  QString& lastKey = run.lastKey;
  const KeyDrawSpec keys = TransKeys::virtualAccount(s.today);
  Row& row = rows[i];
  const QString name = nameOf(row);
  TransLeg deposit;
  deposit.key = keys;
  deposit.tanggal = tanggal;
  deposit.kode = QStringLiteral("13");
  deposit.kantor = kKantor;
  deposit.rekening = row.rekening;
  deposit.nasabah = row.cif;
  deposit.masuk = row.amount;
  deposit.obJenis = 1;
  deposit.obRekening = kRekeningAba;
  deposit.kuitansi = row.regId;
  deposit.uraian = uraian.leg(QStringLiteral("Setor VA dari ") + row.vaNumber + QLatin1Char(' ') + name);
  deposit.alias = s.alias;
  TransLeg feeDebit = deposit;
  feeDebit.kode = TransPosting::kKodeTransfer;
  feeDebit.masuk = Money();
  feeDebit.keluar = fee;
  feeDebit.obRekening = s.holding;
  feeDebit.uraian = uraian.leg(QStringLiteral("Pot Adm VA No. ") + row.vaNumber + QStringLiteral(" a.n ") + name);
  TransLeg feeCredit = TransPosting::transferCredit(feeDebit, s.holding);
  feeCredit.uraian = uraian.leg(QStringLiteral("Adm. VA No. ") + row.vaNumber + QStringLiteral(" a.n ") + name);

  QString depositKey;
  TxOptions opt;
  opt.retryOnDuplicateKey = true;
  opt.attempts = 12;
  opt.entry = &run.entry;
  opt.entryKey = run.entry.partKey(++run.part);
  opt.entryResult = [&] { return depositKey; };
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        ServiceOutcome step = TransPosting::lockAccounts(conn, {row.rekening, s.holding});
        if (!step.ok()) return step;
        // Under the account's lock: another clerk's run, or the connector, may have posted it.
        Held held;
        std::vector<Posting> postings;
        QString error;
        if (!postingCount(conn, row, &held, &postings, &error)) return ServiceOutcome::serverError(error);
        switch (holderOf(held, place[i])) {
          case Holder::Import:
            return ServiceOutcome::refuse(kSudahTerposting);
          case Holder::Connector:
            return ServiceOutcome::refuse(kMilikKonektor);
          case Holder::Nobody:
            break;
        }
        step = TransPosting::insertLeg(conn, deposit, &depositKey);
        if (!step.ok()) return step;
        // The placement takes the next number, the one the fee debit draws after it (the
        // prefix's largest key, the deposit's, is locked by this transaction meanwhile).
        const QString abaKey = keyAfter(depositKey, 1);
        if (!conn.runKept(
                QStringLiteral("INSERT INTO data_aba_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                               "trans_rekening, trans_reff, trans_debet, trans_uraian, trans_status, "
                               "trans_reg_date, trans_reg_time, trans_reg_alias) "
                               "VALUES (?, ?, '52', ?, ?, ?, ?, ?, 0, NOW(), NOW(), ?)"),
                {abaKey, tanggal, kKantor, kRekeningAba, row.regId, row.amount.toDecimalText(),
                 uraian.placement(QStringLiteral("Penempatan ke ABA VA dari ") + row.vaNumber + QLatin1Char(' ') +
                                  name),
                 s.alias}))
          return ServiceOutcome::serverError(conn.lastError());
        // The fee debit and its credit take the two numbers after the deposit's, as draws
        // would: the deposit's key, now the prefix's largest, keeps every other draw waiting
        // until this transaction ends. A writer that took a number without drawing meets the
        // unique key, and the payment runs again from its start.
        step = TransPosting::insertLegAt(conn, feeDebit, abaKey);
        if (!step.ok()) return step;
        const QString creditKey = keyAfter(depositKey, 2);
        step = TransPosting::insertLegAt(conn, feeCredit, creditKey);
        if (!step.ok()) return step;
        lastKey = creditKey;
        if (afterEach) {
          step = afterEach(row);
          if (!step.ok()) return step;
        }
        return TransPosting::addToBalances(conn, {deposit, feeDebit, feeCredit});
      },
      opt);
  if (o.ok() && o.earlier) {
    // The part's key stood already: the payment stands from before, nothing posted now.
    refuse(result, int(i), Holder::Import);
  } else if (o.ok()) {
    ++result.done;
    row.transId = depositKey;
    touched << row.rekening << s.holding;
  } else if (o.kind == ServiceOutcome::NotKnown) {
    ++result.notKnown;
    run.stop = true;
  } else if (o.kind == ServiceOutcome::Refused && (o.message == kSudahTerposting || o.message == kMilikKonektor)) {
    refuse(result, int(i), o.message == kMilikKonektor ? Holder::Connector : Holder::Import);
  } else {
    ++result.failed;
    result.refusals.push_back({int(i), o.message});
    if (result.firstError.isEmpty()) result.firstError = o.message;
    if (serverGone(o)) run.stop = true;  // the server is not reached: the rest is not tried
  }
}

// The chunk's payments as a table the statements read: list position, account, customer, amount,
// receipt key, the three keys and the four descriptions.
const char* const kUnits =
    "JSON_TABLE(?, '$[*]' COLUMNS (pos INT PATH '$.p', rek VARCHAR(64) PATH '$.r', cif VARCHAR(64) PATH '$.c', "
    "amt DECIMAL(18,2) PATH '$.a', reg VARCHAR(64) PATH '$.g', k1 VARCHAR(64) PATH '$.k1', "
    "k2 VARCHAR(64) PATH '$.k2', k3 VARCHAR(64) PATH '$.k3', u1 TEXT PATH '$.u1', u2 TEXT PATH '$.u2', "
    "u3 TEXT PATH '$.u3', u4 TEXT PATH '$.u4')) j";

// A chunk of payments in one transaction, by set: the accounts locked, the postings and the
// connector's callbacks of the chunk's payments read under the locks, the payments found posted
// refused; the keys of the rest drawn as one block (three numbers a payment, as the payment's
// own draws would give them), their legs and placement rows written by one INSERT ... SELECT
// each, and each stored balance moved by its legs in one grouped UPDATE. The legs are the
// payments' marks: a chunk either stands whole or not at all, and a run started again finds
// what stands. False when the chunk failed (nothing of it stands).
bool postChunk(PostRun& run, std::vector<Row>& rows, const std::vector<size_t>& chunk, ServiceOutcome* failure) {
  DbConnection& conn = run.conn;
  const Settings& s = run.s;
  const QString units = QString::fromLatin1(kUnits);
  std::vector<size_t> accepted;
  std::vector<std::pair<size_t, Holder>> refused;
  std::vector<QString> deposits;
  QString lastCredit;
  TxOptions opt;
  opt.retryOnDuplicateKey = true;
  opt.attempts = 12;
  // The chunk's key goes with its legs: after a lost commit answer, a look-up tells.
  opt.entry = &run.entry;
  opt.entryKey = run.entry.partKey(++run.part);
  opt.entryResult = [&] {
    return QStringLiteral("%1 pembayaran %2").arg(accepted.size()).arg(deposits.empty() ? QString() : deposits.front());
  };
  const ServiceOutcome o = runTransaction(
      conn,
      [&]() -> ServiceOutcome {
        accepted.clear();
        refused.clear();
        deposits.clear();
        lastCredit.clear();
        // The accounts, in one order for every writer.
        QStringList accounts{s.holding};
        QStringList keys, numbers;
        for (size_t i : chunk) {
          accounts << rows[i].rekening;
          keys << rows[i].regId;
          numbers << rows[i].vaNumber;
        }
        for (QStringList* l : {&accounts, &keys, &numbers}) l->removeDuplicates();
        std::sort(accounts.begin(), accounts.end());
        QVariantList lp;
        for (const QString& a : accounts) lp << a;
        if (!conn.runKept(QStringLiteral("SELECT tab_rekening FROM data_tabungan_master WHERE tab_rekening IN (%1) "
                                         "ORDER BY tab_rekening FOR UPDATE")
                              .arg(marks(int(accounts.size()))),
                          lp))
          return ServiceOutcome::serverError(conn.lastError());
        // Under the locks: what the import and the connector hold of each payment now.
        LegsByKey legs;
        CallbackCounts callbacks;
        QString error;
        if (!readLegs(conn, keys, &legs, &error) || !readCallbacks(conn, numbers, &callbacks, &error))
          return ServiceOutcome::serverError(error);
        QHash<QString, Held> found;
        for (size_t i : chunk) {
          const Row& r = rows[i];
          const QString id = identity(r);
          if (!found.contains(id)) found.insert(id, heldOf(r, legs, callbacks));
          // The payment's earlier rows posted in this chunk count as they would one by one: a
          // row is posted while fewer postings stand than its place among the payment's rows.
          const Holder holder = holderOf(found.value(id), run.place[i]);
          if (holder == Holder::Nobody)
            accepted.push_back(i);
          else
            refused.emplace_back(i, holder);
        }
        if (accepted.empty()) return {};
        const KeyDraw d = drawKey(conn, TransKeys::virtualAccount(s.today));
        if (d.status == KeyDraw::Full) return ServiceOutcome::refuse(keyFullText());
        if (!d.ok()) return ServiceOutcome::serverError(conn.lastError());
        const QString prefix = TransKeys::virtualAccount(s.today).prefix;
        auto key = [&](qint64 n) { return prefix + QString::number(n).rightJustified(3, QLatin1Char('0')); };
        QJsonArray list;
        qint64 n = d.number;
        for (size_t i : accepted) {
          const Row& r = rows[i];
          const QString name = nameOf(r);
          deposits.push_back(key(n));
          list.append(QJsonObject{
              {QStringLiteral("p"), int(i)},
              {QStringLiteral("r"), r.rekening},
              {QStringLiteral("c"), r.cif},
              {QStringLiteral("a"), r.amount.toDecimalText()},
              {QStringLiteral("g"), r.regId},
              {QStringLiteral("k1"), key(n)},
              {QStringLiteral("k2"), key(n + 1)},
              {QStringLiteral("k3"), key(n + 2)},
              {QStringLiteral("u1"),
               run.uraian.leg(QStringLiteral("Setor VA dari ") + r.vaNumber + QLatin1Char(' ') + name)},
              {QStringLiteral("u2"),
               run.uraian.leg(QStringLiteral("Pot Adm VA No. ") + r.vaNumber + QStringLiteral(" a.n ") + name)},
              {QStringLiteral("u3"),
               run.uraian.leg(QStringLiteral("Adm. VA No. ") + r.vaNumber + QStringLiteral(" a.n ") + name)},
              {QStringLiteral("u4"), run.uraian.placement(QStringLiteral("Penempatan ke ABA VA dari ") + r.vaNumber +
                                                          QLatin1Char(' ') + name)},
          });
          lastCredit = key(n + 2);
          n += 3;
        }
        const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        const QString fee = run.fee.toDecimalText();
        // Each payment's deposit, fee debit and fee credit, as the ledger writes a leg.
        if (!conn.Execute(
                QStringLiteral(
                    "INSERT INTO data_tabungan_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                    "trans_rekening, trans_nasabah, trans_jumlah_masuk, trans_jumlah_keluar, trans_jumlah_bea, "
                    "trans_saldo_akhir, trans_ob_jenis, trans_ob_rekening, trans_kuitansi, trans_uraian, "
                    "trans_status, trans_reg_date, trans_reg_time, trans_reg_alias) "
                    "SELECT CASE l.n WHEN 1 THEN j.k1 WHEN 2 THEN j.k2 ELSE j.k3 END, ?, "
                    "CASE l.n WHEN 1 THEN '13' WHEN 2 THEN '14' ELSE '15' END, ?, IF(l.n = 3, ?, j.rek), "
                    "IF(l.n = 3, ?, j.cif), CASE l.n WHEN 1 THEN j.amt WHEN 2 THEN 0 ELSE ? END, "
                    "IF(l.n = 2, ?, 0), 0, 0, IF(l.n = 3, 0, 1), CASE l.n WHEN 1 THEN ? WHEN 2 THEN ? ELSE '' END, "
                    "j.reg, CASE l.n WHEN 1 THEN j.u1 WHEN 2 THEN j.u2 ELSE j.u3 END, 0, NOW(), NOW(), ? FROM ") +
                    units +
                    QStringLiteral(" JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) l ORDER BY j.pos, l.n"),
                {run.tanggal, kKantor, s.holding, run.holdingNasabah, fee, fee, kRekeningAba, s.holding, s.alias,
                 json}))
          return ServiceOutcome::serverError(conn.lastError());
        // Each payment's placement row, under its fee debit's number.
        if (!conn.Execute(
                QStringLiteral("INSERT INTO data_aba_trans (trans_id, trans_tanggal, trans_kode, trans_kantor, "
                               "trans_rekening, trans_reff, trans_debet, trans_uraian, trans_status, "
                               "trans_reg_date, trans_reg_time, trans_reg_alias) "
                               "SELECT j.k2, ?, '52', ?, ?, j.reg, j.amt, j.u4, 0, NOW(), NOW(), ? FROM ") +
                    units + QStringLiteral(" ORDER BY j.pos"),
                {run.tanggal, kKantor, kRekeningAba, s.alias, json}))
          return ServiceOutcome::serverError(conn.lastError());
        if (run.afterEach)
          for (size_t i : accepted) {
            const ServiceOutcome step = run.afterEach(rows[i]);
            if (!step.ok()) return step;
          }
        // Every stored balance takes its legs: the students their deposits less the fees, the
        // holding account the fees.
        if (!conn.Execute(
                QStringLiteral("UPDATE data_tabungan_master m JOIN (SELECT x.rek, SUM(x.d) AS d FROM "
                               "(SELECT j.rek, j.amt - ? AS d FROM ") +
                    units +
                    QStringLiteral(" UNION ALL SELECT ?, ? * ?) x GROUP BY x.rek) t ON t.rek = m.tab_rekening "
                                   "SET m.tab_saldo_efektif = COALESCE(m.tab_saldo_efektif, 0) + t.d"),
                {fee, json, s.holding, fee, qlonglong(accepted.size())}))
          return ServiceOutcome::serverError(conn.lastError());
        return {};
      },
      opt);
  RunResult& result = run.result;
  if (o.kind == ServiceOutcome::NotKnown) {
    // Whether the chunk stands is not known: its payments are neither posted nor failed, and the
    // run goes no further (the server could not be reached to tell). What was found posted or
    // held under the locks is so whatever became of the commit.
    result.notKnown += int(accepted.size());
    for (const auto& [i, holder] : refused) refuse(result, int(i), holder);
    run.stop = true;
    return true;
  }
  if (o.kind == ServiceOutcome::ServerError && o.message == notSavedAfterLossText()) {
    // The commit's answer was lost and the chunk does not stand (made certain): nothing of it was
    // saved; a run again posts it.
    for (size_t i : accepted) {
      ++result.failed;
      result.refusals.push_back({int(i), o.message});
      if (result.firstError.isEmpty()) result.firstError = o.message;
    }
    for (const auto& [i, holder] : refused) refuse(result, int(i), holder);
    return true;
  }
  if (!o.ok() || o.earlier) {
    // (A chunk's key that stood already: its payments are told one by one by their marks.)
    *failure = o;
    return false;
  }
  for (size_t k = 0; k < accepted.size(); ++k) {
    rows[accepted[k]].transId = deposits[k];
    run.touched << rows[accepted[k]].rekening;
  }
  if (!accepted.empty()) {
    result.done += int(accepted.size());
    run.touched << s.holding;
    run.lastKey = lastCredit;
  }
  for (const auto& [i, holder] : refused) refuse(result, int(i), holder);
  return true;
}

}  // namespace

RunResult unposted(const std::vector<Row>& rows) {
  RunResult r;
  for (const Row& row : rows) {
    if (row.postable()) continue;
    if (row.vaOk && row.rekening.isEmpty()) {
      ++r.unknown;
      if (!r.unknownNumbers.contains(row.vaNumber)) r.unknownNumbers << row.vaNumber;
    } else if (row.status == kValidasi || row.status == kSimpan) {
      ++r.postedBefore;
    } else if (row.status == kCallback) {
      ++r.connectorBefore;
    } else if (row.status == kTidakValid) {
      const QString* read[] = {&row.account,     &row.prefix,  &row.client,     &row.vaNumber,  &row.customer,
                               &row.paymentDate, &row.journal, &row.amountText, &row.billingId, &row.currency};
      if (std::any_of(std::begin(read), std::end(read), [](const QString* c) { return !c->trimmed().isEmpty(); }))
        ++r.invalid;
    }
  }
  return r;
}

QString entryWhere() {
  return QStringLiteral("kolom Status daftar ini setelah file dibaca ulang (File), atau di BROWSE TRANSAKSI VA");
}

RunResult post(DbConnection& conn, std::vector<Row>& rows, const Settings& s,
               const std::function<ServiceOutcome(const Row&)>& afterEach, const Progress& progress,
               PostingEntry* entry) {
  LongWork work(conn, kRunBoundSeconds);  // each chunk, each payment: a long work of its own bound
  std::optional<PostingEntry> own;
  PostRun run{conn, s, Money(), QDate(), QString(), Uraian(conn), ordinals(rows), afterEach, runEntry(entry, own),
              {}, {}, {}};
  RunResult& result = run.result;
  result.notKnownWhere = run.entry.where();
  result.outcome = checkSettings(conn, s, &run.fee);
  if (!result.outcome.ok()) return result;
  DbRecordSource today;
  if (!today.Open(QStringLiteral("SELECT CURDATE() AS hari, GetTabNasabahID(?) AS holder"), conn, {s.holding})) {
    result.outcome = ServiceOutcome::serverError(today.lastError());
    return result;
  }
  run.tanggal = today.Value(QStringLiteral("hari")).toDate();
  run.holdingNasabah = today.text(QStringLiteral("holder"));
  today.Close();
  {
    // the rows left aside before the run, counted with the run's own
    const RunResult before = unposted(rows);
    result.unknown = before.unknown;
    result.unknownNumbers = before.unknownNumbers;
    result.postedBefore = before.postedBefore;
    result.connectorBefore = before.connectorBefore;
    result.invalid = before.invalid;
  }
  std::vector<size_t> todo;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].postable()) todo.push_back(i);
  const int total = int(todo.size());
  const size_t size = size_t(qMax(1, s.chunk));
  int handled = 0;
  bool stopped = false;
  DbAction action;  // once the server is not reached, the run opens no connection again
  for (size_t from = 0; from < todo.size(); from += size) {
    if (progress && !progress(handled, total)) {
      stopped = true;
      break;
    }
    const std::vector<size_t> chunk(todo.begin() + qsizetype(from),
                                    todo.begin() + qsizetype(std::min(todo.size(), from + size)));
    ServiceOutcome failure;
    if (run.stop) {
      for (size_t i : chunk) untried(result, int(i));
    } else if (postChunk(run, rows, chunk, &failure)) {
      // posted, found, or not known as a whole
    } else if (serverGone(failure)) {
      // The server or the network is gone: the chunk was rolled back with its connection, and the
      // run goes no further rather than try each payment on a connection it cannot open.
      for (size_t i : chunk) {
        ++result.failed;
        result.refusals.push_back({int(i), failure.message});
        if (result.firstError.isEmpty()) result.firstError = failure.message;
      }
      run.stop = true;
    } else {
      for (size_t i : chunk) {
        if (run.stop)
          untried(result, int(i));
        else
          postOne(run, rows, i);
      }
    }
    handled += int(chunk.size());
  }
  if (result.notKnown > 0) run.entry.notKnown();
  if (progress && !stopped) progress(handled, total);
  std::sort(result.refusals.begin(), result.refusals.end(),
            [](const RunResult::Refusal& a, const RunResult::Refusal& b) { return a.row < b.row; });
  if (result.done > 0) {
    DataEvents::announce(DataKind::Transactions, run.lastKey);
    run.touched.removeDuplicates();
    for (const QString& a : run.touched) DataEvents::announce(DataKind::Accounts, a);
  }
  // A fresh posting keeps its deposit's key beside it: the test sets TransID, never empties it. A
  // run stopped by a server gone (or a part not known) does not wait for it again: the statuses
  // stay as read, and what the run posted is refused under the lock if "Insert " is pressed again.
  if (run.stop) return result;
  const ServiceOutcome test = checkStatus(conn, rows);
  if (!test.ok() && result.firstError.isEmpty()) result.firstError = test.message;
  return result;
}

RunResult cancel(DbConnection& conn, std::vector<Row>& rows, const Settings& s, const Progress& progress,
                 PostingEntry* given) {
  LongWork work(conn, kRunBoundSeconds);  // each payment's cancellation: a long work of its own bound
  std::optional<PostingEntry> own;
  PostingEntry& entry = runEntry(given, own);
  int part = 0;
  bool stop = false;  // a cancellation's outcome is not known: the rest is not tried
  RunResult result;
  result.notKnownWhere = entry.where();
  // Each row's place among the rows of its payment, and how many rows the payment has: the last
  // row also takes the postings beyond the rows (a payment posted twice).
  const std::vector<int> place = ordinals(rows);
  QHash<QString, int> groupSize;
  for (const Row& r : rows)
    if (checkable(r) && !r.regId.isEmpty()) ++groupSize[identity(r)];
  QHash<QString, int> cancelled;  // postings of each payment cancelled by this run so far
  QStringList touched;
  QString lastKey;
  const int total =
      int(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.regId.isEmpty() && checkable(r); }));
  int handled = 0;
  bool stopped = false;
  DbAction action;  // once the server is not reached, the run opens no connection again
  for (size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    if (row.regId.isEmpty() || !checkable(row)) continue;
    if (progress && !progress(handled, total)) {
      stopped = true;
      break;
    }
    ++handled;
    if (stop) {
      untried(result, int(i));
      continue;
    }
    const QString id = identity(row);
    // The postings read below are those still standing: the ones earlier rows of the payment
    // cancelled are gone from the front.
    const int k = place[i] - cancelled.value(id);
    const bool lastOfPayment = place[i] == groupSize.value(id) - 1;
    QStringList accounts;
    TxOptions opt;
    opt.entry = &entry;
    opt.entryKey = entry.partKey(++part);
    opt.entryResult = [&] { return QStringLiteral("batal ") + row.regId; };
    const ServiceOutcome o = runTransaction(conn, [&]() -> ServiceOutcome {
      accounts.clear();
      // The holding account is locked with the student's: its fee credits go too.
      ServiceOutcome step = TransPosting::lockAccounts(conn, {row.rekening, s.holding});
      if (!step.ok()) return step;
      Held held;
      std::vector<Posting> postings;
      QString error;
      if (!postingCount(conn, row, &held, &postings, &error)) return ServiceOutcome::serverError(error);
      if (k >= int(postings.size())) return ServiceOutcome::refuse(kTidakAdaPosting);
      const size_t until = lastOfPayment ? postings.size() : size_t(k) + 1;
      std::vector<TransLeg> reversal;
      for (size_t j = size_t(k); j < until; ++j) {
        const Posting& p = postings[j];
        std::vector<Leg> legs{p.deposit};
        if (p.feeDebit) legs.push_back(*p.feeDebit);
        if (p.feeCredit) legs.push_back(*p.feeCredit);
        for (const Leg& l : legs) {
          if (l.status != 0 && l.status != 1) continue;
          if (!conn.runKept(QStringLiteral("UPDATE data_tabungan_trans SET trans_status = 9 "
                                           "WHERE trans_id = ? AND trans_status IN (0, 1)"),
                            {l.id}))
            return ServiceOutcome::serverError(conn.lastError());
          // The leg leaves the account's balance: its amounts the other way round.
          TransLeg back;
          back.rekening = l.rekening;
          back.masuk = l.keluar;
          back.keluar = l.masuk;
          reversal.push_back(back);
          accounts << l.rekening;
          lastKey = l.id;
        }
        // The payment's placement row (the fee debit's number) goes with its legs.
        if (!conn.runKept(QStringLiteral("UPDATE data_aba_trans SET trans_status = 9 "
                                         "WHERE trans_id = ? AND trans_reff = ? AND trans_status IN (0, 1)"),
                          {keyAfter(p.deposit.id, 1), row.regId}))
          return ServiceOutcome::serverError(conn.lastError());
      }
      step = TransPosting::addToBalances(conn, reversal);
      if (!step.ok()) return step;
      accounts.removeDuplicates();
      DbRecordSource rs;
      if (!rs.Open(QStringLiteral("SELECT COUNT(*) AS n FROM data_tabungan_master WHERE tab_rekening IN (%1) "
                                  "AND tab_saldo_efektif < 0")
                       .arg(marks(int(accounts.size()))),
                   conn, [&] {
                     QVariantList p;
                     for (const QString& a : accounts) p << a;
                     return p;
                   }()))
        return ServiceOutcome::serverError(rs.lastError());
      if (rs.Value(QStringLiteral("n")).toInt() > 0)
        return ServiceOutcome::refuse(QStringLiteral("Saldo akhir kurang dari nol"));
      return {};
    }, opt);
    if (o.kind == ServiceOutcome::NotKnown) {
      ++result.notKnown;
      stop = true;
    } else if (o.ok() && o.earlier) {
      ++result.skipped;  // the part's key stood already: cancelled before, nothing now
    } else if (o.ok()) {
      ++result.done;
      ++cancelled[id];
      row.transId.clear();
      touched << accounts;
    } else if (o.kind == ServiceOutcome::Refused && o.message == kTidakAdaPosting) {
      ++result.skipped;
      row.transId.clear();
    } else {
      ++result.failed;
      result.refusals.push_back({int(i), o.message});
      if (result.firstError.isEmpty()) result.firstError = o.message;
      if (serverGone(o)) stop = true;  // the server is not reached: the rest is not tried
    }
  }
  if (progress && !stopped) progress(handled, total);
  if (result.notKnown > 0) entry.notKnown();
  if (result.done > 0) {
    DataEvents::announce(DataKind::Transactions, lastKey);
    touched.removeDuplicates();
    for (const QString& a : touched) DataEvents::announce(DataKind::Accounts, a);
  }
  if (stop) return result;  // the server gone: not waited for again
  const ServiceOutcome test = checkStatus(conn, rows);
  if (!test.ok() && result.firstError.isEmpty()) result.firstError = test.message;
  return result;
}

void voidPlacementsOnCancel() {
  TransStatus::addCancelStep(QStringLiteral("va.placement"),
                             [](DbConnection& conn, const TransStatus::CancelledLeg& leg) -> ServiceOutcome {
                               // The placement row carries the number after the deposit's (its fee
                               // debit's) and the payment's receipt key.
                               if (!leg.id.startsWith(QLatin1String("VA")) || leg.kode != QLatin1String("13") ||
                                   leg.kuitansi.isEmpty())
                                 return {};
                               const QString abaKey = keyAfter(leg.id, 1);
                               if (abaKey.isEmpty()) return {};
                               if (!conn.runKept(QStringLiteral("UPDATE data_aba_trans SET trans_status = 9 "
                                                                "WHERE trans_id = ? AND trans_reff = ? "
                                                                "AND trans_status IN (0, 1)"),
                                                 {abaKey, leg.kuitansi}))
                                 return ServiceOutcome::serverError(conn.lastError());
                               return {};
                             });
}

namespace {
// The payments whose outcome is not known yet, and where to see them.
QString notKnownLine(const RunResult& r) {
  if (r.notKnown == 0) return {};
  return QStringLiteral(
             "\n%1 pembayaran belum diketahui hasilnya: koneksi ke server database terputus saat menyimpan. "
             "Periksa di %2. Bila diproses lagi, pembayaran yang sudah tersimpan tidak akan tersimpan dua kali.")
      .arg(r.notKnown)
      .arg(r.notKnownWhere.isEmpty() ? entryWhere() : r.notKnownWhere);
}
}  // namespace

QString postMessage(const RunResult& r) {
  if (r.complete()) return QStringLiteral("Transaksi sukses!\n%1 pembayaran terposting.").arg(r.done);
  QString t =
      r.nothingToDo()
          ? kTidakAdaYangDiposting
          : QStringLiteral("Transaksi selesai: %1 pembayaran terposting, %2 ditolak.").arg(r.done).arg(r.refused());
  // Found so when the list was read or only under the lock: one count each.
  if (const int before = r.skipped + r.postedBefore; before > 0)
    t += QStringLiteral("\n%1 pembayaran sudah terposting sebelumnya.").arg(before);
  if (const int held = r.connector + r.connectorBefore; held > 0)
    t += QStringLiteral("\n%1 pembayaran milik konektor bank (CALLBACK).").arg(held);
  t += notKnownLine(r);
  if (r.failed > 0) t += QStringLiteral("\n%1 pembayaran gagal: %2").arg(r.failed).arg(r.firstError);
  if (r.notProcessed > 0) t += QStringLiteral("\n") + notProcessedText(r.notProcessed, QStringLiteral("pembayaran"));
  if (r.unknown > 0) {
    // The numbers named, a few of them when there are many.
    constexpr int kNamed = 5;
    QString named = r.unknownNumbers.mid(0, kNamed).join(QStringLiteral(", "));
    if (r.unknownNumbers.size() > kNamed)
      named += QStringLiteral(" dan %1 nomor lainnya").arg(r.unknownNumbers.size() - kNamed);
    t += QStringLiteral("\n%1 pembayaran dengan nomor VA yang tidak terdaftar pada rekening mana pun: %2")
             .arg(r.unknown)
             .arg(named);
  }
  if (r.invalid > 0)
    t += QStringLiteral(
             "\n%1 baris TIDAK VALID: nomor VA, tanggal bayar, jumlah atau nomor registrasi santri tidak dapat "
             "dipakai.")
             .arg(r.invalid);
  return t;
}

QString cancelMessage(const RunResult& r) {
  if (r.failed == 0 && r.notKnown == 0 && r.notProcessed == 0)
    return QStringLiteral("Proses pembatalan transaksi VA selesai\n%1 pembayaran dibatalkan.").arg(r.done);
  const QString rest =
      r.notProcessed > 0 ? QStringLiteral("\n") + notProcessedText(r.notProcessed, QStringLiteral("pembayaran"))
                         : QString();
  if (r.failed == 0)
    return QStringLiteral("Pembatalan selesai: %1 pembayaran dibatalkan.").arg(r.done) + notKnownLine(r) + rest;
  return QStringLiteral("Pembatalan selesai: %1 pembayaran dibatalkan, %2 ditolak.").arg(r.done).arg(r.failed) +
         notKnownLine(r) + rest + QStringLiteral("\n") + r.firstError;
}

}  // namespace VaImport
