#include "gui/table.h"

#include <algorithm>

#include "common/text.h"
#include "gui/kit_internal.h"
#include "platform/wide.h"

namespace voq::gui {
namespace {

constexpr int kImageSize = 16;
// How often a table that is being filled shows its new rows.
constexpr ULONGLONG kShowInterval = 100;
constexpr UINT_PTR kShowTimer = 1;

COLORREF TopLeftPixel(HBITMAP bitmap) {
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  ScopedSelect selected(dc.Get(), bitmap);
  return ::GetPixel(dc.Get(), 0, 0);
}

// An image cell's value: its image number (a text that is no number, or out of range, is 0).
int ImageNumber(std::string_view value) {
  double number = ReadNumber(value);
  return number >= 0 && number < 1000 ? static_cast<int>(number) : 0;
}

// Copies as much of `value` as fits into the list view's buffer of `room` characters.
void CopyText(std::string_view value, wchar_t* out, int room) {
  if (!out || room <= 0) return;
  std::wstring text = Wide(value);
  size_t n = std::min(text.size(), static_cast<size_t>(room - 1));
  std::copy_n(text.data(), n, out);
  out[n] = L'\0';
}

}  // namespace

Table::Table(Window& parent, const TableSpec& spec)
    : Control(parent, spec.name, ControlKind::kTable) {
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
  Create(WC_LISTVIEWW, L"", style, WS_EX_CLIENTEDGE, spec.at, spec.font, spec.font_name);
  ListView_SetExtendedListViewStyle(
      hwnd_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  has_images_ = !spec.images.empty();
  if (has_images_) {
    images_.Reset(ImageList_Create(kImageSize, kImageSize, ILC_COLOR24,
                                   static_cast<int>(spec.images.size()), 0));
    COLORREF background = CLR_NONE;
    for (const std::string& name : spec.images) {
      UniqueBitmap bitmap(detail::LoadBitmapResource(name));
      if (!bitmap) continue;
      background = TopLeftPixel(bitmap.Get());
      ImageList_Add(images_.Get(), bitmap.Get(), nullptr);
    }
    ListView_SetImageList(hwnd_, images_.Get(), LVSIL_SMALL);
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
  if (show_pending_) ::KillTimer(hwnd_, kShowTimer);
}

int Table::RowCount() const { return static_cast<int>(rows_.size()); }
int Table::ColumnCount() const { return columns_; }

std::string Table::Cell(int row, int column) const {
  if (row < 1 || row > RowCount() || column < 1 || column > columns_) return {};
  return rows_[row - 1][column - 1];
}

TableRow Table::Row(int row) const {
  if (row < 1 || row > RowCount()) return {};
  return rows_[row - 1];
}

void Table::SetCell(int row, int column, std::string_view value) {
  std::string& cell = rows_[row - 1][column - 1];
  if (has_images_ && column == 1) {
    cell = std::to_string(ImageNumber(value));
  } else {
    cell = value;
  }
}

void Table::AddRow(const TableRow& values) {
  rows_.emplace_back(columns_);
  int row = RowCount();
  int n = std::min(static_cast<int>(values.size()), columns_);
  if (has_images_ && n == 0 && columns_ > 0) SetCell(row, 1, "");  // shows image 0
  for (int c = 1; c <= n; ++c) SetCell(row, c, values[c - 1]);
  if (show_pending_) return;
  ULONGLONG since = ::GetTickCount64() - last_show_;
  if (since >= show_interval_) {
    ShowNewRows();
  } else {
    ::SetTimer(hwnd_, kShowTimer, static_cast<UINT>(show_interval_ - since), OnShowTimer);
    show_pending_ = true;
  }
}

void Table::ShowNewRows() {
  if (show_pending_) ::KillTimer(hwnd_, kShowTimer);
  show_pending_ = false;
  ULONGLONG start = ::GetTickCount64();
  last_show_ = start;
  int count = RowCount();
  if (count <= shown_rows_) return;
  // Only the new rows are drawn; the rows above them and the scroll position stay.
  ListView_SetItemCountEx(hwnd_, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  ListView_RedrawItems(hwnd_, shown_rows_, count - 1);
  ::UpdateWindow(hwnd_);
  shown_rows_ = count;
  // Showing the rows takes tens of milliseconds under Wine: the next rows come no sooner than
  // twice that, so that a table being filled spends at most a third of the time on showing.
  last_show_ = ::GetTickCount64();
  show_interval_ = std::max(kShowInterval, 2 * (last_show_ - start));
}

void CALLBACK Table::OnShowTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
  Control* control = detail::FindControl(hwnd);
  if (control && control->Kind() == ControlKind::kTable) {
    static_cast<Table*>(control)->ShowNewRows();
  } else {
    ::KillTimer(hwnd, kShowTimer);
  }
}

void Table::SetRow(int row, const TableRow& values) {
  if (row < 1 || row > RowCount()) return;
  int n = std::min(static_cast<int>(values.size()), columns_);
  for (int c = 1; c <= n; ++c) SetCell(row, c, values[c - 1]);
  if (row <= shown_rows_) ListView_RedrawItems(hwnd_, row - 1, row - 1);
}

// The list view moves the selection and focus of the rows below up by one. A row it has
// not been given yet is only dropped here.
void Table::DeleteRow(int row) {
  if (row < 1 || row > RowCount()) return;
  rows_.erase(rows_.begin() + (row - 1));
  if (row > shown_rows_) return;
  --shown_rows_;
  ListView_DeleteItem(hwnd_, row - 1);
}

void Table::DeleteAllRows() {
  if (show_pending_) ::KillTimer(hwnd_, kShowTimer);
  show_pending_ = false;
  rows_.clear();
  shown_rows_ = 0;
  ListView_DeleteAllItems(hwnd_);
}

int Table::SelectedRow() const { return ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED) + 1; }

void Table::Select(int row) {
  ShowNewRows();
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

// The list view asks for the texts and images it draws.
void Table::FillItem(LVITEMW& item) const {
  bool known =
      item.iItem >= 0 && item.iItem < RowCount() && item.iSubItem >= 0 && item.iSubItem < columns_;
  bool image_cell = has_images_ && item.iSubItem == 0;
  std::string_view value = known ? std::string_view(rows_[item.iItem][item.iSubItem]) : "";
  if (item.mask & LVIF_TEXT) CopyText(image_cell ? "" : value, item.pszText, item.cchTextMax);
  if ((item.mask & LVIF_IMAGE) && image_cell) item.iImage = ImageNumber(value);
}

// Typing a row's first letters selects it: the first row from `start` on (wrapping round
// when asked) whose first column begins with, or is, the typed text, ignoring case.
int Table::FindRow(const LVFINDINFOW& find, int start) const {
  if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.psz || columns_ == 0) return -1;
  std::wstring_view wanted(find.psz);
  int count = RowCount();
  if (start < 0 || start >= count) start = 0;
  int last = (find.flags & LVFI_WRAP) ? start + count : count;
  for (int i = start; i < last; ++i) {
    int row = i % count;
    std::wstring text = has_images_ ? std::wstring() : Wide(rows_[row][0]);
    if (find.flags & LVFI_PARTIAL && text.size() > wanted.size()) text.resize(wanted.size());
    if (::CompareStringOrdinal(text.data(), static_cast<int>(text.size()), wanted.data(),
                               static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL) {
      return row;
    }
  }
  return -1;
}

// Header clicks, double clicks and Enter do nothing; cells are never edited.
bool Table::OnNotify(NMHDR* header, LRESULT* result) {
  switch (header->code) {
    case LVN_BEGINLABELEDITW:
      *result = TRUE;
      return true;
    case LVN_GETDISPINFOW:
      FillItem(reinterpret_cast<NMLVDISPINFOW*>(header)->item);
      *result = 0;
      return true;
    case LVN_ODFINDITEMW: {
      auto* find = reinterpret_cast<NMLVFINDITEMW*>(header);
      *result = FindRow(find->lvfi, find->iStart);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace voq::gui
