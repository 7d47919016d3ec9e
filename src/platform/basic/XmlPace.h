// One pace of questions whether to go on, for every reading of XML: the look, Qt's reader fed its text,
// the sheet's own reader and the skipping of unknown elements count their work in one measure and ask once
// a question's worth of it is done, so that Cancel is heard within a few milliseconds of work anywhere.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace basic {

namespace xmlpace {
// Work between two questions, in units the look passes: a megabyte takes the look a few milliseconds.
constexpr qint64 QuestionWork = qint64(1) << 20;
// What one unit costs a reader, in those units. The look passes a unit in about a nanosecond; Qt's reader
// takes ten to twenty times that for a unit of markup, and the sheet's own reader about as long for a unit
// of its values (measured on parts of numbers, texts and many attributes): a question's worth of their
// units is 64 KB.
constexpr qint64 LookUnit = 1;
constexpr qint64 ReaderUnit = 16;
} // namespace xmlpace

class XmlPace {
public:
    // keepGoing null or empty: never asked.
    explicit XmlPace(const std::function<bool()>* keepGoing)
        : keepGoing_(keepGoing && *keepGoing ? keepGoing : nullptr)
    {
    }
    XmlPace(const XmlPace&) = delete;
    XmlPace& operator=(const XmlPace&) = delete;

    // How many units of that cost may pass before the next question is due (at least one).
    qint64 unitsLeft(qint64 unitCost) const
    {
        return std::max<qint64>(1, (xmlpace::QuestionWork - work_) / unitCost);
    }
    // Counts units of work of that cost; asks when a question is due. False once told no (and from then on).
    bool did(qint64 units, qint64 unitCost)
    {
        work_ += units * unitCost;
        return work_ < xmlpace::QuestionWork ? !stopped_ : ask();
    }
    // Asks now, whatever was done since the last question.
    bool ask()
    {
        work_ = 0;
        ++asked_;
        if (!stopped_ && keepGoing_ && !(*keepGoing_)())
            stopped_ = true;
        return !stopped_;
    }
    bool stopped() const { return stopped_; }
    qint64 asked() const { return asked_; }

private:
    const std::function<bool()>* keepGoing_;
    qint64 work_ = 0;
    qint64 asked_ = 0;
    bool stopped_ = false;
};

} // namespace basic
