// The Window menu's window entries as the menu opens, as a user reads them.
#pragma once

#include <QAction>
#include <QLatin1String>
#include <QMenu>
#include <QString>
#include <QStringList>

namespace testing_support {

// The entries after the menu's window list marker, the checked one marked "*".
inline QStringList windowMenuEntries(QMenu* menu)
{
    emit menu->aboutToShow();
    QStringList out;
    bool after = false;
    for (QAction* a : menu->actions()) {
        if (after)
            out << (a->isChecked() ? QStringLiteral("*") : QString()) + a->text();
        after = after || a->objectName() == QLatin1String("windowListMarker");
    }
    return out;
}

} // namespace testing_support
