#pragma once
// The order a header click gives the rows of a list (ListView), worked out from the cells the list
// holds (the bytes of rows still packed as they were read, the text of rows already made) a piece
// at a time, so that a long list sorts in turns of the event loop.
//
// How a column orders, by what its cells say (not by its alignment): every non-empty cell a number
// (an amount "#,##0" with "." between the thousands and "," before decimals, a count, a decimal as
// the server writes it, a rate followed by "%") sorts by value; every non-empty cell a date
// (dd-MM-yyyy, dd/MM/yyyy, yyyy-MM-dd or yyyy/MM/dd, with or without a time of day) by its date
// and time; every non-empty cell a time of day by the time; anything else as text, case aside. A
// number written with a leading zero ("01", "007") is a code: its column sorts as text, so offices,
// accounts and telephone numbers keep their text order. Empty cells come first ascending, last
// descending; rows with equal keys keep their order.
//
// The work, each part resumable after any row: the column's cells read once (what the column
// holds, and the key of each cell while it still reads as a number or a date), then for a column
// of text each cell's key (its case-folded text), then runs of rows sorted, then the runs merged
// pass by pass. The cells are read in the order the list holds its rows (the quickest to read);
// each key names its row's place, which orders rows of equal keys.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ListSort {
public:
  // A row's cell in the column: the UTF-8 bytes of a row still packed, or the text of a made row.
  struct Cell {
    std::string_view utf8;
    const QString* text = nullptr;  // when set, the cell (utf8 unused)
    int place = -1;                 // the row's place (-1: the i of cellOf(i))
  };
  // The i-th cell read, of the rows in whatever order suits the list (each row read once), each
  // naming its row's place.
  using CellOf = std::function<Cell(int i)>;

  // The memory of a list's sorts (their keys), kept from one sort to the next: a first sort of a
  // long list spends much of its time on the pages it touches first, the next ones reuse them.
  // One sort at a time uses it.
  class Memory {
  public:
    Memory();
    ~Memory();
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    void release();

  private:
    friend class ListSort;
    struct Arrays;
    std::unique_ptr<Arrays> arrays_;
  };

  // rows: the places 0..rows-1 as they are now; runLength: the rows sorted in one piece before
  // the merges (the result does not depend on it); memory: where the keys go (none: the sort's own).
  ListSort(int rows, int column, Qt::SortOrder order, int runLength = kRunLength, Memory* memory = nullptr);
  ~ListSort();
  ListSort(const ListSort&) = delete;
  ListSort& operator=(const ListSort&) = delete;

  int column() const { return column_; }
  Qt::SortOrder order() const { return order_; }
  int rows() const { return rows_; }

  // Does about `units` of the work (a unit: a row's cell read, keyed, sorted or merged), reading
  // cells through cellOf; true once the order stands. The rows keep their places until the order
  // is taken (a cell changed meanwhile may sort by its old text).
  bool work(qint64 units, const CellOf& cellOf);
  bool done() const;
  // Once done: the row (by its place when the sort began) that goes to place `place` from the top.
  int rowAt(int place) const;

  static constexpr int kRunLength = 4096;

private:
  struct State;
  std::unique_ptr<State> s_;
  int rows_, column_;
  Qt::SortOrder order_;
};
