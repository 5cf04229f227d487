#include "cjk_punctuation.h"

#include <QChar>

namespace CjkPunctuation
{

namespace
{

bool isSharedMark(char32_t c)
{
    switch (c) {
    case 0x00B7: // ·
    case 0x2014: // —
    case 0x2015: // ―
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x201C: // “
    case 0x201D: // ”
    case 0x2026: // …
        return true;
    default:
        return false;
    }
}

// None for what passes over: marks, digits, spaces and symbols of no script.
Side sideOf(char32_t c)
{
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF))
        return Side::Chinese; // CJK symbols and punctuation, full-width forms
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Bopomofo:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return Side::Chinese;
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown:
        return Side::None;
    default:
        return Side::Other;
    }
}

// The code point at `i` and its length in UTF-16 units.
std::pair<char32_t, qsizetype> at(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

} // namespace

bool hasSharedMark(QStringView text)
{
    for (const QChar c : text) {
        if (isSharedMark(c.unicode()))
            return true;
    }
    return false;
}

Side firstSide(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, length] = at(text, i);
        if (const Side side = sideOf(c); side != Side::None)
            return side;
        i += length;
    }
    return Side::None;
}

Side lastSide(QStringView text, Side before)
{
    for (qsizetype i = text.size(); i > 0;) {
        qsizetype start = i - 1;
        if (text[start].isLowSurrogate() && start > 0 && text[start - 1].isHighSurrogate())
            --start;
        const char32_t c = at(text, start).first;
        if (const Side side = sideOf(c); side != Side::None)
            return side;
        i = start;
    }
    return before;
}

QList<Run> runs(QStringView text, Side before, Side after)
{
    QList<Run> result;
    if (!hasSharedMark(text)) {
        result.append(Run{0, text.size(), false});
        return result;
    }
    // next[k]: the nearest letter at or after position k, found in one pass from the end.
    QList<Side> next(text.size() + 1, Side::None);
    next[text.size()] = after;
    for (qsizetype end = text.size(); end > 0;) {
        qsizetype start = end - 1;
        if (text[start].isLowSurrogate() && start > 0 && text[start - 1].isHighSurrogate())
            --start;
        const Side side = sideOf(at(text, start).first);
        for (qsizetype k = start; k < end; ++k)
            next[k] = side != Side::None ? side : next[end];
        end = start;
    }
    Side previous = before;
    for (qsizetype i = 0; i < text.size();) {
        const auto [c, length] = at(text, i);
        bool cjk = false;
        if (isSharedMark(c))
            cjk = previous == Side::Chinese || next[i + length] == Side::Chinese;
        else if (const Side side = sideOf(c); side != Side::None)
            previous = side;
        if (!result.isEmpty() && result.last().cjk == cjk)
            result.last().length += length;
        else
            result.append(Run{i, length, cjk});
        i += length;
    }
    return result;
}

} // namespace CjkPunctuation
