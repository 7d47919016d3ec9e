// Toolbar pictures: the desktop's icon theme for the common commands, small drawn charts for the analyses.
#include "shell/ToolbarIcons.h"

#include "platform/menubar/MenuBar.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>

#include <cmath>

namespace shell {

namespace {

struct ThemedTool {
    const char* tool;
    const char* themeName;
};

// Freedesktop icon names; a theme without one leaves the tool its generated tile.
constexpr ThemedTool ThemedTools[] = {
    {"mnuNew", "document-new"},
    {"mnuOpen", "document-open"},
    {"mnuSave", "document-save"},
    {"mnuPrint", "document-print"},
    {"mnuCut", "edit-cut"},
    {"mnuCopy", "edit-copy"},
    {"mnuPaste", "edit-paste"},
    {"mnuFind", "edit-find"},
    {"mnuFindNext", "go-next"},
    {"mnuReplace", "edit-find-replace"},
    {"mnuDel", "edit-delete"},
    {"mnuContents", "help-contents"},
    {"mnuInformation", "help-about"},
    {"mnuBold", "format-text-bold"},
    {"mnuItalic", "format-text-italic"},
    {"mnuUnderline", "format-text-underline"},
    {"mnuLeft", "format-justify-left"},
    {"mnuCenter", "format-justify-center"},
    {"mnuRight", "format-justify-right"},
    {"mnuCal", "accessories-calculator"},
    {"mnuMemo", "accessories-text-editor"},
};

enum class Pictogram { Dots, Bars, Pareto, Box, Capability, Run, Control };

struct DrawnTool {
    const char* tool;
    Pictogram picture;
    QRgb tint;
    const char* mark;  // a short letter under a control chart, empty for none
};

constexpr QRgb Variables = qRgb(33, 102, 172);
constexpr QRgb Attributes = qRgb(27, 120, 55);
constexpr QRgb Weighted = qRgb(118, 42, 131);

constexpr DrawnTool DrawnTools[] = {
    {"mnuDotplot", Pictogram::Dots, Variables, ""},
    {"mnuHistogram", Pictogram::Bars, Variables, ""},
    {"mnuPareto", Pictogram::Pareto, Attributes, ""},
    {"mnuBoxPlot", Pictogram::Box, Variables, ""},
    {"mnuPCR", Pictogram::Capability, Variables, ""},
    {"mnuRun", Pictogram::Run, Variables, ""},
    {"mnuBarX-R", Pictogram::Control, Variables, "R"},
    {"mnuX-Rs", Pictogram::Control, Variables, "I"},
    {"mnuBarXS", Pictogram::Control, Variables, "S"},
    {"mnuP", Pictogram::Control, Attributes, "p"},
    {"mnuPn", Pictogram::Control, Attributes, "np"},
    {"mnuC", Pictogram::Control, Attributes, "c"},
    {"mnuU", Pictogram::Control, Attributes, "u"},
    {"mnuCUSUM", Pictogram::Control, Weighted, "Σ"},
    {"mnuEWMA", Pictogram::Control, Weighted, "E"},
    {"mnuMA", Pictogram::Control, Weighted, "M"},
    {"mnuCV", Pictogram::Control, Weighted, "CV"},
};

// Drawn on a 32 x 32 canvas; the toolbar scales it down.
QIcon drawPictogram(Pictogram picture, QColor tint, const QString& mark)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    const QColor fill = tint.lighter(150);
    // The axes every picture stands on.
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(3, 3), QPointF(3, 29));
    p.drawLine(QPointF(3, 29), QPointF(29, 29));

    switch (picture) {
    case Pictogram::Dots: {
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        const QPointF dots[] = {{8, 25}, {13, 25}, {13, 20}, {18, 25}, {18, 20}, {18, 15}, {23, 25}, {23, 20}, {27, 25}};
        for (const QPointF& d : dots)
            p.drawEllipse(d, 2.2, 2.2);
        break;
    }
    case Pictogram::Bars: {
        p.setPen(QPen(tint.darker(130), 1));
        p.setBrush(fill);
        const int heights[] = {6, 13, 21, 15, 8};
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(5 + i * 4.8, 28 - heights[i], 4.8, heights[i]));
        break;
    }
    case Pictogram::Pareto: {
        p.setPen(QPen(tint.darker(130), 1));
        p.setBrush(fill);
        const int heights[] = {20, 12, 7, 4};
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(5 + i * 6, 28 - heights[i], 5.5, heights[i]));
        p.setPen(QPen(QColor(200, 40, 40), 1.8));
        p.setBrush(Qt::NoBrush);
        const QPointF line[] = {{7.5, 12}, {13.5, 7}, {19.5, 5}, {25.5, 4}};
        p.drawPolyline(line, 4);
        break;
    }
    case Pictogram::Box: {
        p.setPen(QPen(tint.darker(130), 1.5));
        p.setBrush(fill);
        p.drawLine(QPointF(16, 5), QPointF(16, 10));
        p.drawLine(QPointF(16, 22), QPointF(16, 27));
        p.drawLine(QPointF(12, 5), QPointF(20, 5));
        p.drawLine(QPointF(12, 27), QPointF(20, 27));
        p.drawRect(QRectF(9, 10, 14, 12));
        p.drawLine(QPointF(9, 15), QPointF(23, 15));
        break;
    }
    case Pictogram::Capability: {
        QPainterPath bell;
        for (int x = 0; x <= 24; ++x) {
            const double z = (x - 12) / 4.5;
            const QPointF pt(4 + x, 28 - 21 * std::exp(-z * z / 2));
            if (x == 0)
                bell.moveTo(pt);
            else
                bell.lineTo(pt);
        }
        p.setPen(QPen(tint, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bell);
        p.setPen(QPen(QColor(200, 40, 40), 1.5));
        p.drawLine(QPointF(7, 4), QPointF(7, 28));
        p.drawLine(QPointF(25, 4), QPointF(25, 28));
        break;
    }
    case Pictogram::Run:
    case Pictogram::Control: {
        const bool limits = picture == Pictogram::Control;
        const double bottom = mark.isEmpty() ? 28 : 21;
        const double mid = limits ? (4 + bottom) / 2 : 16;
        if (limits) {
            p.setPen(QPen(QColor(200, 40, 40), 1.2, Qt::DashLine));
            p.drawLine(QPointF(4, 5), QPointF(29, 5));
            p.drawLine(QPointF(4, bottom - 1), QPointF(29, bottom - 1));
        }
        p.setPen(QPen(QColor(27, 120, 55), 1.2));
        p.drawLine(QPointF(4, mid), QPointF(29, mid));
        const double swing = (bottom - 4) / 2 - 3;
        const double ys[] = {0.2, -0.7, 0.5, -0.2, 0.8, -0.5};
        QPointF line[6];
        for (int i = 0; i < 6; ++i)
            line[i] = QPointF(6 + i * 4.4, mid + ys[i] * swing);
        p.setPen(QPen(tint, 1.6));
        p.drawPolyline(line, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        for (const QPointF& pt : line)
            p.drawEllipse(pt, 1.6, 1.6);
        if (!mark.isEmpty()) {
            QFont f = p.font();
            f.setPixelSize(9);
            f.setBold(true);
            p.setFont(f);
            p.setPen(tint.darker(120));
            p.drawText(QRectF(4, 20, 26, 10), Qt::AlignCenter, mark);
        }
        break;
    }
    }
    return QIcon(pm);
}

void setToolIcon(menubar::MenuBar& bar, const QString& name, const QIcon& icon)
{
    for (menubar::Band* band : bar.bands()) {
        if (!band->toolBar())
            continue;
        if (menubar::Tool* t = band->tool(name)) {
            if (t->action())
                t->action()->setIcon(icon);
        }
    }
}

}  // namespace

void applyToolbarIcons(menubar::MenuBar& bar)
{
    // A desktop without a theme of its own (or with one missing these names) still gets pictures.
    // Platforms without a desktop theme look only in the program's resources: add the system's icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!paths.contains(dir))
            paths << dir;
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    for (const ThemedTool& t : ThemedTools) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(t.themeName));
        if (!icon.isNull())
            setToolIcon(bar, QString::fromLatin1(t.tool), icon);
    }
    for (const DrawnTool& t : DrawnTools)
        setToolIcon(bar, QString::fromLatin1(t.tool), drawPictogram(t.picture, QColor(t.tint), QString::fromUtf8(t.mark)));

    // The font box shows whole font names, not their first letters.
    for (menubar::Band* band : bar.bands()) {
        menubar::Tool* font = band->tool(QStringLiteral("mnuFontName"));
        QComboBox* box = font ? font->comboBox() : nullptr;
        if (!box)
            continue;
        // Room for a long family name such as "DejaVu Sans Condensed" besides the drop-down arrow.
        const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("DejaVu Sans Condensed"));
        box->setMinimumWidth(text + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10);
    }
}

}  // namespace shell
