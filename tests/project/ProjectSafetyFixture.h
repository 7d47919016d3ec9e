// A main window with a worksheet, saving and opening projects through File > Save and File > Open.
#pragma once

#include "../controlcharts/ControlChartViewFixture.h"
#include "HeapInUse.h"

#include "analysis/DataChart.h"
#include "platform/grid/SheetModel.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"
#include "shell/SharedState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

class ProjectSafetyFixture : public controlcharts::testing::ControlChartViewFixture {
protected:
    inline static const QString ClosingQuestion = QStringLiteral("By opening this windows\r\n\rcurrently opened windows will close");
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    // The most heap the reading of the project file p takes beyond what was in use before it, seen as often
    // as the reading asks whether to go on; the reading is expected to refuse the project.
    static qint64 heapWhileRefused(const QString& p)
    {
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        std::vector<project::LoadedParts> loaded;
        QString error;
        const QuietHeap quiet(0);
        const qint64 start = qint64(heapInUse());
        qint64 peak = 0;
        EXPECT_FALSE(project::readProjectFile(f.handle(), &error, &loaded, [&] {
            peak = std::max(peak, qint64(heapInUse()) - start);
            return true;
        }));
        return peak;
    }

    // File > Save with a known project name, as after a first save: no dialog, no question.
    void saveKnown(const QString& p)
    {
        main->state().ProjectPath = p;
        main->setCaption(p);
        ordered.clear();
        click("mnuSave");
    }
    // File > Open of a copy of the file (the open project itself is refused as open already), answering
    // the question whether to close the open windows. False, with the test failed, when the file cannot
    // be copied: callers stop there (ASSERT_TRUE), as nothing was opened.
    [[nodiscard]] bool reopen(const QString& p)
    {
        const QString copy = p + QStringLiteral(".copy.orx");
        QFile::remove(copy);
        if (!QFile::copy(p, copy)) {
            ADD_FAILURE() << "cannot copy " << p.toStdString();
            return false;
        }
        ordered.clear();
        ordered.answers.clear();
        ordered.files.clear();
        ordered.queueFile(copy);
        ordered.queueAnswer(ui::Answer::Ok);
        click("mnuOpen");
        QApplication::processEvents();
        return true;
    }
    // File > Open of a fixture file, through a copy in the test folder. False, with the test failed, when
    // the fixture is missing: callers stop there (ASSERT_TRUE).
    [[nodiscard]] bool openFixture(const char* relative)
    {
        // Named after the fixture: a file of the name of the open project would not be opened again.
        const QString copy = folder.filePath(QFileInfo(QString::fromLatin1(relative)).fileName());
        QFile::remove(copy);
        const QString fixture
            = QDir(QString::fromLocal8Bit(qgetenv("ORVEX_FIXTURES"))).filePath(QString::fromLatin1(relative));
        if (!QFile::copy(fixture, copy)) {
            ADD_FAILURE() << "no fixture " << fixture.toStdString();
            return false;
        }
        return reopen(copy);
    }
    // Every message since the prompter was cleared, for a failure's note (none is no message).
    std::string messages() const
    {
        std::string out = ordered.calls.empty() ? "no message" : "";
        for (const ui::MessageCall& c : ordered.calls)
            out += (out.empty() ? "" : " | ") + c.text.toStdString();
        return out;
    }
    // Where Open refuses a file: once it was asked whether the open windows may close and then read the
    // file, or at once, for a path that names no file.
    enum class Refused { AfterTheQuestion, AtOnce };
    // The messages since the prompter was cleared are Open's refusal, after the question before the open
    // windows close where it read the file (openRefusal() gives the refusal).
    void expectOpenRefusal(Refused when = Refused::AfterTheQuestion) const
    {
        ASSERT_EQ(ordered.calls.size(), when == Refused::AtOnce ? 1u : 2u) << messages();
        if (when == Refused::AfterTheQuestion) {
            EXPECT_EQ(ordered.calls[0].text, ClosingQuestion) << messages();
        }
        EXPECT_TRUE(openRefusal().startsWith(QStringLiteral("The project file could not be opened:"))) << messages();
    }
    QString openRefusal() const { return ordered.calls.empty() ? QString() : ordered.calls.back().text; }
    // File > Open of p, which must be refused. The work here counts as saved, so that the question
    // whether to save it does not come first.
    void expectOpenRefused(const QString& p, Refused when = Refused::AfterTheQuestion)
    {
        main->setProjectModified(false);
        ordered.clear();
        ordered.queueFile(p);
        click("mnuOpen");
        expectOpenRefusal(when);
    }
    // File > Open of p with Cancel pressed in its progress as soon as that shows: the progress showed,
    // and nothing is said beyond the question before the open windows close (the work here counts as
    // saved).
    void openCancelledAtOnce(const QString& p)
    {
        main->setProjectModified(false);
        runner.working.clear();
        runner.expect(project::ReadProgress::FormName, [](QDialog* d) { static_cast<QProgressDialog*>(d)->cancel(); });
        ordered.clear();
        ordered.queueFile(p);
        click("mnuOpen");
        EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
        EXPECT_EQ(ordered.texts(), QStringList { ClosingQuestion }) << messages();
    }
    // A chart-and-grid result window whose grid holds the text in A1, shown.
    analysis::DataChart* resultWindow(const QString& caption, const QString& a1)
    {
        analysis::DataChart* result
            = analysis::DataChart::createWithCaption(*main, caption, shell::WindowKind::KindChartAndGrid);
        result->DataView()->setText(1, 1, a1);
        result->showFilled();
        QApplication::processEvents();
        return result;
    }
    // File > Save with no message, then File > Open of the file asking the question only: the sheet of
    // the window of that caption, or null.
    grid::SheetModel* saveAndReopen(const QString& p, const QString& caption)
    {
        saveKnown(p);
        EXPECT_TRUE(ordered.calls.empty()) << messages();
        if (!reopen(p))
            return nullptr;
        expectOnlyTheClosingQuestion();
        return openSheet(caption);
    }
    // The one message since File > Open is the question before the open windows close: the file was
    // read (a refusal is a message too, and leaves the former windows, captions and all, in place).
    void expectOnlyTheClosingQuestion() const
    {
        ASSERT_EQ(ordered.calls.size(), 1u) << messages();
        EXPECT_EQ(ordered.calls[0].text, ClosingQuestion) << messages();
    }
    // The sheet of the open worksheet window of that caption, or null.
    grid::SheetModel* openSheet(const QString& caption) const
    {
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w); d && !w->isUnloaded() && w->caption() == caption)
                return d->OrvexSheet();
        return nullptr;
    }
    static QByteArray bytesOf(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    static void writeFile(const QString& p, const QByteArray& bytes)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Every open document window as caption and what its grid saves, in the order of these (windows may
    // share a caption).
    std::vector<std::pair<QString, QByteArray>> shownWindows() const
    {
        std::vector<std::pair<QString, QByteArray>> out;
        for (shell::DocumentWindow* w : main->documentWindows()) {
            if (w->isUnloaded())
                continue;
            QByteArray grid;
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w))
                grid = d->OrvexSheet()->save();
            else if (auto* r = qobject_cast<analysis::DataChart*>(w))
                grid = r->DataView()->save();
            out.emplace_back(w->caption(), grid);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    QTemporaryDir folder;
};

