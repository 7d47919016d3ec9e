// Free texts in our XML files: which texts XML can carry as they stand, and the Base64 fallback for the rest.
#pragma once

#include "platform/basic/XmlPace.h"

#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>

namespace basic {

// Whether XML 1.0 carries the text unchanged: no control character other than tab and line breaks,
// no U+FFFE/U+FFFF and no lone surrogate. A writer handed a lone surrogate writes a broken file.
bool xmlCanCarry(QStringView text);

// The text with each lone surrogate replaced by U+FFFD. A file in an encoding such as UTF-7 can
// decode to one; keeping it would make the next save write a broken file.
QString withoutLoneSurrogates(const QString& text);
// Whether the text holds a surrogate, paired or not: a long text read in pieces is looked at a piece at
// a time while it is fresh, and only one that holds any is looked at again whole.
bool holdsSurrogates(QStringView text);

// The text Base64 of UTF-8 carries, a U+FEFF at its start kept (it is the text's, not a byte order mark).
QString textFromBase64(QStringView base64);
// The same, a long text decoded a piece at a time at the pace's questions; told no, the text so far.
QString textFromBase64(QStringView base64, XmlPace& pace);

// Writes the text under name, or, when XML cannot carry it, the Base64 of its UTF-8 under base64Name.
void writeXmlText(QXmlStreamWriter& w, const QString& name, const QString& base64Name, const QString& text);

// Reads what writeXmlText wrote (fallback when neither attribute is present); never a lone surrogate.
QString readXmlText(const QXmlStreamAttributes& a, const QString& name, const QString& base64Name,
    const QString& fallback = {});
// The same, a long text copied or decoded a piece at a time at the pace's questions, so that a text of
// a hundred megabytes is no step of its own; told no, the text so far (pace.stopped() says so).
QString readXmlText(const QXmlStreamAttributes& a, const QString& name, const QString& base64Name,
    XmlPace& pace, const QString& fallback = {});

} // namespace basic
