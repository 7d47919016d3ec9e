// A main window with a worksheet, a folder for the files its File menu commands read and write, and the
// test fixtures' files.
#pragma once

#include "ShellFixture.h"

#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class WorksheetFileFixture : public ShellFixture {
protected:
    grid::SheetModel& sheet() { return *qobject_cast<shell::OrvexDoc*>(main->activeChild())->OrvexSheet(); }
    static QString fixtureFile(const QString& relative)
    {
        return QDir(QString::fromLocal8Bit(qgetenv("ORVEX_FIXTURES"))).filePath(relative);
    }
    // The bytes as the file of that name in the folder; its path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};
