#pragma once

#include <QList>
#include <QStringView>

// Punctuation that Chinese and Latin text share (curly quotes, dashes, the ellipsis, the
// middle dot) takes a narrow proportional glyph from a Latin face and a full-width one from a
// CJK face. Set inside Chinese text, it belongs to the CJK face, as a browser sets it in text
// marked Chinese; inside Latin text it stays in the Latin face.
namespace CjkPunctuation
{

// What the nearest letter on one side of a mark is. Digits, spaces and punctuation are
// passed over.
enum class Side { None, Chinese, Other };

// A stretch of the text, set in the CJK face or not.
struct Run {
    qsizetype start = 0;
    qsizetype length = 0;
    bool cjk = false;

    friend bool operator==(const Run &, const Run &) = default;
};

// The runs of `text`, in order and covering it; one run when there is no shared mark or
// none is in Chinese text. `before` is the side of the text that precedes it in the same
// paragraph, `after` of the text that follows it. A mark is in Chinese text when the nearest
// letter before or after it is Chinese (full-width punctuation counts as Chinese).
QList<Run> runs(QStringView text, Side before, Side after);

// The side that `text` shows to what follows it: its last letter's, or `before` when it has
// none.
Side lastSide(QStringView text, Side before);
// The side that `text` shows to what precedes it: its first letter's, or None.
Side firstSide(QStringView text);

// Whether `text` holds a mark that depends on its neighbours at all (a quick test that lets
// most text through untouched).
bool hasSharedMark(QStringView text);

} // namespace CjkPunctuation
