#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// What one run of the document's rich text is to a screen reader: its blocks in order, each
// a heading (with its level), a paragraph, a list item or a table cell, and its links. The
// view lays one accessible element over each, so that a reader hears the lesson as text and
// can move through it by heading, paragraph and link. Runs are filled with the formats the
// renderer marks (markdown_formats.h), so what a block is comes from the document itself.
struct MarkdownTextBlock {
    enum Kind { Paragraph, Heading, ListItem, Cell };
    Kind kind = Paragraph;
    int level = 0; // Heading: 1 .. 6
    QString text;
    int start = 0; // document positions
    int end = 0;

    friend bool operator==(const MarkdownTextBlock &, const MarkdownTextBlock &) = default;
};

struct MarkdownTextLink {
    QString text;
    QString anchor; // as the link's text carries it
    int start = 0;
    int end = 0;

    friend bool operator==(const MarkdownTextLink &, const MarkdownTextLink &) = default;
};

// The non-empty blocks of `document` and its links, in document order.
QList<MarkdownTextBlock> markdownTextBlocks(const QTextDocument &document);
QList<MarkdownTextLink> markdownTextLinks(const QTextDocument &document);

// The blocks and links of a text item's document, kept up to date as it is filled. Entries
// are maps for QML: blocks have "role" (a QAccessible::Role), "level", "text", "start", "end"
// and "links", the links that start in the block, each with "text", "anchor", "start" and
// "end".
class MarkdownTextOutline : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The text item's document.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    /// The document's blocks, each with its accessible role.
    Q_PROPERTY(QVariantList blocks READ blocks NOTIFY outlineChanged)

public:
    explicit MarkdownTextOutline(QObject *parent = nullptr);

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QVariantList blocks() const { return m_blocks; }

Q_SIGNALS:
    void documentChanged();
    void outlineChanged();

private:
    void scheduleUpdate();
    void update();

    QPointer<QQuickTextDocument> m_document;
    QMetaObject::Connection m_contents;
    QVariantList m_blocks;
    bool m_updatePending = false;
};
