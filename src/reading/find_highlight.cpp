#include "find_highlight.h"

#include "find_text.h"

#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>

// Colours each block's matches. Blocks are highlighted in document order when the whole
// document is, but one alone when only it changed: the current match is known by its
// document position, not by counting.
class FindHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    QString needle;
    int currentPosition = -1;
    QTextCharFormat match;
    QTextCharFormat currentMatch;

protected:
    void highlightBlock(const QString &text) override
    {
        if (needle.isEmpty())
            return;
        const int blockStart = currentBlock().position();
        const QString searchable = findableWords(text);
        for (const qsizetype at : findAll(searchable, needle)) {
            const bool isCurrent = blockStart + int(at) == currentPosition;
            setFormat(int(at), int(needle.size()), isCurrent ? currentMatch : match);
        }
    }
};

FindHighlight::FindHighlight(QObject *parent) : QObject(parent) {}

FindHighlight::~FindHighlight()
{
    delete m_highlighter.data();
}

void FindHighlight::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    delete m_highlighter.data();
    disconnect(m_contents);
    m_document = document;
    Q_EMIT documentChanged();
    rehighlight();
}

void FindHighlight::setNeedle(const QString &needle)
{
    const QString searched = findNeedle(needle);
    if (searched == m_needle)
        return;
    m_needle = searched;
    Q_EMIT needleChanged();
    rehighlight();
}

void FindHighlight::setCurrent(int current)
{
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
    rehighlight();
}

void FindHighlight::setMatchColor(const QColor &color)
{
    if (color == m_matchColor)
        return;
    m_matchColor = color;
    Q_EMIT colorsChanged();
    rehighlight();
}

void FindHighlight::setCurrentColor(const QColor &color)
{
    if (color == m_currentColor)
        return;
    m_currentColor = color;
    Q_EMIT colorsChanged();
    rehighlight();
}

int FindHighlight::matchPosition(int occurrence) const
{
    const QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!text || occurrence < 0)
        return -1;
    return findInDocument(*text, m_needle).value(occurrence, -1);
}

// A text item is filled by many edits in a row, after which the current match is found
// anew: its position was in the text before.
void FindHighlight::scheduleRehighlight()
{
    if (m_rehighlightPending)
        return;
    m_rehighlightPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rehighlightPending = false;
            if (m_highlighter && m_highlighter->currentPosition != matchPosition(m_current))
                rehighlight();
        },
        Qt::QueuedConnection);
}

void FindHighlight::rehighlight()
{
    // Most pieces never show a match: a piece takes a highlighter with its first.
    QTextDocument *text = m_document ? m_document->textDocument() : nullptr;
    if (!m_highlighter && text && !m_needle.isEmpty()) {
        m_highlighter = new FindHighlighter(text);
        m_contents = connect(text, &QTextDocument::contentsChanged, this,
                             &FindHighlight::scheduleRehighlight);
    }
    if (!m_highlighter)
        return;
    const bool wasShowing = !m_highlighter->needle.isEmpty();
    m_highlighter->needle = m_needle;
    m_highlighter->currentPosition = matchPosition(m_current);
    QTextCharFormat match;
    match.setBackground(m_matchColor);
    match.setForeground(Qt::black);
    QTextCharFormat current;
    current.setBackground(m_currentColor);
    current.setForeground(Qt::black);
    m_highlighter->match = match;
    m_highlighter->currentMatch = current;
    // A document with nothing to show and nothing shown is left as it is: most pieces never
    // have a match.
    if (wasShowing || !m_needle.isEmpty())
        m_highlighter->rehighlight();
}
