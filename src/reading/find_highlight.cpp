#include "find_highlight.h"

#include "find_text.h"

#include <QAbstractTextDocumentLayout>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <limits>

FindHighlight::FindHighlight(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void FindHighlight::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_contents))
        disconnect(connection);
    m_contents.clear();
    m_document = document;
    if (QTextDocument *text = document ? document->textDocument() : nullptr) {
        // A text item is filled by many edits in a row and laid out anew at each width: the
        // marks are measured again once, after the last.
        const auto changed = [this] {
            if (!m_needle.isEmpty())
                scheduleMarks();
        };
        m_contents = {connect(text, &QTextDocument::contentsChanged, this, changed),
                      connect(text->documentLayout(),
                              &QAbstractTextDocumentLayout::documentSizeChanged, this, changed)};
    }
    Q_EMIT documentChanged();
    scheduleMarks();
}

void FindHighlight::setNeedle(const QString &needle)
{
    const QString searched = findNeedle(needle);
    if (searched == m_needle)
        return;
    m_needle = searched;
    Q_EMIT needleChanged();
    scheduleMarks();
}

void FindHighlight::setCurrent(int current)
{
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
    scheduleMarks();
}

void FindHighlight::setMatchColor(const QColor &color)
{
    if (color == m_matchColor)
        return;
    m_matchColor = color;
    Q_EMIT colorsChanged();
    update();
}

void FindHighlight::setCurrentColor(const QColor &color)
{
    if (color == m_currentColor)
        return;
    m_currentColor = color;
    Q_EMIT colorsChanged();
    update();
}

void FindHighlight::setShownTop(qreal top)
{
    if (top == m_shownTop)
        return;
    m_shownTop = top;
    Q_EMIT shownChanged();
    if (!m_needle.isEmpty() && !shownIsMarked())
        scheduleMarks();
}

void FindHighlight::setShownHeight(qreal height)
{
    if (height == m_shownHeight)
        return;
    m_shownHeight = height;
    Q_EMIT shownChanged();
    if (!m_needle.isEmpty() && !shownIsMarked())
        scheduleMarks();
}

void FindHighlight::geometryChange(const QRectF &now, const QRectF &before)
{
    QQuickItem::geometryChange(now, before);
    if (now.width() != before.width() && !m_needle.isEmpty())
        scheduleMarks();
}

int FindHighlight::matchPosition(int occurrence) const
{
    const QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text || occurrence < 0)
        return -1;
    return findInDocument(*text, m_needle).value(occurrence, -1);
}

bool FindHighlight::shownIsMarked() const
{
    return m_shownTop >= m_markedTop && m_shownTop + m_shownHeight <= m_markedBottom;
}

void FindHighlight::scheduleMarks()
{
    if (m_marksPending)
        return;
    m_marksPending = true;
    // The many changes of one key (the words, the current match) cost one measuring.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_marksPending = false;
            markAll();
        },
        Qt::QueuedConnection);
}

void FindHighlight::markAll()
{
    const bool hadMarks = !m_marks.isEmpty();
    m_marks.clear();
    m_markedTop = 0;
    m_markedBottom = -1;
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text || m_needle.isEmpty()) {
        if (hadMarks)
            update();
        return;
    }
    // Half a view either side of it: a few steps of scrolling need no new measuring. An item
    // that is not told what is in view marks all of its matches.
    const qreal reach =
        m_shownHeight > 0 ? m_shownHeight / 2 : std::numeric_limits<qreal>::infinity();
    m_markedTop = m_shownTop - reach;
    m_markedBottom = m_shownTop + m_shownHeight + reach;
    const int currentAt = matchPosition(m_current);
    const QAbstractTextDocumentLayout *layout = text->documentLayout();
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        // Not the end of the search: the blocks of a table's row lie side by side.
        if (box.bottom() < m_markedTop || box.top() > m_markedBottom)
            continue;
        const QString searchable = findableWords(block.text());
        for (const qsizetype at : findAll(searchable, m_needle))
            markMatch(block, box, int(at), block.position() + int(at) == currentAt);
    }
    update();
}

void FindHighlight::markMatch(const QTextBlock &block, const QRectF &box, int at, bool current)
{
    const QTextLayout *lines = block.layout();
    const int end = at + int(m_needle.size());
    for (int from = at; from < end;) {
        const QTextLine line = lines->lineForTextPosition(from);
        if (!line.isValid())
            return;
        const int lineEnd = qMin(end, line.textStart() + line.textLength());
        if (lineEnd <= from)
            return;
        const qreal top = box.top() + line.y();
        // Measuring a line shapes its text: only lines near the view are measured.
        if (top + line.height() >= m_markedTop && top <= m_markedBottom) {
            int start = from;
            int stop = lineEnd;
            const qreal left = line.cursorToX(&start);
            const qreal right = line.cursorToX(&stop);
            m_marks.append(
                {QRectF(box.left() + qMin(left, right), top, qAbs(right - left), line.height()),
                 current});
        }
        from = lineEnd;
    }
}

QSGNode *FindHighlight::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (m_marks.isEmpty()) {
        delete old;
        return nullptr;
    }
    QSGNode *root = old ? old : new QSGNode;
    while (root->childCount() > m_marks.size()) {
        QSGNode *last = root->lastChild();
        root->removeChildNode(last);
        delete last;
    }
    while (root->childCount() < m_marks.size())
        root->appendChildNode(window()->createRectangleNode());
    QSGNode *node = root->firstChild();
    for (const Mark &mark : std::as_const(m_marks)) {
        auto *rectangle = static_cast<QSGRectangleNode *>(node);
        rectangle->setRect(mark.area);
        rectangle->setColor(mark.current ? m_currentColor : m_matchColor);
        node = node->nextSibling();
    }
    return root;
}
