// Tests: Cancel clicked on the real reading or saving window once a long command puts it on screen.
#pragma once

#include "project/ImportSteps.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

// What the window showed when its Cancel was clicked.
struct ClickedProgress {
    QString title;
    QString label;
};

// Once the event loop runs (inside the command's modal wait) the progress window of main must be shown
// and modal: its texts are noted in seen and its Cancel is clicked.
inline void clickCancelWhenShown(QWidget* main, ClickedProgress* seen)
{
    QTimer::singleShot(0, main, [main, seen] {
        auto* progress = main->findChild<QProgressDialog*>(project::ReadProgress::FormName);
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_TRUE(progress->isModal());
        seen->title = progress->windowTitle();
        seen->label = progress->labelText();
        progress->findChild<QPushButton*>()->click();
    });
}
