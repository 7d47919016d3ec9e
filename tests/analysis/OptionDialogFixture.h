// A fresh main window with fake analyses that record their calls, for the option and limit dialog tests.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"
#include "analysis/ModeProcedures.h"
#include "platform/basic/NumberRules.h"

#include <QLineEdit>
#include <QTest>

class OptionDialogFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The charts the limit dialogs start, as their table names them, and the run chart and capability.
        QStringList faked { "RunResultView", "CpkResultView" };
        for (const analysis::ModeProcedure& row : analysis::modeProcedures())
            if (QLatin1String(row.dialog) == QLatin1String("ControlLimit")
                || QLatin1String(row.dialog) == QLatin1String("ControlTwoLimit"))
                faked << QString::fromLatin1(row.procedure);
        for (const QString& n : faked) {
            main->registerProcedure(n, [this, n](bool) {
                called << n;
                // The dialog-driven dialogs are hidden, not yet unloaded, while their analysis runs.
                bool hidden = false;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->objectName() == shownForm && ui::FormRegistry::instance().isLoaded(w))
                        hidden = !w->isVisible();
                }
                hiddenDuringCall << hidden;
                if (onCall)
                    onCall();
            });
        }
        prompter.clear();
        logBefore = main->sessionText();
    }

    // Lines appended to the session log since SetUp (or the last mark).
    QStringList newLogLines() const
    {
        QString added = main->sessionText().mid(logBefore.size());
        if (added.startsWith(QStringLiteral("\r\n")))
            added = added.mid(2);
        return added.isEmpty() ? QStringList() : added.split(QStringLiteral("\r\n"));
    }
    void markLog() { logBefore = main->sessionText(); }

    // Every message shown had the exclamation icon, an OK button and this title.
    void expectMessageStyle(const QString& title = QStringLiteral("Confirmation Data")) const
    {
        for (const ui::MessageCall& c : prompter.calls) {
            EXPECT_EQ(c.title, title) << c.text.toStdString();
            EXPECT_EQ(c.icon, ui::Icon::Exclamation) << c.text.toStdString();
            EXPECT_EQ(c.buttons, ui::Buttons::Ok) << c.text.toStdString();
        }
    }

    // The widget that has, or gets when its window is active, the focus of its window.
    static bool focused(QWidget* w) { return w->window()->focusWidget() == w; }
    // Makes the dialog the active window, so that focus changes send their focus events.
    static void activate(QWidget* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    }

    shell::SharedState& st() { return main->state(); }

    QStringList called;
    QList<bool> hiddenDuringCall;
    QString shownForm;
    std::function<void()> onCall;
    QString logBefore;
};

template <class T>
T* as(QDialog* d)
{
    return static_cast<T*>(d);
}
