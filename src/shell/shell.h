#pragma once
// The services of the application shell that every subsystem calls: the shared state, the
// busy state of the long operations, the stop of the install retry count-down, the settings
// file, the log, the run counter, the message boxes, the tool-tip notice, the path helper, the
// deployment settings and the names of the shared windows and files.
#include "shell/busy.h"
#include "shell/countdown.h"
#include "shell/counter_text.h"
#include "shell/deployment.h"
#include "shell/file_names.h"
#include "shell/globals.h"
#include "shell/log.h"
#include "shell/msgt.h"
#include "shell/path_helper.h"
#include "shell/run_counter.h"
#include "shell/settings_file.h"
#include "shell/settings_record.h"
#include "shell/tooltip.h"
#include "shell/window_names.h"
