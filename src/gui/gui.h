#pragma once
// The GUI kit in one include.
#include "gui/boxes.h"
#include "gui/control.h"
#include "gui/controls.h"
#include "gui/fonts.h"
#include "gui/geometry.h"
#include "gui/pump.h"
#include "gui/table.h"
#include "gui/window.h"
