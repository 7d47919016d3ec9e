#include "platform/system/StandardIcons.h"

#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QStyleFactory>

#include <map>
#include <utility>

namespace sys {
namespace {

class StandardIconsKept final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        // An option may ask for another state or size: only the plain request is kept. The direction is
        // part of the key, as arrows turn with it.
        if (option)
            return QProxyStyle::standardIcon(icon, option, widget);
        const std::pair<int, bool> key { int(icon), QGuiApplication::isRightToLeft() };
        const auto found = kept_.find(key);
        if (found != kept_.end())
            return found->second;
        QIcon made = QProxyStyle::standardIcon(icon, nullptr, widget);
        kept_.emplace(key, made);
        return made;
    }

private:
    mutable std::map<std::pair<int, bool>, QIcon> kept_;
};

}  // namespace

void keepStandardIcons()
{
    QStyle* current = QApplication::style();
    if (!current || dynamic_cast<StandardIconsKept*>(current))
        return;
    // A fresh style of the same kind: the proxy owns its base, and the application deletes the style it
    // replaces.
    QStyle* base = QStyleFactory::create(current->name());
    if (!base)
        return;
    QApplication::setStyle(new StandardIconsKept(base));
}

}  // namespace sys
