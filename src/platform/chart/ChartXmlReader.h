// The lexing side of reading a chart's XML: attribute values, children and skipped elements, point lists,
// asking whether to go on as it reads, and a tally of the damage it skips.
#pragma once

#include "platform/basic/DamageTally.h"
#include "platform/basic/XmlFeed.h"
#include "platform/basic/XmlPace.h"
#include "platform/basic/XmlText.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartXml.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <system_error>
#include <vector>

namespace chart::chartxml {

// Sizes read from a file: a drawing turns them into pixels, so a huge one must not overflow it.
constexpr double MaxLineWidth = 100.0;
constexpr double MaxFontSize = 1000.0;
constexpr int MaxSymbolSize = 1000;

class Reader {
public:
    // Reads decoded when it is set (a document the scan decoded: read as it stands), else bytes, up to end
    // (where the scan's look ended), a piece at a time at the pace's questions.
    // mostTokens: the most tokens any point list holds, as the scan counted them.
    Reader(const QByteArray& bytes, const QString* decoded, qsizetype end, basic::XmlPace& pace,
        qint64 mostTokens = 0)
        : in(bytes, decoded, end, pace)
        , x(in.x())
        , mostTokens_(qsizetype(mostTokens))
    {
    }
    basic::FedXmlReader in;
    QXmlStreamReader& x;
    basic::DamageTally damage { QLatin1StringView("chart file") };

    QXmlStreamAttributes attrs() const { return x.attributes(); }
    // A value that is no finite number is no value: the fallback stays. An attribute absent or empty is
    // no number either: each is looked for once. Read as Qt reads a number (QStringView::toDouble); a
    // plain decimal, as writers write them, is read straight by std::from_chars, which reads it alike, at a
    // tenth of the cost: an element of many thousands may carry one.
    static double num(QStringView value, double fallback)
    {
        char plain[32];
        const qsizetype n = value.size();
        bool ascii = n > 0 && n <= qsizetype(sizeof plain);
        for (qsizetype i = 0; ascii && i < n; ++i) {
            const char16_t c = value[i].unicode();
            ascii = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
            plain[i] = char(c);
        }
        double v = 0;
        if (ascii) {
            const auto [end, ec] = std::from_chars(plain, plain + n, v);
            if (ec == std::errc() && end == plain + n)
                return std::isfinite(v) ? v : fallback;
        }
        bool ok = false;
        v = value.toDouble(&ok);
        return ok && std::isfinite(v) ? v : fallback;
    }
    static double num(const QXmlStreamAttributes& a, const QString& name, double fallback)
    {
        return num(a.value(name), fallback);
    }
    static double size(const QXmlStreamAttributes& a, const QString& name, double fallback, double max)
    {
        return size(a.value(name), fallback, max);
    }
    static int integer(const QXmlStreamAttributes& a, const QString& name, int fallback)
    {
        return integer(a.value(name), fallback);
    }
    static bool flag(const QXmlStreamAttributes& a, const QString& name, bool fallback)
    {
        return a.hasAttribute(name) ? flag(a.value(name)) : fallback;
    }
    static quint32 colour(const QXmlStreamAttributes& a, const QString& name, quint32 fallback)
    {
        return colour(a.value(name), fallback);
    }
    // The same of a value at hand, for an element whose attributes are read in one pass.
    static double size(QStringView value, double fallback, double max)
    {
        return std::clamp(num(value, fallback), 0.0, max);
    }
    static int integer(QStringView value, int fallback)
    {
        bool ok = false;
        const int v = value.toInt(&ok);
        return ok ? v : fallback;
    }
    static bool flag(QStringView value) { return value == QLatin1String("1"); }
    static quint32 colour(QStringView value, quint32 fallback)
    {
        bool ok = false;
        const uint v = value.toUInt(&ok);
        return ok ? quint32(v) : fallback;
    }
    // A text (fallback when absent), a long one read at the pace's questions: told no there, the reading
    // fails as stopped.
    QString text(const QXmlStreamAttributes& a, const QString& name, const QString& fallback = {})
    {
        QString t = basic::readXmlText(a, name, name + at::Base64Suffix, in.pace(), fallback);
        if (in.stopped())
            x.raiseError(QStringLiteral("stopped"));
        return t;
    }

    // Calls handle for every child element of the current one; an element it does not know
    // (handle returns false) is skipped, and noted.
    void children(const std::function<bool(QStringView)>& handle);
    void leaf() { skip(); } // an element whose attributes were read

    // The rest of the current element, up to its end: the writer puts nothing in an element the reader
    // skips, so each element met here is one it does not know.
    void skip();

    FontSpec font(const FontSpec& base);
    LineStyle line(const LineStyle& base);
    TextBlock textBlock(const TextBlock& base);
    // The numbers of the current element's point list, parted by any XML blank, read as the reader hands
    // the text over (never held whole) into out, which takes room for the `stated` count at once; held gets
    // how many the list holds (those beyond `stated` counted, not kept). ownX: a list of own x, whose "-" is
    // a point without one (NaN). A token that is no number is refused as damage, where(point) saying where.
    // False when the reading failed, was stopped or refused.
    bool numbers(std::vector<double>& out, qsizetype stated, bool ownX, qsizetype& held,
        const std::function<QString(qsizetype point)>& where);

private:
    qsizetype mostTokens_;
};

} // namespace chart::chartxml
