// A fresh main window started headless with the scripted prompter and dialog runner.
#pragma once

#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setPrompter(&prompter);
        ui::setDialogRunner(&runner);
        main = std::make_unique<shell::OrvexMainMDI>();
        main->endProgram = [this] { ++programEnded; };
        main->startUp(commandLine(), skinPath());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        ui::setPrompter(nullptr);
        ui::setDialogRunner(nullptr);
    }
    virtual QString commandLine() const { return {}; }
    // The skin file the main window starts with; none (the plain look) unless a test names one.
    virtual QString skinPath() const { return {}; }

    menubar::Tool* tool(const char* name) { return main->OrvexMDI()->tool(QString::fromLatin1(name)); }
    menubar::Band* band(const char* name) { return main->OrvexMDI()->band(QString::fromLatin1(name)); }
    void click(const char* name) { tool(name)->click(); QApplication::processEvents(); }
    int loaded() const { return ui::FormRegistry::instance().count(); }

    ui::ScriptedPrompter prompter;
    ui::ScriptedDialogRunner runner;
    std::unique_ptr<shell::OrvexMainMDI> main;
    int programEnded = 0;
};
