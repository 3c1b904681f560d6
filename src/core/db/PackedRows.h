#pragma once
// Rows of list cells held compactly: the cells of a row are UTF-8 with a length before each,
// rows one after the other in blocks of a fixed size, so a long list costs about its text and
// a few bytes a row (a list of QStrings costs several times that). A row is unpacked into
// QStrings when it is needed (drawn, read, sorted or exported).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PackedRows {
public:
  void append(const QStringList& cells);
  // A row written cell by cell straight from UTF-8 text (no QString on the way): beginRow, then
  // addCell for each of its cells, then endRow. The same row as append() of those cells.
  void beginRow();
  void addCell(std::string_view utf8);
  void addCell(const QString& text);
  void endRow();
  int size() const { return int(starts_.size()); }
  QStringList row(int i) const;  // its cells as appended; empty past the end
  // The UTF-8 bytes of cell `column` of row i, as they are held (valid while the rows live); empty
  // past the end of the row.
  std::string_view cell(int i, int column) const;
  std::size_t bytes() const;     // what the rows hold, for the record
  // Row i here holds the same cells as row j of `other`.
  bool sameRow(int i, const PackedRows& other, int j) const;
  // The first `count` rows here are those of `other`, in its order.
  bool startsWith(const PackedRows& other, int count) const;

private:
  std::string_view encoded(int i) const;
  static constexpr std::size_t kBlock = 256 * 1024;
  std::vector<std::string> blocks_;
  std::vector<std::uint64_t> starts_;  // block << 32 | offset
  void store(std::string_view head, std::string_view body);
  std::string row_;  // the row being written
  std::size_t cells_ = 0;
};

using PackedRowsPtr = std::shared_ptr<const PackedRows>;
