// The composition root: every family of analyses, registered once before a main window is built.
#pragma once

namespace app {

void registerAllFamilies();

}  // namespace app
