#pragma once
// The rows a list load returns: how many, and the cells of each (cell 0 empty, then the list's
// columns 1..n), made when the list first needs the row.

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

struct Rows {
  int count = 0;
  std::function<QStringList(int)> row;

  // Rows whose cells are made already.
  static Rows of(std::vector<QStringList> cells) {
    auto held = std::make_shared<std::vector<QStringList>>(std::move(cells));
    return {int(held->size()), [held](int i) { return (*held)[size_t(i)]; }};
  }
};
