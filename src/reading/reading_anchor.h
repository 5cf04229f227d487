#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

// The reading position of a document laid out as a column of pieces, of which only some are
// built: where the top of the view is, in terms that survive the pieces around it changing
// size (pieces built as the view moves, a reflow to another width). Offsets are in the
// column's coordinates (a list's contentY).
struct ReadingPosition {
    enum Kind {
        DocumentTop, // the view shows the top of the document
        DocumentEnd, // the view shows the end of the document
        Character,   // `character` of text piece `piece` is at the top, `offset` below its line
        PieceShare,  // the top is `offset` (a share of the piece's height) into piece `piece`
        PieceTop,    // piece `piece` starts `offset` px below the top (offset ≤ 0)
    };
    Kind kind = DocumentTop;
    int piece = -1;
    int character = -1;
    double offset = 0;

    friend bool operator==(const ReadingPosition &, const ReadingPosition &) = default;
};

// One built piece: its index, where it starts and how tall it is.
struct ReadingPiece {
    int index = 0;
    double top = 0;
    double height = 0;
    bool text = false;
};

// What a text piece tells of its layout: the character at a height inside it, and the top of
// the line that holds a character.
struct ReadingText {
    std::function<int(double y)> positionAt;
    std::function<double(int position)> lineTop;
};

// The document as the view sees it: the top of the view, its height, the extent of the
// column (its first and last offsets) and whether the first and the last piece are built,
// without which the extent is a guess.
struct ReadingView {
    double top = 0;
    double height = 0;
    double columnTop = 0;
    double columnEnd = 0;
    bool firstBuilt = false;
    bool lastBuilt = false;
};

class ReadingAnchor
{
public:
    using TextOf = std::function<std::optional<ReadingText>(int index)>;

    // The position at the top of `view`, from the built pieces in order. A picture or GIF
    // card at the top may still grow to its size (the list has just built it as the view
    // moved toward it), so there the anchor is the top of the piece after it, when built.
    // Empty when no built piece holds the top.
    static std::optional<ReadingPosition>
    capture(const ReadingView &view, const QList<ReadingPiece> &built, const TextOf &textOf);

    // Where the top of the view goes to show `position` again, held within the column; empty
    // when the piece it names is not built (the view must bring it in first).
    static std::optional<double> restore(const ReadingPosition &position, const ReadingView &view,
                                         const QList<ReadingPiece> &built, const TextOf &textOf);
};

// The same for a list view of pieces, reading the geometry of the pieces it has built and
// the layout of their text items (the first child of a text piece, a TextEdit).
class ReadingAnchorKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The list view whose reading position is kept.
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY listChanged)
    /// The position last captured.
    Q_PROPERTY(int piece READ piece NOTIFY positionChanged)

public:
    using QObject::QObject;

    QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);
    int piece() const { return m_position.piece; }
    const ReadingPosition &position() const { return m_position; }

    // Takes the position at the top of the view; false when no built piece holds it (the
    // position kept stays).
    Q_INVOKABLE bool capture();
    // Holds the view at the top (or the end) of the document from now on.
    Q_INVOKABLE void holdAtEnd(bool top);
    // The list's contentY that shows the position again; NaN when its piece is not built.
    Q_INVOKABLE double restoredY() const;
    // The piece to bring into view before restoredY() can tell: the first or last at an end,
    // the anchor's piece otherwise.
    Q_INVOKABLE int pieceToBuild() const;

Q_SIGNALS:
    void listChanged();
    void positionChanged();

private:
    ReadingView view() const;
    QList<ReadingPiece> built() const;
    ReadingAnchor::TextOf textOf() const;

    QQuickItem *m_list = nullptr;
    ReadingPosition m_position;
};
