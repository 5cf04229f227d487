#include "markdown_natural_width.h"

#include "asset_bundle.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

namespace
{

// Text is measured a few words at a time, so that a long paragraph stops being measured
// soon after its first line has passed the cap.
constexpr qsizetype measureStep = 64;

// Whether some line of the document, unwrapped, reaches `cap`. Each line's text is measured
// in its fonts, the block's margins added; line breaks inside a block start a new line.
bool someLineReaches(const QTextDocument &document, qreal cap)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const qreal margins = format.leftMargin() + format.rightMargin() +
                              qMax(qreal(0), format.textIndent()) +
                              format.indent() * document.indentWidth();
        qreal line = margins;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QFontMetricsF metrics(fragment.charFormat().font());
            const QString text = fragment.text();
            for (qsizetype start = 0; start < text.size(); start += measureStep) {
                const QString step = text.mid(start, measureStep);
                const qsizetype lineBreak = step.lastIndexOf(QChar::LineSeparator);
                if (lineBreak >= 0) {
                    line = margins;
                    line += metrics.horizontalAdvance(step.mid(lineBreak + 1));
                } else {
                    line += metrics.horizontalAdvance(step);
                }
                if (line >= cap)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

qreal naturalTextWidth(QTextDocument &document, qreal cap)
{
    if (someLineReaches(document, cap))
        return cap;
    // Laid out in a copy: the document itself goes to the view untouched, and the layout
    // object stays in the thread that made it.
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setTextWidth(-1);
    return copy->idealWidth();
}

qreal PictureWidths::widthOf(const QString &assetPath)
{
    if (const auto known = m_widths.constFind(assetPath); known != m_widths.constEnd())
        return *known;
    qreal width = 0;
    const QString fileName = AssetBundle::locateIn(m_bundleRoot, assetPath);
    const QSize size = fileName.isEmpty() ? QSize() : QImageReader(fileName).size();
    if (size.isValid())
        width = size.width() + 2;
    m_widths.insert(assetPath, width);
    return width;
}
