#pragma once
// A report table (list view in report view): a header line, grid lines, whole-row selection
// kept visible without focus, header drag-and-drop, no editing. Rows and columns are
// numbered from 1, as the rest of the program counts them; 0 means "no row".
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "gui/control.h"
#include "gui/gdi.h"

namespace voq::gui {

struct Column {
  std::string caption;
  int width = 100;
};

struct TableSpec {
  std::string name;
  Rect at;
  std::vector<Column> columns;
  FontSpec font;
  std::string font_name;
  // 16 x 16 bitmap resources of the image list. When given, column 1 shows only an image:
  // the row's first value is the image number (a text that is no number shows image 0),
  // and reading the row back gives the image number there.
  std::vector<std::string> images;
  // Rows to start with.
  std::vector<std::vector<std::string>> rows;
};

using TableRow = std::vector<std::string>;

class Table : public Control {
 public:
  Table(Window& parent, const TableSpec& spec);
  ~Table() override;

  int RowCount() const;
  int ColumnCount() const;
  // The values of row `row` (1-based), one per column; empty when there is no such row.
  TableRow Row(int row) const;
  std::string Cell(int row, int column) const;
  // Appends a row; missing values are empty, extra values are ignored.
  void AddRow(const TableRow& values);
  // Rewrites the first values.size() cells of an existing row.
  void SetRow(int row, const TableRow& values);
  void DeleteRow(int row);
  void DeleteAllRows();
  int SelectedRow() const;  // 0 when no row is selected
  void Select(int row);     // 0 clears the selection

  std::string ColumnCaption(int column) const;
  int ColumnWidth(int column) const;

  bool OnNotify(NMHDR* header, LRESULT* result) override;

 private:
  void SetCell(int row, int column, std::string_view value);
  void FillItem(LVITEMW& item) const;
  int FindRow(const LVFINDINFOW& find, int start) const;
  // Gives the list view the rows added since the last time.
  void ShowNewRows();
  static void CALLBACK OnShowTimer(HWND hwnd, UINT message, UINT_PTR id, DWORD time);
  // The rows live here; the list view only asks for what it draws (an owner-data list).
  // Every change of its row count redraws its scroll bars at once, and showing new rows
  // costs tens of milliseconds under Wine, so rows added in quick succession reach it
  // together: at most every kShowInterval ms, or twice the time the last showing took when
  // that is longer (see table.cpp).
  std::vector<TableRow> rows_;
  int shown_rows_ = 0;
  bool show_pending_ = false;
  ULONGLONG last_show_ = 0;
  ULONGLONG show_interval_ = 0;  // set at every showing
  bool has_images_ = false;
  UniqueImageList images_;
  int columns_ = 0;
};

}  // namespace voq::gui
