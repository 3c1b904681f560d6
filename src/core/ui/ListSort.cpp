#include "core/ui/ListSort.h"

#include <QDate>
#include <QStringView>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// ---- reading a cell --------------------------------------------------------------------------
// A cell is read as a QStringView (a made row's text) or as its UTF-8 bytes when they are all
// ASCII (a packed row's; any other is read as text): numbers, dates and times are ASCII, so both
// read alike.

bool ascii(std::string_view t) {
  for (const char c : t)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool ascii(QStringView t) {
  for (const QChar c : t)
    if (c.unicode() >= 0x80) return false;
  return true;
}

qsizetype size(QStringView t) { return t.size(); }
qsizetype size(std::string_view t) { return qsizetype(t.size()); }
char16_t at(QStringView t, qsizetype i) { return t[i].unicode(); }
char16_t at(std::string_view t, qsizetype i) { return static_cast<unsigned char>(t[size_t(i)]); }
bool space(QStringView t, qsizetype i) { return t[i].isSpace(); }
bool space(std::string_view t, qsizetype i) {
  const unsigned char c = static_cast<unsigned char>(t[size_t(i)]);
  return c == ' ' || (c >= 9 && c <= 13);  // QChar::isSpace of an ASCII character
}
QStringView mid(QStringView t, qsizetype from, qsizetype n) { return t.mid(from, n); }
std::string_view mid(std::string_view t, qsizetype from, qsizetype n) { return t.substr(size_t(from), size_t(n)); }

bool digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A value held exactly enough to order amounts of DECIMAL(18,2) and counts: the whole part and
// nine decimals, both carrying the sign.
struct Value {
  qint64 whole = 0;
  qint32 part = 0;
};
// An empty cell's key: before every value.
constexpr Value kEmpty{std::numeric_limits<qint64>::min(), std::numeric_limits<qint32>::min()};

template <class S>
S trimmed(S t) {
  qsizetype a = 0, b = size(t);
  while (a < b && space(t, a)) ++a;
  while (b > a && space(t, b - 1)) --b;
  return mid(t, a, b - a);
}

// The number a cell writes. grouped: "." between thousands and "," before decimals (the lists'
// "#,##0"); else "." before decimals and no grouping (the server's own text of a decimal).
template <class S>
bool readNumber(S t, bool grouped, Value& v) {
  t = trimmed(t);
  if (size(t) > 0 && at(t, size(t) - 1) == u'%') t = trimmed(mid(t, 0, size(t) - 1));
  const qsizetype n = size(t);
  qsizetype i = 0;
  const bool negative = i < n && at(t, i) == u'-';
  if (negative) ++i;
  const char16_t point = grouped ? u',' : u'.';
  qint64 whole = 0;
  int digits = 0, group = 0, groups = 0;
  const qsizetype first = i;
  for (; i < n && at(t, i) != point; ++i) {
    const char16_t c = at(t, i);
    if (digit(c)) {
      if (++digits > 18) return false;
      whole = whole * 10 + (c - u'0');
      ++group;
    } else if (grouped && c == u'.') {
      // the first group has 1 to 3 digits, every later one 3
      if (groups == 0 ? (group < 1 || group > 3) : group != 3) return false;
      ++groups;
      group = 0;
    } else {
      return false;
    }
  }
  if (digits == 0 || (groups > 0 && group != 3)) return false;
  if (at(t, first) == u'0' && digits > 1) return false;  // a code, not a number
  qint32 part = 0;
  if (i < n) {  // the decimals
    int decimals = 0;
    for (++i; i < n; ++i, ++decimals) {
      if (!digit(at(t, i))) return false;
      if (decimals < 9) part = part * 10 + (at(t, i) - u'0');
    }
    if (decimals == 0) return false;
    for (; decimals < 9; ++decimals) part *= 10;
  }
  v.whole = negative ? -whole : whole;
  v.part = negative ? -part : part;
  return true;
}

// Digits from t[i] on, at least min and at most max of them, read into n.
template <class S>
bool readDigits(S t, qsizetype& i, int min, int max, int& n) {
  n = 0;
  int k = 0;
  for (; i < size(t) && k < max && digit(at(t, i)); ++i, ++k) n = n * 10 + (at(t, i) - u'0');
  return k >= min && (i == size(t) || !digit(at(t, i)));
}

// A time of day "H:mm" or "H:mm:ss" (a fraction of a second after it is read past) from t[i] to
// the end: its seconds.
template <class S>
bool readTime(S t, qsizetype i, qint64& seconds) {
  int h, m, s = 0;
  if (!readDigits(t, i, 1, 2, h) || i >= size(t) || at(t, i++) != u':' || !readDigits(t, i, 2, 2, m)) return false;
  if (i < size(t) && at(t, i) == u':') {
    ++i;
    if (!readDigits(t, i, 2, 2, s)) return false;
    if (i < size(t) && at(t, i) == u'.') {
      int ms;
      ++i;
      if (!readDigits(t, i, 1, 6, ms)) return false;
    }
  }
  if (i != size(t) || h > 23 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

enum class When { None, Date, Time };

// A date (with or without its time of day), or a time of day alone: its seconds.
template <class S>
When readWhen(S t, qint64& key) {
  t = trimmed(t);
  qsizetype i = 0;
  int a, b, c;
  if (!readDigits(t, i, 1, 4, a)) return When::None;
  if (i < size(t) && at(t, i) == u':') return readTime(t, 0, key) ? When::Time : When::None;
  const qsizetype aDigits = i;
  if (i >= size(t) || (at(t, i) != u'-' && at(t, i) != u'/')) return When::None;
  const char16_t sep = at(t, i++);
  if (!readDigits(t, i, 1, 2, b) || i >= size(t) || at(t, i++) != sep) return When::None;
  const qsizetype cFrom = i;
  if (!readDigits(t, i, 1, 4, c)) return When::None;
  const bool yearFirst = aDigits == 4;
  if (!yearFirst && i - cFrom != 4) return When::None;
  const QDate d = yearFirst ? QDate(a, b, c) : QDate(c, b, a);
  if (!d.isValid()) return When::None;
  qint64 seconds = 0;
  if (i < size(t)) {
    if (at(t, i) != u' ' && at(t, i) != u'T') return When::None;
    while (i < size(t) && (at(t, i) == u' ' || at(t, i) == u'T')) ++i;
    if (!readTime(t, i, seconds)) return When::None;
  }
  key = d.toJulianDay() * 86400 + seconds;
  return When::Date;
}

// ---- keys ------------------------------------------------------------------------------------

// A row's key by value (a number, or the seconds of a date or a time): 16 bytes, as few as the
// rows' memory allows (a first sort of a long list pays for every page it touches).
struct NumEntry {
  qint64 whole;
  qint32 part;
  qint32 row;
};

// The keys' order, the way asked for; rows of equal keys in the order they had (each entry names
// its row's place when the sort began: the keys may be read in any order).
struct NumLess {
  bool descending;
  bool operator()(const NumEntry& a, const NumEntry& b) const {
    if (a.whole != b.whole) return descending ? b.whole < a.whole : a.whole < b.whole;
    if (a.part != b.part) return descending ? b.part < a.part : a.part < b.part;
    return a.row < b.row;
  }
};

// A row's key as text: its case-folded text, written so that its bytes order as the UTF-16 of the
// text does (each UTF-16 unit as UTF-8 writes a character of its value: ASCII stays as it is);
// head holds its first eight bytes.
struct TextEntry {
  quint64 head;
  const char* bytes;
  quint32 length;
  qint32 row;
};

struct TextLess {
  bool descending;
  // <0, 0, >0 as a's text orders before, with or after b's
  static int compare(const TextEntry& a, const TextEntry& b) {
    if (a.head != b.head) return a.head < b.head ? -1 : 1;
    const quint32 common = std::min(a.length, b.length);
    if (common > 8)
      if (const int c = std::memcmp(a.bytes + 8, b.bytes + 8, common - 8); c != 0) return c;
    return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
  }
  bool operator()(const TextEntry& a, const TextEntry& b) const {
    if (const int c = compare(a, b); c != 0) return descending ? c > 0 : c < 0;
    return a.row < b.row;
  }
};

// The text keys' bytes, in blocks that stay where they are (a growing string would copy them all,
// touching their pages twice); kept for the next sort.
class KeyBytes {
public:
  void reset() {
    block_ = 0;
    used_ = 0;
  }
  const char* add(const std::string& key) {
    if (key.empty()) return nullptr;
    while (block_ < blocks_.size() && used_ + key.size() > blocks_[block_].size) {
      ++block_;
      used_ = 0;
    }
    if (block_ == blocks_.size()) blocks_.push_back({std::unique_ptr<char[]>(new char[std::max(kBlock, key.size())]),
                                                     std::max(kBlock, key.size())});
    char* at = blocks_[block_].bytes.get() + used_;
    std::memcpy(at, key.data(), key.size());
    used_ += key.size();
    return at;
  }

private:
  static constexpr size_t kBlock = 256 * 1024;
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size;
  };
  std::vector<Block> blocks_;
  size_t block_ = 0, used_ = 0;
};

// A sort's keys, in an array and the one its merges write into, allocated without touching
// their pages (each is touched as it is written) and kept for the next sort.
template <class E>
struct Entries {
  std::unique_ptr<E[]> keys, merged;
  size_t capacity = 0, count = 0;
  void prepare(size_t n) {
    if (capacity < n) {
      keys.reset(new E[n]);
      merged.reset();
      capacity = n;
    }
    count = 0;
  }
  void push(const E& e) { keys[count++] = e; }
  E* other() {
    if (!merged) merged.reset(new E[capacity]);
    return merged.get();
  }
};

void appendUnit(std::string& out, char16_t u) {
  if (u < 0x80) {
    out.push_back(char(u));
  } else if (u < 0x800) {
    out.push_back(char(0xc0 | (u >> 6)));
    out.push_back(char(0x80 | (u & 0x3f)));
  } else {
    out.push_back(char(0xe0 | (u >> 12)));
    out.push_back(char(0x80 | ((u >> 6) & 0x3f)));
    out.push_back(char(0x80 | (u & 0x3f)));
  }
}

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// The case-folded text of t appended to out (QString::toCaseFolded, as the list compares text).
void appendFolded(std::string& out, std::string_view utf8) {
  if (ascii(utf8)) {
    for (const char c : utf8) out.push_back(foldAscii(c));
    return;
  }
  const QString folded = QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toCaseFolded();
  for (const QChar c : folded) appendUnit(out, c.unicode());
}

void appendFolded(std::string& out, const QString& text) {
  if (ascii(QStringView(text))) {
    for (const QChar c : text) out.push_back(foldAscii(char(c.unicode())));
    return;
  }
  for (const QChar c : text.toCaseFolded()) appendUnit(out, c.unicode());
}

}  // namespace

// ---- the work ----------------------------------------------------------------------------------

struct ListSort::Memory::Arrays {
  Entries<NumEntry> values;
  Entries<TextEntry> texts;
  KeyBytes bytes;
};

struct ListSort::State {
  enum class Part { Read, TextKeys, Runs, Merge, Done };
  Part part = Part::Read;
  size_t next = 0;  // the next row to read or key, the first row of the next run
  size_t runLength;
  bool descending;

  // What the column holds, as read so far: each reading holds while every non-empty cell read so.
  // The rows' keys are kept under the first reading that still holds (an amount's "1.000" before
  // the server's "1.000"); when it stops holding and another still does, the cells are read again.
  bool grouped = true, plain = true, dates = true, times = true, any = false;
  bool keyed = false;  // a non-empty cell's key kept
  bool text = false;   // the column sorts as text

  Memory::Arrays* m;  // the keys (the list's memory for its sorts, or this sort's own)
  std::unique_ptr<Memory::Arrays> own;
  std::string folded;      // a cell's text key as it is made
  bool resultOut = false;  // the rows in order are in the other array

  // the merges: runs of `width` rows merged in pairs from the one array into the other; the pair
  // from lo (its halves to mid and to hi) is merged up to k, taking from i and j
  size_t width = 0, lo = 0, mid = 0, hi = 0, i = 0, j = 0, k = 0;
  bool merging = false, inOrder = false;

  bool reading() const { return grouped || plain || dates || times; }
  int keyedBy() const { return grouped ? 0 : plain ? 1 : 2; }  // which reading the keys are of

  // Reads row's cell; false when the keys read so far must be read again.
  template <class S>
  bool read(S t, size_t row) {
    if (size(trimmed(t)) == 0) {
      m->values.push({kEmpty.whole, kEmpty.part, qint32(row)});
      return true;
    }
    any = true;
    const int before = keyedBy();
    Value v, key;
    if (grouped && (grouped = readNumber(t, true, v))) key = v;
    if (plain && (plain = readNumber(t, false, v)) && !grouped) key = v;
    if (dates || times) {
      qint64 seconds = 0;
      const When w = readWhen(t, seconds);
      dates = dates && w == When::Date;
      times = times && w == When::Time;
      if (dates || times) key = {seconds, 0};
    }
    if (!reading()) return true;                  // text: the keys are of no use
    if (keyedBy() != before && keyed) return false;  // the keys kept are of another reading
    keyed = true;
    m->values.push({key.whole, key.part, qint32(row)});
    return true;
  }
  bool readCell(const Cell& c, size_t row) {
    if (c.text) return read(QStringView(*c.text), row);
    if (ascii(c.utf8)) return read(c.utf8, row);
    const QString t = QString::fromUtf8(c.utf8.data(), qsizetype(c.utf8.size()));
    return read(QStringView(t), row);
  }

  void addTextKey(const Cell& c, int row) {
    folded.clear();
    if (c.text)
      appendFolded(folded, *c.text);
    else
      appendFolded(folded, c.utf8);
    quint64 head = 0;
    for (size_t b = 0; b < 8; ++b) head = (head << 8) | (b < folded.size() ? static_cast<unsigned char>(folded[b]) : 0u);
    m->texts.push({head, m->bytes.add(folded), quint32(folded.size()), qint32(row)});
  }

  // Sorts the runs from `next` on, within units.
  template <class E, class Less>
  bool sortRuns(E* v, size_t n, qint64& units, Less less) {
    while (next < n && units > 0) {
      const size_t end = std::min(next + runLength, n);
      std::sort(v + next, v + end, less);  // (no two entries alike: the rows' places differ)
      units -= qint64(end - next);
      next = end;
    }
    return next >= n;
  }

  // Merges the runs pass by pass from the one array into the other and back, within units.
  template <class E, class Less>
  bool merge(E* a, E* b, size_t n, qint64& units, Less less) {
    while (width < n && units > 0) {
      const E* v = resultOut ? b : a;
      E* out = resultOut ? a : b;
      if (!merging) {
        mid = std::min(lo + width, n);
        hi = std::min(lo + 2 * width, n);
        i = lo;
        j = mid;
        k = lo;
        merging = true;
        inOrder = mid == hi || !less(v[mid], v[mid - 1]);  // the halves already in order: copied
      }
      if (inOrder) {
        const size_t m = size_t(std::min<qint64>(qint64(hi - k), units));
        std::copy(v + k, v + k + m, out + k);
        k += m;
        units -= qint64(m);
      } else {
        while (k < hi && units > 0) {
          if (i == mid || j == hi) {  // one half taken: the rest of the other as it stands
            size_t& from = i == mid ? j : i;
            const size_t m = size_t(std::min<qint64>(qint64(hi - k), units));
            std::copy(v + from, v + from + m, out + k);
            from += m;
            k += m;
            units -= qint64(m);
            break;
          }
          out[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
          --units;
        }
      }
      if (k == hi) {
        merging = false;
        lo = hi;
        if (lo >= n) {  // a pass ended
          lo = 0;
          width *= 2;
          resultOut = !resultOut;
        }
      }
    }
    return width >= n;
  }
};

ListSort::Memory::Memory() = default;
ListSort::Memory::~Memory() = default;
void ListSort::Memory::release() { arrays_.reset(); }

ListSort::ListSort(int rows, int column, Qt::SortOrder order, int runLength, Memory* memory)
    : s_(std::make_unique<State>()), rows_(std::max(rows, 0)), column_(column), order_(order) {
  s_->runLength = size_t(std::max(runLength, 1));
  s_->descending = order == Qt::DescendingOrder;
  if (memory) {
    if (!memory->arrays_) memory->arrays_ = std::make_unique<Memory::Arrays>();
    s_->m = memory->arrays_.get();
  } else {
    s_->own = std::make_unique<Memory::Arrays>();
    s_->m = s_->own.get();
  }
}

ListSort::~ListSort() = default;

bool ListSort::done() const { return s_->part == State::Part::Done; }

bool ListSort::work(qint64 units, const CellOf& cellOf) {
  State& s = *s_;
  const size_t rows = size_t(rows_);
  while (units > 0 && s.part != State::Part::Done) {
    switch (s.part) {
      case State::Part::Read:
        if (s.next == 0) s.m->values.prepare(rows);
        for (; s.next < rows && units > 0 && s.reading(); ++s.next, --units) {
          const Cell c = cellOf(int(s.next));
          if (!s.readCell(c, size_t(c.place < 0 ? int(s.next) : c.place))) {  // read again under the reading that holds
            s.m->values.count = 0;
            s.keyed = false;
            s.next = 0;
            break;
          }
        }
        if (s.next < rows && s.reading()) break;
        // every cell read (or the column is text): sorted by value, or keyed as text
        if (!s.any || !s.reading()) {
          s.text = true;
          s.m->texts.prepare(rows);
          s.m->bytes.reset();
          s.part = State::Part::TextKeys;
        } else {
          s.part = State::Part::Runs;
        }
        s.next = 0;
        break;
      case State::Part::TextKeys:
        for (; s.next < rows && units > 0; ++s.next, --units) {
          const Cell c = cellOf(int(s.next));
          s.addTextKey(c, c.place < 0 ? int(s.next) : c.place);
        }
        if (s.next < rows) break;
        s.next = 0;
        s.part = State::Part::Runs;
        break;
      case State::Part::Runs: {
        const bool sorted = s.text ? s.sortRuns(s.m->texts.keys.get(), rows, units, TextLess{s.descending})
                                   : s.sortRuns(s.m->values.keys.get(), rows, units, NumLess{s.descending});
        if (!sorted) break;
        s.width = s.runLength;
        s.lo = 0;
        s.merging = false;
        s.part = State::Part::Merge;
        break;
      }
      case State::Part::Merge: {
        const bool merged =
            s.text ? s.merge(s.m->texts.keys.get(), s.m->texts.other(), rows, units, TextLess{s.descending})
                   : s.merge(s.m->values.keys.get(), s.m->values.other(), rows, units, NumLess{s.descending});
        if (merged) s.part = State::Part::Done;
        break;
      }
      case State::Part::Done:
        break;
    }
  }
  return done();
}

int ListSort::rowAt(int place) const {
  const State& s = *s_;
  if (s.text) return (s.resultOut ? s.m->texts.merged : s.m->texts.keys)[size_t(place)].row;
  return (s.resultOut ? s.m->values.merged : s.m->values.keys)[size_t(place)].row;
}
