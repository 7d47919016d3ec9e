// The skin: our own style file in the program folder, applied at start-up; any fault leaves the plain look.
#pragma once

#include <QString>

class QMainWindow;


namespace sys {

// Reads the scheme section of a skin file. The file starts with the line "[OrvexSkin 1]"; each scheme is a
// section "[scheme NAME]" followed by its style-sheet text. Returns empty when the file is missing,
// unreadable, not a skin file or lacks the scheme.
QString loadSkinScheme(const QString& path, const QString& scheme);

// Loads the scheme and dresses the main window with it: its menu bar, tool bars, menus, status bar and docks,
// those made later too, take the scheme as their style sheet; the window and its MDI area take the plain
// colours its "QMainWindow" and "QMdiArea" rules give them. The document windows keep the plain style.
// False (and the plain look) when it cannot.
bool applySkin(QMainWindow& window, const QString& path, const QString& scheme);

}  // namespace sys
