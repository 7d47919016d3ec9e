// A headless main window with a worksheet to fill, the capability dialog answered by script, and readers of
// what a result window shows.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/DataChart.h"
#include "analysis/RunCpkNpDialogs.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <functional>
#include <vector>

namespace capability::testing {

// Records, for every message box, how many log lines were written before it.
class CpkOrderedPrompter : public ui::ScriptedPrompter {
protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        if (before)
            before(text);
        return ui::ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
    }

public:
    std::function<void(const QString&)> before;
};

// What the capability dialog is answered with; an empty subgroup size chooses individual values.
struct Specification {
    QString side = QStringLiteral("two"); // "two", "up" or "low"
    QString upper;
    QString lower;
    QString subgroupSize;
};

// The capability dialog answered with spec, OK.
inline void answerSpecification(ui::ScriptedDialogRunner& runner, const Specification& spec)
{
    runner.expect(analysis::CpkForm::FormName, [spec](QDialog* d) {
        auto* f = static_cast<analysis::CpkForm*>(d);
        if (spec.side != QLatin1String("two"))
            f->OneOpt->click();
        if (spec.side == QLatin1String("low"))
            f->LowOpt->click();
        f->Uppertxt->setText(spec.upper);
        f->Lowertxt->setText(spec.lower);
        if (!spec.subgroupSize.isEmpty()) {
            f->SubYes->click();
            f->Subsize->setText(spec.subgroupSize);
        }
        f->CpkOk->click();
    });
}

class CapabilityViewFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ui::setPrompter(&ordered);
        ordered.before = [this](const QString& text) { marks.emplace_back(logLines().size(), text); };
        logBefore = main->sessionText();
        doc = qobject_cast<shell::OrvexDoc*>(main->activeChild());
        ASSERT_NE(doc, nullptr);
    }

    grid::SheetModel& sheet() { return *doc->OrvexSheet(); }
    void activateWorksheet()
    {
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
    }
    // The values down the columns from (col, 1), rowsPerColumn to a column.
    void fillColumns(const std::vector<double>& values, int rowsPerColumn, int col = 1)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            sheet().setText(col + int(i) / rowsPerColumn, 1 + int(i) % rowsPerColumn,
                QString::number(values[i], 'g', 15));
    }
    void select(int col, int row, int col2, int row2) { sheet().setSelection(col, row, col2, row2); }
    // Forgets the messages, log lines and dialog answers so far.
    void restartTranscript()
    {
        ordered.clear();
        marks.clear();
        runner = ui::ScriptedDialogRunner {};
        logBefore = main->sessionText();
    }

    void specify(const Specification& spec) { answerSpecification(runner, spec); }
    void cancelSpecification()
    {
        runner.expect(analysis::CpkForm::FormName,
            [](QDialog* d) { static_cast<analysis::CpkForm*>(d)->CpkCancle->click(); });
    }

    analysis::DataChart* current() const
    {
        return qobject_cast<analysis::DataChart*>(main->state().CurrentDataChart.data());
    }
    int openResultWindows() const
    {
        int n = 0;
        for (shell::DocumentWindow* w : main->documentWindows())
            if (qobject_cast<analysis::DataChart*>(w) && !w->isUnloaded())
                ++n;
        return n;
    }

    // Log lines since SetUp with every message box ("! text") in its place among them.
    QStringList transcript() const
    {
        const QStringList log = logLines();
        QStringList out;
        qsizetype next = 0;
        for (const auto& [count, text] : marks) {
            while (next < count && next < log.size())
                out << log[next++];
            out << QStringLiteral("! ") + text;
        }
        while (next < log.size())
            out << log[next++];
        return out;
    }
    // Every message box had the data-confirmation look.
    void expectConfirmationLook() const
    {
        for (const ui::MessageCall& c : ordered.calls) {
            EXPECT_EQ(c.title, QStringLiteral("Confirmation Data")) << c.text.toStdString();
            EXPECT_EQ(c.icon, ui::Icon::Exclamation) << c.text.toStdString();
            EXPECT_EQ(c.buttons, ui::Buttons::Ok) << c.text.toStdString();
        }
    }

    // Rows first..last of a grid as "column 1|column 2".
    static QStringList gridRows(const grid::SheetModel& g, int first, int last)
    {
        QStringList out;
        for (int r = first; r <= last; ++r)
            out << g.text(1, r) + u'|' + g.text(2, r);
        return out;
    }
    static QString range(const chart::ChartModel& m, int axis)
    {
        using B = chart::ChartModel::Bound;
        return QStringLiteral("%1..%2")
            .arg(m.bound(axis, B::Min), 0, 'g', 15)
            .arg(m.bound(axis, B::Max), 0, 'g', 15);
    }
    // The drawn points of a series as "x:y" (15 significant digits).
    static QStringList points(const chart::ChartModel& m, int group, int series)
    {
        QStringList out;
        const chart::ChartGroup& g = m.group(group);
        for (int p = 1; p <= g.numPoints(series); ++p) {
            const double x = g.x(series, p), y = g.y(series, p);
            if (!chart::isHole(x) && !chart::isHole(y))
                out << QStringLiteral("%1:%2").arg(x, 0, 'g', 15).arg(y, 0, 'g', 15);
        }
        return out;
    }

    // With ORVEX_SHOTS set to a folder, the window's chart page is saved there as a picture to look at.
    void savePicture(analysis::DataChart* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("ORVEX_SHOTS");
        if (folder.isEmpty() || !w)
            return;
        w->resize(900, 640);
        w->DataChartTab()->setCurrentIndex(0);
        QApplication::processEvents();
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        w->DataChartTab()->setCurrentIndex(1);
        QApplication::processEvents();
        w->grab().save(QDir(folder).filePath(name + QStringLiteral("-data.png")));
    }

    CpkOrderedPrompter ordered;
    shell::OrvexDoc* doc = nullptr;
    QString logBefore;

private:
    QStringList logLines() const
    {
        QString added = main->sessionText().mid(logBefore.size());
        if (added.startsWith(QStringLiteral("\r\n")))
            added = added.mid(2);
        return added.isEmpty() ? QStringList() : added.split(QStringLiteral("\r\n"));
    }
    std::vector<std::pair<qsizetype, QString>> marks;
};

} // namespace capability::testing
