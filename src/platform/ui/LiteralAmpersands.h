// Captions put into widgets that read "&" as the mark of a keyboard shortcut, and captions read as text.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace ui {

// The caption with every "&" doubled, so that a menu entry, frame title, option or button shows "Gage R&R"
// as written instead of "Gage RR" with an underlined R.
inline QString literalAmpersands(QString caption)
{
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

// A menu entry's caption as words: "Print(&P)..." reads "Print" and "Gage R&&R" reads "Gage R&R", where the
// caption names its command in a tooltip or a progress.
inline QString plainCaption(QString caption)
{
    static const QRegularExpression accel(QStringLiteral("\\(&.\\)"));
    caption.remove(accel);
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    while (caption.endsWith(u'.'))
        caption.chop(1);
    return caption.trimmed();
}

}  // namespace ui
