/*
 * Each row is packed as its cell count followed, for each cell, by the cell's byte length and its
 * UTF-8 bytes, all lengths in a 7-bit variable-length form, and appended to the last of a list of
 * blocks. starts_ records where each row begins. append and the beginRow, addCell, endRow sequence
 * produce identical bytes. Reads decode from a row's start: row unpacks every cell, while cell
 * skips over the lengths up to the column asked for. Because given cells always encode to the same
 * bytes, rows are compared byte for byte.
 */
#include "core/db/PackedRows.h"

#include <algorithm>

namespace {
// Seven bits a byte, lowest first, with the high bit set while more bytes follow: 300 becomes 0xAC
// then 0x02.
void putLength(std::string& out, std::size_t n) {
  while (n >= 0x80) {
    out.push_back(char(0x80 | (n & 0x7f)));
    n >>= 7;
  }
  out.push_back(char(n));
}

// Reverses putLength and leaves at just past the last byte read, so successive calls walk through
// a row.
std::size_t getLength(const std::string& in, std::size_t& at) {
  std::size_t n = 0;
  int shift = 0;
  while (at < in.size()) {
    const unsigned char b = static_cast<unsigned char>(in[at++]);
    n |= std::size_t(b & 0x7f) << shift;
    if (!(b & 0x80)) break;
    shift += 7;
  }
  return n;
}
}  // namespace

void PackedRows::append(const QStringList& cells) {
  std::string row;
  putLength(row, std::size_t(cells.size()));
  for (const QString& c : cells) {
    const QByteArray u = c.toUtf8();
    putLength(row, std::size_t(u.size()));
    row.append(u.constData(), std::size_t(u.size()));
  }
  store({}, row);
}

void PackedRows::store(std::string_view head, std::string_view body) {
  const std::size_t size = head.size() + body.size();
  // A row never straddles blocks: one that does not fit opens a new block, and a row larger than
  // kBlock gets a block reserved to its own size.
  if (blocks_.empty() || blocks_.back().size() + size > std::max(kBlock, size)) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kBlock, size));
  }
  std::string& b = blocks_.back();
  // The block index goes in the high 32 bits and the row's starting offset, taken before
  // appending, in the low 32.
  starts_.push_back((std::uint64_t(blocks_.size() - 1) << 32) | std::uint64_t(b.size()));
  b.append(head);
  b.append(body);
}

void PackedRows::beginRow() {
  row_.clear();
  cells_ = 0;
}

void PackedRows::addCell(std::string_view utf8) {
  putLength(row_, utf8.size());
  row_.append(utf8.data(), utf8.size());
  ++cells_;
}

void PackedRows::addCell(const QString& text) {
  const QByteArray u = text.toUtf8();
  addCell(std::string_view(u.constData(), std::size_t(u.size())));
}

void PackedRows::endRow() {
  // The cell count is known only now, so it is written as a separate head; store appends it right
  // before row_, giving the same bytes as append.
  std::string head;  // short enough to stay in the string itself
  putLength(head, cells_);
  store(head, row_);
}

QStringList PackedRows::row(int i) const {
  QStringList out;
  if (i < 0 || i >= size()) return out;
  const std::string& b = blocks_[std::size_t(starts_[std::size_t(i)] >> 32)];
  std::size_t at = std::size_t(starts_[std::size_t(i)] & 0xffffffffu);
  const std::size_t n = getLength(b, at);
  out.reserve(qsizetype(n));
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t len = getLength(b, at);
    out << QString::fromUtf8(b.data() + at, qsizetype(len));
    at += len;
  }
  return out;
}

std::string_view PackedRows::cell(int i, int column) const {
  if (i < 0 || i >= size() || column < 0) return {};
  const std::string& b = blocks_[std::size_t(starts_[std::size_t(i)] >> 32)];
  std::size_t at = std::size_t(starts_[std::size_t(i)] & 0xffffffffu);
  // The first length read is the cell count, so a column past the row returns empty instead of
  // reading into the next row.
  if (std::size_t(column) >= getLength(b, at)) return {};
  for (int k = 0; k < column; ++k) {
    const std::size_t skip = getLength(b, at);
    at += skip;
  }
  const std::size_t len = getLength(b, at);
  return std::string_view(b.data() + at, len);
}

std::size_t PackedRows::bytes() const {
  std::size_t n = starts_.capacity() * sizeof(std::uint64_t);
  for (const std::string& b : blocks_) n += b.capacity();
  return n;
}

std::string_view PackedRows::encoded(int i) const {
  const std::size_t block = std::size_t(starts_[std::size_t(i)] >> 32);
  const std::size_t from = std::size_t(starts_[std::size_t(i)] & 0xffffffffu);
  std::size_t to = blocks_[block].size();
  // A row ends where the next row starts if that row is in the same block, and otherwise at the
  // block's end.
  if (std::size_t(i) + 1 < starts_.size() && std::size_t(starts_[std::size_t(i) + 1] >> 32) == block)
    to = std::size_t(starts_[std::size_t(i) + 1] & 0xffffffffu);
  return std::string_view(blocks_[block]).substr(from, to - from);
}

bool PackedRows::sameRow(int i, const PackedRows& other, int j) const {
  if (i < 0 || i >= size() || j < 0 || j >= other.size()) return false;
  return encoded(i) == other.encoded(j);
}

bool PackedRows::startsWith(const PackedRows& other, int count) const {
  if (count > size() || count > other.size()) return false;
  for (int i = 0; i < count; ++i)
    if (!sameRow(i, other, i)) return false;
  return true;
}
