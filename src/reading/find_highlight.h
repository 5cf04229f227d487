#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The matches of a find in one text item, drawn behind its text as marks: every match in one
// colour, the current one in another. The document is left as it is: a change of its formats
// would lay out and shape the whole item anew on every key typed, and an item holds up to
// sixteen thousand characters. Only the matches near the part of the item in view are
// measured and drawn; the marks follow as the item is scrolled, filled or laid out anew.
// The item lies over the text item, in its coordinates.
class FindHighlight : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    /// The text item's document.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    /// What is highlighted; "" for nothing.
    Q_PROPERTY(QString needle READ needle WRITE setNeedle NOTIFY needleChanged)
    /// Which of this item's matches is the current one, -1 for none.
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)
    /// The colour behind every match.
    Q_PROPERTY(QColor matchColor READ matchColor WRITE setMatchColor NOTIFY colorsChanged)
    /// The colour behind the current match.
    Q_PROPERTY(QColor currentColor READ currentColor WRITE setCurrentColor NOTIFY colorsChanged)
    /// The top of the part of the item in view, in the item's coordinates.
    Q_PROPERTY(qreal shownTop READ shownTop WRITE setShownTop NOTIFY shownChanged)
    /// How tall the part in view is.
    Q_PROPERTY(qreal shownHeight READ shownHeight WRITE setShownHeight NOTIFY shownChanged)

public:
    // A match's mark: one rectangle on each line the match runs over.
    struct Mark {
        QRectF area;
        bool current = false;
    };

    explicit FindHighlight(QQuickItem *parent = nullptr);

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    QString needle() const { return m_needle; }
    void setNeedle(const QString &needle);
    int current() const { return m_current; }
    void setCurrent(int current);
    QColor matchColor() const { return m_matchColor; }
    void setMatchColor(const QColor &color);
    QColor currentColor() const { return m_currentColor; }
    void setCurrentColor(const QColor &color);
    qreal shownTop() const { return m_shownTop; }
    void setShownTop(qreal top);
    qreal shownHeight() const { return m_shownHeight; }
    void setShownHeight(qreal height);

    // The marks drawn now.
    const QList<Mark> &marks() const { return m_marks; }

    // The document position where match `occurrence` starts, -1 when there is none.
    Q_INVOKABLE int matchPosition(int occurrence) const;
    // The length of a match.
    Q_INVOKABLE int matchLength() const { return int(m_needle.size()); }

Q_SIGNALS:
    void documentChanged();
    void needleChanged();
    void currentChanged();
    void colorsChanged();
    void shownChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &now, const QRectF &before) override;

private:
    void scheduleMarks();
    void markAll();
    void markMatch(const QTextBlock &block, const QRectF &box, int at, bool current);
    bool shownIsMarked() const;

    QPointer<QQuickTextDocument> m_document;
    QList<QMetaObject::Connection> m_contents;
    QString m_needle;
    int m_current = -1;
    QColor m_matchColor{0xff, 0xeb, 0x3b, 0x90};
    QColor m_currentColor{0xff, 0x98, 0x00};
    qreal m_shownTop = 0;
    qreal m_shownHeight = 0;
    // The stretch of the item the marks were measured over.
    qreal m_markedTop = 0;
    qreal m_markedBottom = -1;
    bool m_marksPending = false;
    QList<Mark> m_marks;
};
