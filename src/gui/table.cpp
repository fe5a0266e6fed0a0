#include "gui/table.h"

#include <algorithm>

#include "common/text.h"
#include "gui/kit_internal.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

constexpr int kImageSize = 16;

COLORREF TopLeftPixel(HBITMAP bitmap) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  COLORREF colour = ::GetPixel(dc, 0, 0);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return colour;
}

}  // namespace

Table::Table(Window& parent, const TableSpec& spec)
    : Control(parent, spec.name, ControlKind::kTable) {
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  Create(WC_LISTVIEWW, L"", style, WS_EX_CLIENTEDGE, spec.at, spec.font, spec.font_name);
  ListView_SetExtendedListViewStyle(
      hwnd_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  has_images_ = !spec.images.empty();
  if (has_images_) {
    images_ = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24,
                               static_cast<int>(spec.images.size()), 0);
    COLORREF background = CLR_NONE;
    for (const std::string& name : spec.images) {
      HBITMAP bitmap = detail::LoadBitmapResource(name);
      if (!bitmap) continue;
      background = TopLeftPixel(bitmap);
      ImageList_Add(images_, bitmap, nullptr);
      ::DeleteObject(bitmap);
    }
    ListView_SetImageList(hwnd_, images_, LVSIL_SMALL);
    // The images' own background (their top-left pixel) is the table's background.
    if (background != CLR_NONE) {
      ListView_SetBkColor(hwnd_, background);
      ListView_SetTextBkColor(hwnd_, background);
    }
  }
  for (const Column& column : spec.columns) {
    std::wstring caption = Wide(column.caption);
    int width = column.width;
    if (has_images_ && columns_ == 0) width = std::max(width, kImageSize + 2);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = caption.data();
    c.cx = width;
    c.iSubItem = columns_;
    ListView_InsertColumn(hwnd_, columns_, &c);
    ++columns_;
  }
  for (const TableRow& row : spec.rows) AddRow(row);
}

Table::~Table() {
  if (images_) ImageList_Destroy(images_);
}

int Table::RowCount() const { return ListView_GetItemCount(hwnd_); }
int Table::ColumnCount() const { return columns_; }

std::string Table::Cell(int row, int column) const {
  if (row < 1 || row > RowCount() || column < 1 || column > columns_) return {};
  if (has_images_ && column == 1) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row - 1;
    ListView_GetItem(hwnd_, &item);
    return std::to_string(item.iImage);
  }
  std::wstring buffer(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column - 1;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    auto n = static_cast<size_t>(
        ::SendMessageW(hwnd_, LVM_GETITEMTEXTW, row - 1, reinterpret_cast<LPARAM>(&item)));
    if (n + 1 < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 4);
  }
}

TableRow Table::Row(int row) const {
  TableRow values;
  if (row < 1 || row > RowCount()) return values;
  for (int c = 1; c <= columns_; ++c) values.push_back(Cell(row, c));
  return values;
}

void Table::SetCell(int row, int column, std::string_view value) {
  if (has_images_ && column == 1) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row - 1;
    double number = ReadNumber(value);
    item.iImage = number >= 0 && number < 1000 ? static_cast<int>(number) : 0;
    ListView_SetItem(hwnd_, &item);
    return;
  }
  std::wstring text = Wide(value);
  ListView_SetItemText(hwnd_, row - 1, column - 1, text.data());
}

void Table::AddRow(const TableRow& values) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | (has_images_ ? LVIF_IMAGE : 0);
  item.iItem = RowCount();
  item.pszText = const_cast<wchar_t*>(L"");
  int row = ListView_InsertItem(hwnd_, &item) + 1;
  SetRow(row, values);
}

void Table::SetRow(int row, const TableRow& values) {
  if (row < 1 || row > RowCount()) return;
  int n = std::min(static_cast<int>(values.size()), columns_);
  for (int c = 1; c <= n; ++c) SetCell(row, c, values[c - 1]);
}

void Table::DeleteRow(int row) {
  if (row >= 1 && row <= RowCount()) ListView_DeleteItem(hwnd_, row - 1);
}

void Table::DeleteAllRows() { ListView_DeleteAllItems(hwnd_); }

int Table::SelectedRow() const { return ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED) + 1; }

void Table::Select(int row) {
  ListView_SetItemState(hwnd_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 1 && row <= RowCount()) {
    ListView_SetItemState(hwnd_, row - 1, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(hwnd_, row - 1, FALSE);
  }
}

std::string Table::ColumnCaption(int column) const {
  wchar_t buffer[256] = {};
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = buffer;
  c.cchTextMax = 256;
  if (!ListView_GetColumn(hwnd_, column - 1, &c)) return {};
  return Narrow(buffer);
}

int Table::ColumnWidth(int column) const { return ListView_GetColumnWidth(hwnd_, column - 1); }

// Header clicks, double clicks and Enter do nothing; cells are never edited.
bool Table::OnNotify(NMHDR* header, LRESULT* result) {
  if (header->code == LVN_BEGINLABELEDITW) {
    *result = TRUE;
    return true;
  }
  return false;
}

}  // namespace voq::gui
