#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <vector>

struct MarkdownPiece;
class QQuickTextDocument;

// A heading of a lesson: where it is (its piece, and which heading of the piece it is) and
// what it says.
struct OutlineHeading {
    int piece = 0;
    int ordinal = 0;
    int level = 1;
    QString text;

    friend bool operator==(const OutlineHeading &, const OutlineHeading &) = default;
};

// The headings of a rendering's text pieces, in document order.
QList<OutlineHeading> outlineOf(const std::vector<MarkdownPiece> &pieces);

// The lesson's outline: its headings as a list, and which of them the reader is under.
class LessonOutline : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A lesson's outline comes from its document's state")

    /// How many headings the lesson has.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, LevelRole, PieceRole, OrdinalRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_headings.size()); }

    // A model reset only when the headings differ.
    void setHeadings(const QList<OutlineHeading> &headings);
    const QList<OutlineHeading> &headings() const { return m_headings; }

    // The heading the reader is under when the top of the view is in piece `piece`, below
    // `headingsAbove` of its headings: the last heading before that place, -1 for none.
    Q_INVOKABLE int headingAt(int piece, int headingsAbove) const;
    // The piece and the ordinal of heading `row`, for the view to go there.
    Q_INVOKABLE int pieceOf(int row) const;
    Q_INVOKABLE int ordinalOf(int row) const;

    // How many heading blocks of a text item's document start at or above `y` (in the
    // document's coordinates).
    Q_INVOKABLE static int headingsAbove(QQuickTextDocument *document, qreal y);
    // Where heading `ordinal` of a text item's document starts, in its coordinates; -1 when
    // it has no such heading.
    Q_INVOKABLE static qreal headingY(QQuickTextDocument *document, int ordinal);

Q_SIGNALS:
    void countChanged();

private:
    QList<OutlineHeading> m_headings;
};
