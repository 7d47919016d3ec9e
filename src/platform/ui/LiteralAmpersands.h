// Captions put into widgets that read "&" as the mark of a keyboard shortcut.
#pragma once

#include <QString>

namespace ui {

// The caption with every "&" doubled, so that a menu entry, frame title, option or button shows "Gage R&R"
// as written instead of "Gage RR" with an underlined R.
inline QString literalAmpersands(QString caption)
{
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

}  // namespace ui
