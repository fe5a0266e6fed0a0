// The package-list check: the server's list of packages shown in "grid_1" of the
// package-list window, the downloads of the files it names, and the hand-over of a transfer
// to the thread start. The program has one thread and its thread start starts nothing, so
// DOWNLOAD and THREADDOWNLOAD1 transfer nothing: what they return is the working-set trim's.
#include <windows.h>

#include "gui/gui.h"
#include "platform/files.h"
#include "platform/unique_handle.h"
#include "platform/working_set.h"
#include "platform/zip_files.h"
#include "server/download_folder.h"
#include "server/package_window.h"
#include "server/server.h"
#include "server/update_table.h"
#include "shell/shell.h"

namespace voq {
namespace {

constexpr std::string_view kPackageArchive = "VOQUPD\\UPDATE.ZIP";
constexpr std::string_view kPackageArchiveName = "UPDATE.zip";

// The mutex that DOWNLOAD and THREADDOWNLOAD1 create and lock around the thread start.
UniqueKernelHandle P_MTX_REFRESH;

// The hand-over of a transfer to the thread start: a new mutex, locked while the transfer
// would be handed on (nothing runs), unlocked again; then the working-set trim.
bool HandToThreadStart() {
  P_MTX_REFRESH.Reset(::CreateMutexW(nullptr, FALSE, nullptr));
  if (P_MTX_REFRESH) ::WaitForSingleObject(P_MTX_REFRESH.Get(), INFINITE);
  if (P_MTX_REFRESH) ::ReleaseMutex(P_MTX_REFRESH.Get());
  // Windows older than XP makes no trim and gives no answer; that counts as a failure.
  return TrimWorkingSet().value_or(false);
}

// The window may be released while a box waits for the user; then nothing is left to do.
bool PackageWindowGone() { return !gui::WindowExists(kPackageListWindowName); }

// Steps after a successful hand-over: unpack the archive, read the table, show the notice
// or the rows.
void ShowPackageList(gui::Window& w) {
  ExtractZipToFolder(kPackageArchive, kDownloadFolder);
  auto list = OpenUpdateTable();
  // A list that cannot be unpacked or read shows nothing: "grid_1" stays empty.
  if (!list) return;
  if (list->notice) {
    gui::MsgBox(*list->notice);
    return;
  }
  gui::Table& grid = w.GetTable("grid_1");
  grid.DeleteAllRows();
  for (const PackageRow& row : list->rows) grid.AddRow(row);
  grid.Redraw();
  w.GetControl("button_1").Hide();
  w.GetControl("button_2").Show();
}

}  // namespace

void CHECKUPDATE() {
  gui::Window& w = PackageListWindow();
  w.GetTimer("timer_10").Disable();
  w.GetTable("grid_1").DeleteAllRows();
  DeleteFilePath(kPackageArchive);
  if (DOWNLOAD(kPackageArchiveName)) ShowPackageList(w);
  if (!PackageWindowGone()) w.GetTimer("timer_10").Enable();
}

void DOWNLOADUPDATE() {
  gui::Window& w = PackageListWindow();
  gui::Table& grid = w.GetTable("grid_1");
  gui::Label& label = w.GetLabel("label_4");
  label.Show();
  w.GetControl("progressbar_1").Show();
  // A removed row's place is taken by the next one, which is handled next.
  for (int row = 1; row <= grid.RowCount();) {
    const std::string file = grid.Cell(row, 4);
    label.SetText("Download:" + file);
    if (DOWNLOAD(file)) {
      ++row;
      continue;
    }
    gui::MsgBox("GREŠKA: Ne mogu pronaći datoteku:" + file);
    if (PackageWindowGone()) return;
    grid.DeleteRow(row);
    grid.Redraw();
  }
  label.Hide();
  w.GetControl("progressbar_1").Hide();
  w.GetControl("button_2").Hide();
  if (grid.RowCount() > 0) {
    w.GetControl("button_1").Hide();
    w.GetControl("button_3").Show();
  } else {
    w.GetControl("button_1").Show();
    w.GetControl("button_3").Hide();
  }
}

bool DOWNLOAD(std::string_view cFile) {
  (void)cFile;  // handed to the thread start with STARTDOWNLOAD, where nothing runs
  return HandToThreadStart();
}

bool THREADDOWNLOAD1(std::string_view cPath) {
  (void)cPath;  // handed to the thread start with DOWNLOAD1, where nothing runs
  return HandToThreadStart();
}

void CRTAJPROGRESS(int nValue) {
  gui::ProgressBar& bar = PackageListWindow().GetProgressBar("progressbar_1");
  bar.SetValue(nValue);
  bar.Redraw();
}

}  // namespace voq
