// Test entry point: one QApplication for the whole program, offscreen.
#include "Families.h"
#include "platform/basic/MemoryReuse.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// The offscreen platform reports every fixed-size dialog; that line says nothing about our code.
QtMessageHandler previous = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (msg.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    if (previous)
        previous(type, context, msg);
}
}  // namespace

int main(int argc, char** argv)
{
    // The program's own memory policy, so the suite runs the allocator as users do.
    basic::keepFreedMemoryForReuse();
    previous = qInstallMessageHandler(quietHandler);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    app::registerAllFamilies();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
