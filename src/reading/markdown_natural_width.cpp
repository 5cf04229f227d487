#include "markdown_natural_width.h"

#include "asset_bundle.h"
#include "background_work.h"
#include "markdown_run_script.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QTextDocument>
#include <memory>

namespace
{

// Text is measured a few words at a time, so that a long paragraph stops being measured
// soon after its first line has passed the cap.
constexpr qsizetype measureStep = 64;

// A run's lines measured unwrapped, without a layout.
struct LineMeasure {
    qreal widest = 0;   // the widest line, or a width at least `cap` once one reaches it
    bool boxed = false; // it holds a table or a box, whose width the lines do not tell
};

// Each line's text is measured in its fonts, the block's margins added; line breaks inside a
// block start a new line. Stops at the first line that reaches `cap`.
LineMeasure measureLines(const MarkdownRunScript &script, qreal cap)
{
    using Kind = MarkdownRunScript::Kind;
    LineMeasure measure;
    qreal margins = 0;
    qreal line = 0;
    for (const MarkdownRunScript::Step &step : script.steps()) {
        if (background_work::stopRequested())
            return measure;
        if (step.kind != Kind::InsertText) {
            measure.boxed =
                measure.boxed || step.kind == Kind::InsertBox || step.kind == Kind::OpenTable;
            const QTextBlockFormat format = step.format.toBlockFormat();
            const bool formatted = step.kind == Kind::SetBlock || step.kind == Kind::InsertBlock ||
                                   step.kind == Kind::EnterCell;
            margins = formatted ? format.leftMargin() + format.rightMargin() +
                                      qMax(qreal(0), format.textIndent())
                                : 0;
            line = margins;
            continue;
        }
        const QFontMetricsF metrics(step.charFormat.toCharFormat().font());
        const QString &text = step.text;
        for (qsizetype start = 0; start < text.size(); start += measureStep) {
            const QString piece = text.mid(start, measureStep);
            const qsizetype lineBreak = piece.lastIndexOf(QChar::LineSeparator);
            if (lineBreak >= 0)
                line = margins + metrics.horizontalAdvance(piece.mid(lineBreak + 1));
            else
                line += metrics.horizontalAdvance(piece);
            measure.widest = qMax(measure.widest, line);
            if (line >= cap)
                return measure;
        }
    }
    return measure;
}

} // namespace

qreal naturalTextWidth(const MarkdownRunScript &script, qreal cap, qreal within)
{
    const LineMeasure lines = measureLines(script, cap);
    if (lines.widest >= cap || background_work::stopRequested())
        return cap;
    // The layout adds little to the lines' own widths (a list marker sits in its block's
    // margin), far less than this slack.
    if (!lines.boxed && lines.widest * 1.25 + 64 <= within)
        return lines.widest;
    const std::unique_ptr<QTextDocument> document = script.makeDocument();
    document->setTextWidth(-1);
    return document->idealWidth();
}

QSize PictureSizes::sizeOf(const QString &assetPath)
{
    if (const auto known = m_sizes.constFind(assetPath); known != m_sizes.constEnd())
        return *known;
    if (m_sizes.size() >= m_maxFiles)
        return {};
    const QString fileName = AssetBundle::locateIn(m_bundleRoot, assetPath);
    const QSize size = fileName.isEmpty() ? QSize() : QImageReader(fileName).size();
    m_sizes.insert(assetPath, size.isValid() ? size : QSize());
    return m_sizes.value(assetPath);
}

qreal PictureSizes::widthOf(const QString &assetPath)
{
    const QSize size = sizeOf(assetPath);
    return size.isValid() ? size.width() + 2 : 0;
}
