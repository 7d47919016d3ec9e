// The program's menu-bar layout as data.
#pragma once

#include "platform/menubar/MenuBarTypes.h"

#include <vector>

namespace shell {
const std::vector<menubar::BandSpec>& menuLayout();
const std::vector<menubar::ToolSpec>& controlWideTools();
}  // namespace shell
