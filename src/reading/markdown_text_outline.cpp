#include "markdown_text_outline.h"

#include "markdown_formats.h"

#include <QAccessible>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVariantMap>

namespace
{

MarkdownTextBlock::Kind kindOf(const QTextBlock &block, int *level)
{
    const QTextBlockFormat format = block.blockFormat();
    *level = format.headingLevel();
    if (*level > 0)
        return MarkdownTextBlock::Heading;
    if (format.boolProperty(listItemProperty))
        return MarkdownTextBlock::ListItem;
    const QTextTable *table = QTextCursor(block).currentTable();
    if (table && table->format().boolProperty(dataTableProperty))
        return MarkdownTextBlock::Cell;
    return MarkdownTextBlock::Paragraph;
}

QAccessible::Role roleOf(MarkdownTextBlock::Kind kind)
{
    switch (kind) {
    case MarkdownTextBlock::Heading:
        return QAccessible::Heading;
    case MarkdownTextBlock::ListItem:
        return QAccessible::ListItem;
    case MarkdownTextBlock::Cell:
        return QAccessible::Cell;
    case MarkdownTextBlock::Paragraph:
        break;
    }
    return QAccessible::Paragraph;
}

} // namespace

QList<MarkdownTextBlock> markdownTextBlocks(const QTextDocument &document)
{
    QList<MarkdownTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Line separators of a quote or raw HTML read as spaces; blank spacer lines are no
        // block to read.
        QString text = block.text();
        text.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
        text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
        if (text.trimmed().isEmpty())
            continue;
        MarkdownTextBlock entry;
        entry.kind = kindOf(block, &entry.level);
        entry.text = text.trimmed();
        entry.start = block.position();
        entry.end = block.position() + block.length() - 1;
        blocks.append(entry);
    }
    return blocks;
}

QList<MarkdownTextLink> markdownTextLinks(const QTextDocument &document)
{
    QList<MarkdownTextLink> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            const int start = fragment.position();
            const int end = start + fragment.length();
            // A link drawn in several formats (bold inside it) is several fragments.
            if (!links.isEmpty() && links.constLast().anchor == format.anchorHref() &&
                links.constLast().end == start) {
                links.last().text += fragment.text();
                links.last().end = end;
                continue;
            }
            links.append({fragment.text(), format.anchorHref(), start, end});
        }
    }
    return links;
}

MarkdownTextOutline::MarkdownTextOutline(QObject *parent) : QObject(parent) {}

void MarkdownTextOutline::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    disconnect(m_contents);
    m_document = document;
    if (QTextDocument *text = document ? document->textDocument() : nullptr) {
        m_contents = connect(text, &QTextDocument::contentsChanged, this,
                             &MarkdownTextOutline::scheduleUpdate);
    }
    Q_EMIT documentChanged();
    update();
}

// A run is filled by many edits in a row; it is read once they are done.
void MarkdownTextOutline::scheduleUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    QMetaObject::invokeMethod(this, &MarkdownTextOutline::update, Qt::QueuedConnection);
}

void MarkdownTextOutline::update()
{
    m_updatePending = false;
    QVariantList blocks;
    if (const QTextDocument *text = m_document ? m_document->textDocument() : nullptr) {
        const QList<MarkdownTextLink> links = markdownTextLinks(*text);
        qsizetype nextLink = 0;
        for (const MarkdownTextBlock &block : markdownTextBlocks(*text)) {
            // A block holds the links that start in it.
            QVariantList inside;
            while (nextLink < links.size() && links.at(nextLink).start < block.start)
                ++nextLink;
            for (; nextLink < links.size() && links.at(nextLink).start < block.end; ++nextLink) {
                const MarkdownTextLink &link = links.at(nextLink);
                inside.append(QVariantMap{{QStringLiteral("text"), link.text},
                                          {QStringLiteral("anchor"), link.anchor},
                                          {QStringLiteral("start"), link.start},
                                          {QStringLiteral("end"), link.end}});
            }
            blocks.append(QVariantMap{{QStringLiteral("role"), int(roleOf(block.kind))},
                                      {QStringLiteral("level"), block.level},
                                      {QStringLiteral("text"), block.text},
                                      {QStringLiteral("start"), block.start},
                                      {QStringLiteral("end"), block.end},
                                      {QStringLiteral("links"), inside}});
        }
    }
    if (blocks == m_blocks)
        return;
    m_blocks = blocks;
    Q_EMIT outlineChanged();
}
