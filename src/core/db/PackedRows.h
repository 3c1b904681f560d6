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
  int size() const { return int(starts_.size()); }
  QStringList row(int i) const;  // its cells as appended; empty past the end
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
};

using PackedRowsPtr = std::shared_ptr<const PackedRows>;
