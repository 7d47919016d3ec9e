// The program's file-dialog filters ("description|pattern|…") turned into the name filters Qt's dialogs take.
#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// One Qt name filter per entry of the program's filter text, in order: "Orvex 2.0 file(*.orx)|*.orx" gives
// "Orvex 2.0 file (*.orx)". The pattern field decides what is listed; several patterns, separated by ";",
// are listed together. A text without "|" is taken as a Qt filter already.
QStringList qtNameFilters(const QString& filter);
// The same entries in one text, separated by ";;", as QFileDialog's static functions take them.
QString qtFileFilter(const QString& filter);

} // namespace ui
