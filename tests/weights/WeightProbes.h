// Tests and the weights table: whether Open and Save take a project within a budget, the least budget
// they take it within, and what the charts' pictures take once its windows are drawn.
#pragma once

#include "platform/chart/ChartView.h"
#include "project/ProjectFile.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace weights {

constexpr qint64 MB = qint64(1) << 20;

// Limits where one project may take total bytes, the limits of a part and of the file no bound.
inline project::ProjectLimits within(qint64 total)
{
    project::ProjectLimits limits = project::ProjectLimits::forBudget(qint64(64) << 30);
    limits.archive.maxTotalBytes = total;
    return limits;
}

// The project file of the windows, written where it fits, at p; false (error set) when it is not written.
inline bool writeProjectFile(
    const QString& p, const std::vector<project::SavedWindow>& windows, QString* error)
{
    const project::ScopedProjectLimits vast(project::ProjectLimits::forBudget(qint64(64) << 30));
    const QByteArray bytes = project::writeProject(windows, error);
    QFile f(p);
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(bytes) == bytes.size();
}

// Whether Open reads p where one project may take total bytes; error gets its refusal.
inline bool opensWithin(const QString& p, qint64 total, QString* error = nullptr)
{
    const project::ScopedProjectLimits limits(within(total));
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    std::vector<project::LoadedParts> loaded;
    QString why;
    const bool opened = project::readProjectFile(f.handle(), &why, &loaded, {}).has_value();
    if (error)
        *error = why;
    return opened;
}

// Whether Save writes the windows where one project may take total bytes; error gets its refusal.
inline bool savesWithin(
    const std::vector<project::SavedWindow>& windows, qint64 total, QString* error = nullptr)
{
    const project::ScopedProjectLimits limits(within(total));
    project::ProjectWriter writer;
    for (const project::SavedWindow& w : windows)
        if (!writer.add(w, error))
            return false;
    return true;
}

// The least budget, to a 64th of a megabyte, at which accepts says yes.
inline qint64 leastBudget(const std::function<bool(qint64)>& accepts)
{
    qint64 lo = 0, hi = qint64(64) << 30;
    while (hi - lo > MB / 64) {
        const qint64 mid = lo + (hi - lo) / 2;
        (accepts(mid) ? hi : lo) = mid;
    }
    return hi;
}

// The pictures the charts under top hold once drawn, as each charged it when it painted, and the most that
// drawing one of them took beyond its picture while it drew (they are drawn one at a time).
inline qint64 picturesDrawn(const QObject& top)
{
    qint64 bytes = 0, scratch = 0;
    for (const chart::ChartView* v : top.findChildren<chart::ChartView*>()) {
        bytes += v->pictureBytes();
        scratch = std::max(scratch, v->drawingScratchBytes());
    }
    return bytes + scratch;
}

} // namespace weights
