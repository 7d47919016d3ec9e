// Skin loading: a missing or broken file must never stop the start-up.
#include "platform/system/Skin.h"

#include <QChildEvent>
#include <QColor>
#include <QDockWidget>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

namespace sys {
namespace {

// The parts of the main window the sheet dresses: its bars, menus and docks. What the central MDI area
// holds stays in the plain style: a style sheet over a document window styles each of its widgets again
// as the window joins the area, and draws it slower, a third of the time a project of many windows took
// to open.
bool isFramePart(const QObject* o)
{
    return qobject_cast<const QMenuBar*>(o) || qobject_cast<const QToolBar*>(o) || qobject_cast<const QMenu*>(o)
        || qobject_cast<const QStatusBar*>(o) || qobject_cast<const QDockWidget*>(o);
}

// The plain colour a rule "TYPE { background: COLOUR; }" of the sheet gives; invalid when it gives none
// or a gradient.
QColor ruleBackground(const QString& sheet, const QString& type)
{
    const QRegularExpression rule(QStringLiteral("(?:^|\\})\\s*%1\\s*\\{\\s*background(?:-color)?\\s*:\\s*([^;}]+?)\\s*;?\\s*\\}")
                                      .arg(QRegularExpression::escape(type)));
    const QRegularExpressionMatch m = rule.match(sheet);
    return m.hasMatch() ? QColor::fromString(m.captured(1)) : QColor();
}

// Dresses the main window's parts made later (a menu the first time it opens, the session log's dock) as
// they are polished, and lays the window's own colour under its bars.
class FrameDresser final : public QObject {
public:
    FrameDresser(QMainWindow& window, QString sheet, QColor backdrop)
        : QObject(&window), window_(window), sheet_(std::move(sheet)), backdrop_(backdrop)
    {
        for (QObject* child : window.children())
            dress(child);
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::ChildPolished)
            dress(static_cast<QChildEvent*>(event)->child());
        else if (event->type() == QEvent::Paint && backdrop_.isValid()) {
            QPainter painter(&window_);
            painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), backdrop_);
        }
        return false;
    }

private:
    void dress(QObject* child)
    {
        auto* part = qobject_cast<QWidget*>(child);
        if (part && isFramePart(part) && part->styleSheet() != sheet_)
            part->setStyleSheet(sheet_);
    }

    QMainWindow& window_;
    QString sheet_;
    QColor backdrop_;
};

}  // namespace

QString loadSkinScheme(const QString& path, const QString& scheme)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString all = QString::fromUtf8(f.read(4 * 1024 * 1024));
    const QStringList lines = all.split(u'\n');
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String("[OrvexSkin 1]"))
        return {};
    const QString header = QStringLiteral("[scheme %1]").arg(scheme);
    QString out;
    bool inScheme = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(QLatin1String("[scheme ")) && trimmed.endsWith(u']')) {
            if (inScheme)
                break;
            inScheme = trimmed == header;
            continue;
        }
        if (inScheme)
            out += lines[i] + u'\n';
    }
    // A style sheet with unbalanced braces would be half applied: treat it as broken.
    if (out.count(u'{') != out.count(u'}'))
        return {};
    return out.trimmed();
}

bool applySkin(QMainWindow& window, const QString& path, const QString& scheme)
{
    const QString sheet = loadSkinScheme(path, scheme);
    if (sheet.isEmpty())
        return false;
    if (auto* area = qobject_cast<QMdiArea*>(window.centralWidget())) {
        const QColor backdrop = ruleBackground(sheet, QStringLiteral("QMdiArea"));
        if (backdrop.isValid())
            area->setBackground(backdrop);
    }
    new FrameDresser(window, sheet, ruleBackground(sheet, QStringLiteral("QMainWindow")));
    window.update();
    return true;
}

}  // namespace sys
