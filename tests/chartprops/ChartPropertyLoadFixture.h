// A headless main window whose charts are built by their tools, and the property dialog opened on one of
// them through the chart's right click and the popup command, as the user does.
#pragma once

#include "graphs/GraphViewFixture.h"

#include "chartprops/ChartPropertyForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>

#include <functional>

namespace chartprops::testing {

class ChartPropertyLoadFixture : public graphs::testing::GraphViewFixture {
protected:
    // An xbar-R chart built by its tool on 25 subgroups of 4 around 74.000 +- 0.010, estimated limits.
    void buildXbarR74()
    {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 4; ++c)
                sheet().setText(c, r, QString::number(74.0 + ((r * 7 + c * 3) % 21 - 10) / 1000.0, 'f', 3));
        select(1, 1, 4, 25);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
    }

    // The right button released over a chart: the flags name it and the chart popup opens.
    static void rightClick(chart::ChartView* view)
    {
        QWidget* plot = view->plotWidget();
        const QPointF at(plot->width() / 2.0, plot->height() / 2.0);
        QMouseEvent up(QEvent::MouseButtonRelease, at, plot->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(plot, &up);
    }

    // Runs the property command; check sees the loaded dialog while it is shown, which is then unloaded.
    void openProperties(const std::function<void(ChartPropertyForm&)>& check)
    {
        bool ran = false;
        runner.expect(ChartPropertyForm::FormName, [&](QDialog* d) {
            ran = true;
            auto* form = static_cast<ChartPropertyForm*>(d);
            check(*form);
            form->unloadForm();
        });
        // The command of the chart popup that the right click opened.
        band("mnuProperty")->tool(QStringLiteral("mnuChartProperty"))->click();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->hide();
        EXPECT_TRUE(ran) << "the property dialog was not shown";
    }

    // What a list shows, and the entry selected.
    static QStringList entries(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static QString chosen(const QListWidget* list)
    {
        return list->currentItem() ? list->currentItem()->text() : QString();
    }
    static QStringList boxEntries(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // The visible pages of a tab, by index.
    static QList<int> shownPages(const QTabWidget* tab)
    {
        QList<int> out;
        for (int i = 0; i < tab->count(); ++i)
            if (tab->isTabVisible(i))
                out << i;
        return out;
    }
};

} // namespace chartprops::testing
