// Qt's stream reader handed a looked-at document a piece at a time, so that no step of its reading is
// longer than the pace allows; comments and runs of blanks between tags are passed over without being kept.
#pragma once

#include "platform/basic/DamageTally.h"
#include "platform/basic/XmlPace.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace basic {

namespace xmlfeed {
// Units handed to the reader at a time (a question's worth of its work, XmlPace.h).
constexpr qsizetype PieceUnits = qsizetype(xmlpace::QuestionWork / xmlpace::ReaderUnit);
} // namespace xmlfeed

// Reads a document the look passed (basic::lookAtXml), in its units: UTF-8 bytes, or the text the look
// decoded. What the reader is handed is the document with each comment left out (the look checked it),
// blanks alone between two tags left out, each other run of blanks between tags or attributes cut to its
// first blank, the leading zeros of a character reference in a text left out but one, and a long text
// parted by an empty comment at a blank or a reference to one, so that the reader hands it over in pieces:
// what any reading of ours takes of the document is unchanged (a text's blanks only part numbers), and the
// reader keeps no more than a piece of anything. The reading ends where the look ended
// (XmlLook::end): nothing beyond is handed over.
class FedXmlReader {
public:
    // A part of the document, [from, to) in its units.
    struct Span {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    // decoded null: bytes are read as UTF-8. spans: the parts read, in order (the document up to end when
    // empty). bytes, decoded and pace must outlive the reader.
    FedXmlReader(const QByteArray& bytes, const QString* decoded, qsizetype end, XmlPace& pace,
        std::vector<Span> spans = {});
    ~FedXmlReader();
    FedXmlReader(const FedXmlReader&) = delete;
    FedXmlReader& operator=(const FedXmlReader&) = delete;

    // The reader itself, for the current token's name, attributes and errors.
    QXmlStreamReader& x() { return x_; }
    const QXmlStreamReader& x() const { return x_; }
    // As QXmlStreamReader::readNext, handing the reader its next piece whenever it needs one, asking at each.
    // Told to stop: Invalid, with the reader's error "stopped".
    QXmlStreamReader::TokenType next();
    // As QXmlStreamReader::readNextStartElement.
    bool nextStartElement();
    // The rest of the current element, up to its end; each element inside it noted in damage (may be null)
    // under kind. False when the reading failed or was stopped.
    bool skipElement(DamageTally* damage, QLatin1StringView kind);
    // The text of the current element, run by run as the reader hands it over, to its end; an element
    // inside it is an error, as in QXmlStreamReader::readElementText. False on any error.
    template <class Run> bool elementText(Run&& run)
    {
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Characters:
                run(x_.text());
                break;
            case QXmlStreamReader::EndElement:
                return true;
            case QXmlStreamReader::StartElement:
                x_.raiseError(QStringLiteral("Expected character data."));
                return false;
            case QXmlStreamReader::Invalid:
                return false;
            default:
                break;
            }
        }
    }
    bool stopped() const { return pace_.stopped(); }
    // The pace the reading asks at, for work of the reading's own between two tokens.
    XmlPace& pace() { return pace_; }

    class Feeder;

private:
    QXmlStreamReader x_;
    XmlPace& pace_;
    std::unique_ptr<Feeder> feeder_;
};

} // namespace basic
