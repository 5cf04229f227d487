#include "lesson_outline.h"

#include "find_text.h"
#include "markdown_renderer.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace
{

bool isHeading(const QTextBlock &block)
{
    return block.blockFormat().headingLevel() > 0 && !block.text().trimmed().isEmpty();
}

} // namespace

QList<OutlineHeading> outlineOf(const std::vector<MarkdownPiece> &pieces)
{
    QList<OutlineHeading> outline;
    for (size_t piece = 0; piece < pieces.size(); ++piece) {
        if (!pieces[piece].script)
            continue;
        const QList<FoundHeading> headings = headingsOf(*pieces[piece].script);
        for (qsizetype k = 0; k < headings.size(); ++k)
            outline.append({int(piece), int(k), headings[k].level, headings[k].text});
    }
    return outline;
}

int LessonOutline::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant LessonOutline::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_headings.size())
        return {};
    const OutlineHeading &heading = m_headings.at(index.row());
    switch (role) {
    case TextRole:
        return heading.text;
    case LevelRole:
        return heading.level;
    case PieceRole:
        return heading.piece;
    case OrdinalRole:
        return heading.ordinal;
    default:
        return {};
    }
}

QHash<int, QByteArray> LessonOutline::roleNames() const
{
    return {{TextRole, "heading"},
            {LevelRole, "level"},
            {PieceRole, "piece"},
            {OrdinalRole, "ordinal"}};
}

void LessonOutline::setHeadings(const QList<OutlineHeading> &headings)
{
    if (headings == m_headings)
        return;
    const int before = count();
    beginResetModel();
    m_headings = headings;
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

int LessonOutline::headingAt(int piece, int headingsAbove) const
{
    // The first heading past the place; the one before it is the reader's.
    const auto after =
        std::find_if(m_headings.begin(), m_headings.end(), [&](const OutlineHeading &heading) {
            return heading.piece > piece ||
                   (heading.piece == piece && heading.ordinal >= headingsAbove);
        });
    return int(after - m_headings.begin()) - 1;
}

int LessonOutline::pieceOf(int row) const
{
    return row >= 0 && row < m_headings.size() ? m_headings.at(row).piece : -1;
}

int LessonOutline::ordinalOf(int row) const
{
    return row >= 0 && row < m_headings.size() ? m_headings.at(row).ordinal : -1;
}

int LessonOutline::headingsAbove(QQuickTextDocument *document, qreal y)
{
    QTextDocument *text = document ? document->textDocument() : nullptr;
    if (!text)
        return 0;
    QAbstractTextDocumentLayout *layout = text->documentLayout();
    int above = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        if (!isHeading(block))
            continue;
        if (layout->blockBoundingRect(block).top() > y)
            break;
        ++above;
    }
    return above;
}

qreal LessonOutline::headingY(QQuickTextDocument *document, int ordinal)
{
    QTextDocument *text = document ? document->textDocument() : nullptr;
    if (!text || ordinal < 0)
        return -1;
    int seen = 0;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        if (isHeading(block) && seen++ == ordinal)
            return text->documentLayout()->blockBoundingRect(block).top();
    }
    return -1;
}
