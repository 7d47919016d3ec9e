// The skin: our own style file in the program folder, applied at start-up; any fault leaves the plain look.
#pragma once

#include <QString>

class QApplication;


namespace sys {

// Reads the scheme section of a skin file. The file starts with the line "[OrvexSkin 1]"; each scheme is a
// section "[scheme NAME]" followed by its style-sheet text. Returns empty when the file is missing,
// unreadable, not a skin file or lacks the scheme.
QString loadSkinScheme(const QString& path, const QString& scheme);

// Loads the scheme and applies it to the application; false (and the plain look) when it cannot.
bool applySkin(QApplication& app, const QString& path, const QString& scheme);

}  // namespace sys
