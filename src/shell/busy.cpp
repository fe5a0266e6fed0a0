/*
 * A single process-wide flag marks a long operation; BusyScope saves and restores it, and
 * UnlessBusy reads it when the event fires, not when the handler is wrapped.
 */
#include "shell/busy.h"

#include <utility>

namespace voq {
namespace {

bool operation_running = false;

}  // namespace

BusyScope::BusyScope() : outer_(operation_running) { operation_running = true; }

BusyScope::~BusyScope() { operation_running = outer_; }

bool OperationRunning() { return operation_running; }

gui::Handler UnlessBusy(gui::Handler action) {
  return [action = std::move(action)] {
    if (!operation_running) action();
  };
}

}  // namespace voq
