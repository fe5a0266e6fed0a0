#pragma once
// The installer's steps for one unpacked entry, shared by the files of this folder.
#include <string_view>

#include "install/install_run.h"
#include "install/table_refresh_rules.h"

namespace voq {

enum class StepEnd {
  kGoOn,
  kRefused,      // the entry may not be installed (a refused updater): not copied, and no retry
                 // over the same package can change that
  kNotWritten,   // the step could not write what it must (the staged updater, the batch file):
                 // not copied; a retry may succeed
  kFailed,       // the step failed (a data-folder table not written): copied, but not installed
  kProgramEnds,  // the main window was released: nothing of the installation may follow
};

// INSTALLUPDATE with its outcome: the self-update, the table refresh, or nothing, by the end
// of the unpacked file's path. `tables`: what the installation run did with the data tables.
StepEnd RunInstallStep(std::string_view source, std::string_view target, TableRefreshes& tables);

// The self-update for an entry that is the updater's executable (self_update.cpp).
StepEnd SelfUpdate(std::string_view source, std::string_view target);
// The refresh of a group's table in its data folder (table_refresh.cpp); false when the table
// was due to be written there and could not be (after the box that says so).
bool RefreshTable(const TableGroup& group, std::string_view source, std::string_view target,
                  TableRefreshes& tables);

// The shell file copy of the installation: the main window owns its displays; a run in
// automatic mode shows none, because nobody would see or answer them. 0 on success; every
// failure is logged with the shell's result (a path too long for the shell fails without it).
int CopyIntoPlace(std::string_view from, std::string_view to);

}  // namespace voq
