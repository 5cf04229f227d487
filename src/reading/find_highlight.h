#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

class FindHighlighter;

// The matches of a find in one text item, drawn over its text without changing the
// document: every match in one colour, the current one in another. The item keeps them as
// it is filled or laid out anew.
class FindHighlight : public QObject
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

public:
    explicit FindHighlight(QObject *parent = nullptr);
    ~FindHighlight() override;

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

    // The document position where match `occurrence` starts, -1 when there is none.
    Q_INVOKABLE int matchPosition(int occurrence) const;
    // The length of a match.
    Q_INVOKABLE int matchLength() const { return int(m_needle.size()); }

Q_SIGNALS:
    void documentChanged();
    void needleChanged();
    void currentChanged();
    void colorsChanged();

private:
    void rehighlight();
    void scheduleRehighlight();

    QPointer<QQuickTextDocument> m_document;
    QPointer<FindHighlighter> m_highlighter;
    QMetaObject::Connection m_contents;
    bool m_rehighlightPending = false;
    QString m_needle;
    int m_current = -1;
    QColor m_matchColor{0xff, 0xeb, 0x3b, 0x90};
    QColor m_currentColor{0xff, 0x98, 0x00};
};
