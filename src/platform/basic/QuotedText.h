// A text of a file as a message quotes it: cut short when long, and each character that shows as nothing
// or as a blank named by its code, so that what the message shows is what the file holds.
#pragma once

#include <QString>
#include <QStringView>

namespace basic {

// The text in double quotes: its first `shown` characters and "..." when it is longer; a character that
// does not show or looks like a blank (a no-break or other Unicode space, a control, a format character,
// a line or paragraph separator, a lone surrogate) as "<U+00A0>", the blank ' ' itself as it is.
QString quotedText(QStringView text, qsizetype shown = 60);

} // namespace basic
