// Test entry point: one QApplication for the whole program, offscreen.
#include "Families.h"
#include "platform/basic/MemoryReuse.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QString>
#include <gtest/gtest.h>

#include <cstdio>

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
    // A run meant for another font standing for Arial (ORVEX_ARIAL, set by scripts/test) means nothing when
    // Qt picked some other font: it stops before any test.
    if (const QString want = qEnvironmentVariable("ORVEX_ARIAL"); !want.isEmpty()) {
        const QString got = QFontInfo(QFont(QStringLiteral("Arial"))).family();
        // Qt names a family found in several foundries' files with its foundry: "Nimbus Sans [urw]".
        if (got != want && !got.startsWith(want + QStringLiteral(" ["))) {
            std::fprintf(stderr, "Arial is %s here, not %s\n", qPrintable(got), qPrintable(want));
            return 1;
        }
    }
    app::registerAllFamilies();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
