#include "gif_steps.h"

#include <QStringDecoder>

#include <algorithm>

namespace
{

using std::chrono::microseconds;

// The bytes of a caption cut to at most `limit`, at the start of a character.
QByteArrayView cutAtCharacter(QByteArrayView bytes, qsizetype limit)
{
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = limit;
    // Continuation bytes are 10xxxxxx: back up to the byte that starts the character.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    return bytes.first(end);
}

// The words of a step comment's caption as shown, or empty when they cannot be shown.
QString readCaption(QByteArrayView bytes, bool cut)
{
    const QByteArrayView kept = cutAtCharacter(bytes, gifsteps::maxCaptionBytes);
    cut = cut || kept.size() < bytes.size();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(kept);
    if (utf8.hasError())
        return {};
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    text = text.simplified();
    if (text.isEmpty())
        return {};
    return cut ? text + u'…' : text;
}

void joinExtraSteps(GifSteps &steps)
{
    if (steps.size() <= gifsteps::maxSteps)
        return;
    const qsizetype last = steps.constLast().lastFrame;
    steps.resize(gifsteps::maxSteps);
    steps.last().lastFrame = last;
}

} // namespace

QString numberedStepCaption(qsizetype number)
{
    return QStringLiteral("第 %1 步").arg(number);
}

GifSteps stepsFromComments(const std::vector<GifComment> &comments, qsizetype frameCount)
{
    const QByteArrayView marker(gifsteps::commentMarker);
    GifSteps steps;
    for (const GifComment &comment : comments) {
        if (!QByteArrayView(comment.text).startsWith(marker))
            continue;
        const qsizetype firstFrame = steps.isEmpty() ? 0 : steps.constLast().lastFrame + 1;
        if (comment.beforeFrame >= frameCount || comment.beforeFrame < firstFrame)
            continue;
        if (steps.size() == gifsteps::maxSteps)
            break;
        QString caption =
            readCaption(QByteArrayView(comment.text).sliced(marker.size()), comment.cut);
        if (caption.isEmpty())
            caption = numberedStepCaption(steps.size() + 1);
        steps.append({firstFrame, comment.beforeFrame, std::move(caption)});
    }
    if (!steps.isEmpty())
        steps.last().lastFrame = frameCount - 1;
    return steps;
}

GifSteps stepsFromHolds(const QList<microseconds> &durations)
{
    if (durations.size() < 2)
        return {};
    QList<microseconds> sorted = durations;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype middle = sorted.size() / 2;
    const microseconds median = sorted.size() % 2 != 0
                                    ? sorted.at(middle)
                                    : (sorted.at(middle - 1) + sorted.at(middle)) / 2;
    const microseconds hold =
        std::max<microseconds>(gifsteps::minHold, median * gifsteps::holdFactor);
    GifSteps steps;
    qsizetype firstFrame = 0;
    for (qsizetype i = 0; i < durations.size(); ++i) {
        if (durations.at(i) >= hold || i == durations.size() - 1) {
            steps.append({firstFrame, i, numberedStepCaption(steps.size() + 1)});
            firstFrame = i + 1;
        }
    }
    if (steps.size() < 2)
        return {};
    joinExtraSteps(steps);
    return steps;
}

GifSteps gifSteps(const std::vector<GifComment> &comments, const QList<microseconds> &durations)
{
    GifSteps marked = stepsFromComments(comments, durations.size());
    return marked.isEmpty() ? stepsFromHolds(durations) : marked;
}
