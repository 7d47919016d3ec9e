// Splits delimited text into fields while it is fed in pieces, over bytes (UTF-8, a one-byte code page)
// or UTF-16 code units alike, so a large file is never held whole and never turned into a string first.
#pragma once

#include <array>
#include <climits>
#include <string>
#include <string_view>

namespace project {

// A quoted field that runs over more lines than this is a quote left open by mistake, not the text of a
// cell: without the bound one stray quote swallows the rest of the file into one cell.
inline constexpr int MaxQuotedLines = 1000;

// A field in double quotes may hold the delimiter, line breaks and doubled quotes; a quote closed in the
// middle of a field leaves the rest of it plain; a quote anywhere but at a field's start is a character
// of it; CR LF, LF and CR end a row. The sink is called as
//   bool field(int col, int row, std::basic_string_view<Char> text)   (col and row from 1)
//   bool rowEnd(int row, int fields)
// and stops the splitting by returning false. A field's text is only valid during the call.
template <class Char, class Sink> class FieldSplitter {
public:
    using View = std::basic_string_view<Char>;

    // strict: a quote that is never closed (or closed only after MaxQuotedLines lines) is an error;
    // otherwise the field simply runs to the end of the text.
    FieldSplitter(Char delimiter, bool strict, Sink& sink)
        : delimiter_(delimiter)
        , strict_(strict)
        , sink_(sink)
    {
        stops_.fill(false);
        if (std::size_t(delimiter) < stops_.size())
            stops_[std::size_t(delimiter)] = true;
        stops_['\r'] = stops_['\n'] = true;
    }

    // False once the splitting stopped: the sink said so, or unclosedQuoteRow() tells why.
    bool feed(const Char* p, const Char* end)
    {
        while (p < end) {
            if (afterCR_) {
                afterCR_ = false;
                if (*p == Char('\n')) {
                    ++p;
                    continue;
                }
            }
            if (quotePending_) {
                quotePending_ = false;
                if (*p == Char('"')) {
                    buffer_.push_back(Char('"'));
                    ++p;
                    continue;
                }
                inQuotes_ = false;
            }
            if (inQuotes_) {
                const Char* run = p;
                while (p < end && *p != Char('"') && *p != Char('\r') && *p != Char('\n'))
                    ++p;
                if (p > run) {
                    buffer_.append(run, p);
                    lastWasCR_ = false;
                }
                if (p == end)
                    break;
                const Char c = *p++;
                if (c == Char('"')) {
                    quotePending_ = true;
                    continue;
                }
                if ((c == Char('\r') || !lastWasCR_) && strict_ && ++quotedLines_ > MaxQuotedLines) {
                    unclosedRow_ = quoteRow_;
                    quoteTooLong_ = true;
                    return false;
                }
                lastWasCR_ = c == Char('\r');
                buffer_.push_back(c);
                continue;
            }
            const Char c = *p;
            if (c == Char('"') && !fieldStarted_) {
                inQuotes_ = fieldStarted_ = buffered_ = true;
                quoteRow_ = row_;
                quotedLines_ = 0;
                lastWasCR_ = false;
                ++p;
            } else if (c == delimiter_) {
                ++p;
                if (!endField())
                    return false;
            } else if (c == Char('\r') || c == Char('\n')) {
                ++p;
                afterCR_ = c == Char('\r');
                if (!endRow())
                    return false;
            } else {
                // A plain run up to the next delimiter or line break; a field wholly inside this piece
                // is handed on where it lies.
                const Char* run = p;
                while (p < end && !stop(*p))
                    ++p;
                fieldStarted_ = true;
                if (!buffered_ && p < end) {
                    plain_ = View(run, std::size_t(p - run));
                } else {
                    buffer_.append(run, p);
                    buffered_ = true;
                }
            }
        }
        return true;
    }

    // The end of the text: a last row without a line break is ended.
    bool finish()
    {
        if (quotePending_)
            inQuotes_ = quotePending_ = false;
        if (inQuotes_ && strict_) {
            unclosedRow_ = quoteRow_;
            return false;
        }
        if (fieldStarted_ || col_ > 1)
            return endRow();
        return true;
    }

    // Whether the text fed so far ends a row outside any quote, so that what follows starts a row afresh.
    bool atRowStart() const
    {
        return !inQuotes_ && !quotePending_ && !afterCR_ && !fieldStarted_ && !buffered_ && col_ == 1;
    }
    // The rows ended so far.
    int rowsEnded() const { return row_ - 1; }
    // Counts rows split elsewhere, at a row start: the next row is numbered after them.
    void skipRows(int rows) { row_ = rows > INT_MAX - row_ ? INT_MAX : row_ + rows; }

    // The row whose quote is never closed, 0 when the splitting did not stop for one.
    int unclosedQuoteRow() const { return unclosedRow_; }
    // Whether that quote stopped the splitting by running over more than MaxQuotedLines lines (it may be
    // closed further on), rather than by reaching the end of the text.
    bool quoteTooLong() const { return quoteTooLong_; }

private:
    bool stop(Char c) const
    {
        if constexpr (sizeof(Char) == 1)
            return stops_[static_cast<unsigned char>(c)];
        else
            return c == delimiter_ || c == Char('\r') || c == Char('\n');
    }
    bool endField()
    {
        const bool go = sink_.field(col_, row_, buffered_ ? View(buffer_) : plain_);
        buffer_.clear();
        plain_ = View();
        buffered_ = fieldStarted_ = false;
        if (col_ < INT_MAX)
            ++col_;
        return go;
    }
    bool endRow()
    {
        if (!endField() || !sink_.rowEnd(row_, col_ - 1))
            return false;
        if (row_ < INT_MAX)
            ++row_;
        col_ = 1;
        return true;
    }

    Char delimiter_;
    bool strict_;
    Sink& sink_;
    std::array<bool, 256> stops_;
    std::basic_string<Char> buffer_; // a field that is quoted or runs across pieces
    View plain_; // a plain field inside the current piece
    bool buffered_ = false;
    bool fieldStarted_ = false;
    bool inQuotes_ = false;
    bool quotePending_ = false;
    bool afterCR_ = false;
    bool lastWasCR_ = false;
    int row_ = 1;
    int col_ = 1;
    int quoteRow_ = 0;
    int quotedLines_ = 0;
    int unclosedRow_ = 0;
    bool quoteTooLong_ = false;
};

} // namespace project
