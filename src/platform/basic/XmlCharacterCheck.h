// The check of every character a look over XML passes (XmlLook.cpp), ahead of the pass as it asks: in
// UTF-8 each a well-formed sequence the reader decodes, in UTF-16 a lone surrogate made U+FFFD where it
// stands, and each a character XML allows; the first at fault kept, and where it is told in characters.
#pragma once

#include "platform/basic/XmlLook.h"

#include <QChar>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace basic {

// Over the units of a text: bytes of UTF-8 or UTF-16 units (mutable, for the lone surrogates).
template <class Unit> class XmlCharacterCheck {
public:
    XmlCharacterCheck(Unit* data, qsizetype size)
        : p_(data)
        , n_(size)
    {
    }

    // Every character before here is checked.
    qsizetype checkedTo() const { return checkedTo_; }
    // The first character at fault, once one is found (the most a qsizetype holds before), its fault,
    // and the character a forbidden one is.
    qsizetype badAt() const { return badAt_; }
    XmlFault badFault() const { return badFault_; }
    char32_t badCharacter() const { return badCharacter_; }

    // Checks the characters up to pos where the pass went further than its stops looked ahead.
    void checkUpTo(qsizetype pos)
    {
        pos = std::min(pos, n_);
        if (checkedTo_ < pos)
            check(pos);
    }
    // Where at is, in characters: in UTF-16 each pair of surrogates before it is one.
    qsizetype charactersBefore(qsizetype at) const
    {
        if constexpr (sizeof(Unit) == 1) {
            return at;
        } else {
            auto next = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), at,
                [](qsizetype a, const Checkpoint& c) { return a < c.at; });
            qsizetype pairs = 0;
            qsizetype k = 0;
            if (next != checkpoints_.begin()) {
                pairs = std::prev(next)->pairsBefore;
                k = std::prev(next)->at;
            }
            for (; k < at && k < n_; ++k)
                if (QChar::isHighSurrogate(p_[k]) && k + 1 < at && QChar::isLowSurrogate(p_[k + 1]))
                    ++pairs, ++k;
            return at - pairs;
        }
    }
    // Checks the characters from checkedTo_ to to (on to the end of a character that starts before it): in
    // UTF-8 each a well-formed sequence the reader decodes, and each a character XML allows; in UTF-16 a
    // lone surrogate becomes U+FFFD, as the readers keep it.
    void check(qsizetype to)
    {
        qsizetype k = checkedTo_;
        if constexpr (sizeof(Unit) == 1) {
            while (k < to) {
                // A block of ASCII that XML allows at a time, in one sweep the compiler makes wide.
                if (k + Block <= n_ && plain(k)) {
                    k += Block;
                    continue;
                }
                const qsizetype blockEnd = std::min(n_, k + Block);
                while (k < blockEnd) {
                    const uchar c = p_[k];
                    if (c < 0x80) {
                        if (forbidden(c))
                            return bad(XmlFault::ForbiddenCharacter, k, c);
                        ++k;
                        continue;
                    }
                    const qsizetype length = c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF                    ? 3
                        : c >= 0xF0 && c <= 0xF4                    ? 4
                                                                    : 0;
                    if (length == 0 || k + length > n_)
                        return bad(XmlFault::NotUtf8, k);
                    char32_t u = c & (0xFF >> (length + 1));
                    for (qsizetype m = 1; m < length; ++m) {
                        if ((p_[k + m] & 0xC0) != 0x80)
                            return bad(XmlFault::NotUtf8, k);
                        u = u << 6 | (p_[k + m] & 0x3F);
                    }
                    // Overlong forms, surrogates and what lies beyond U+10FFFF are no UTF-8.
                    if ((length == 3 && (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)))
                        || (length == 4 && (u < 0x10000 || u > 0x10FFFF)))
                        return bad(XmlFault::NotUtf8, k);
                    if (forbidden(u))
                        return bad(XmlFault::ForbiddenCharacter, k, u);
                    k += length;
                }
            }
        } else {
            checkpoints_.push_back(Checkpoint { k, pairs_ });
            while (k < to) {
                if (k + Block <= n_ && plain(k)) {
                    k += Block;
                    continue;
                }
                for (const qsizetype blockEnd = std::min(n_, k + Block); k < blockEnd; ++k) {
                    const char16_t u = p_[k];
                    if (u >= 0x20 && (u < 0xD800 || (u > 0xDFFF && u < 0xFFFE)))
                        continue;
                    if (QChar::isHighSurrogate(u) && k + 1 < n_ && QChar::isLowSurrogate(p_[k + 1])) {
                        ++k;
                        ++pairs_;
                        continue;
                    }
                    if (QChar::isSurrogate(u)) {
                        p_[k] = QChar::ReplacementCharacter;
                        continue;
                    }
                    if (forbidden(u))
                        return bad(XmlFault::ForbiddenCharacter, k, u);
                }
            }
        }
        checkedTo_ = k;
    }

private:
    void bad(XmlFault f, qsizetype at, char32_t c = 0)
    {
        badAt_ = at;
        badFault_ = f;
        badCharacter_ = c;
        checkedTo_ = n_;
    }
    static bool forbidden(char32_t c)
    {
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
    }
    // Units checked in one sweep when they are all plain.
    static constexpr qsizetype Block = 32;
    // Whether the block at k holds only characters XML allows that stand for themselves in one unit: no
    // control character but tab and line breaks, and in UTF-8 no byte beyond ASCII, in UTF-16 no
    // surrogate, U+FFFE or U+FFFF. Eight bytes at a time, as one integer: a lane below U+0020 is told by
    // its borrow (exact for whether there is one, which is all that is asked), and a word that has one is
    // then looked at a unit at a time, as lines end in every few words of a document.
    bool plain(qsizetype k) const
    {
        constexpr int Lanes = int(8 / sizeof(Unit));
        constexpr quint64 Ones = sizeof(Unit) == 1 ? 0x0101010101010101ULL : 0x0001000100010001ULL;
        constexpr quint64 Highs = Ones << (8 * sizeof(Unit) - 1);
        for (qsizetype m = 0; m < Block; m += Lanes) {
            quint64 w;
            std::memcpy(&w, p_ + k + m, sizeof w);
            if constexpr (sizeof(Unit) == 1) {
                if (w & Highs)
                    return false;
            } else {
                // A lane that is zero: (x - 1) borrows into its top bit where x had none.
                auto hasZero = [](quint64 x) { return ((x - Ones) & ~x & Highs) != 0; };
                if (hasZero((w & (0xF800 * Ones)) ^ (0xD800 * Ones)) || hasZero(~w & (0xFFFE * Ones)))
                    return false;
            }
            if (((w - 0x20 * Ones) & ~w & Highs) != 0) {
                for (int lane = 0; lane < Lanes; ++lane) {
                    const Unit u = p_[k + m + lane];
                    if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
                        return false;
                }
            }
        }
        return true;
    }

    Unit* const p_;
    const qsizetype n_;
    qsizetype checkedTo_ = 0;
    qsizetype badAt_ = std::numeric_limits<qsizetype>::max();
    XmlFault badFault_ = XmlFault::None;
    char32_t badCharacter_ = 0;
    // In UTF-16, the pairs of surrogates before checkedTo_, and before where each check began: where a
    // fault is is told in characters.
    qsizetype pairs_ = 0;
    struct Checkpoint {
        qsizetype at;
        qsizetype pairsBefore;
    };
    std::vector<Checkpoint> checkpoints_;
};

} // namespace basic
