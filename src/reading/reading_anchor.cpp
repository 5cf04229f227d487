#include "reading_anchor.h"

#include <QQuickItem>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

const ReadingPiece *pieceAt(const QList<ReadingPiece> &built, int index)
{
    const auto found = std::find_if(built.begin(), built.end(), [index](const ReadingPiece &piece) {
        return piece.index == index;
    });
    return found == built.end() ? nullptr : &*found;
}

} // namespace

std::optional<ReadingPosition> ReadingAnchor::capture(const ReadingView &view,
                                                      const QList<ReadingPiece> &built,
                                                      const TextOf &textOf)
{
    if (view.firstBuilt && view.top <= view.columnTop)
        return ReadingPosition{ReadingPosition::DocumentTop};
    if (view.lastBuilt && view.top >= view.columnEnd - view.height - 0.5)
        return ReadingPosition{ReadingPosition::DocumentEnd};
    const ReadingPiece *top = nullptr;
    for (const ReadingPiece &piece : built) {
        if (piece.top <= view.top && view.top < piece.top + piece.height) {
            top = &piece;
            break;
        }
    }
    if (!top) {
        // In the margin above the first piece, or in a gap: the first piece below.
        for (const ReadingPiece &piece : built) {
            if (piece.top > view.top && (!top || piece.top < top->top))
                top = &piece;
        }
        if (!top)
            return std::nullopt;
        return ReadingPosition{ReadingPosition::PieceTop, top->index, -1, view.top - top->top};
    }
    const double inside = view.top - top->top;
    if (top->text) {
        if (const std::optional<ReadingText> text = textOf(top->index)) {
            const int character = text->positionAt(inside);
            return ReadingPosition{ReadingPosition::Character, top->index, character,
                                   inside - text->lineTop(character)};
        }
    }
    if (!top->text) {
        if (const ReadingPiece *next = pieceAt(built, top->index + 1))
            return ReadingPosition{ReadingPosition::PieceTop, next->index, -1,
                                   view.top - next->top};
    }
    return ReadingPosition{ReadingPosition::PieceShare, top->index, -1,
                           top->height > 0 ? inside / top->height : 0};
}

std::optional<double> ReadingAnchor::restore(const ReadingPosition &position,
                                             const ReadingView &view,
                                             const QList<ReadingPiece> &built, const TextOf &textOf)
{
    const double lowest = view.columnTop;
    const double highest = std::max(lowest, view.columnEnd - view.height);
    double y = 0;
    switch (position.kind) {
    case ReadingPosition::DocumentTop:
        if (!view.firstBuilt)
            return std::nullopt;
        return lowest;
    case ReadingPosition::DocumentEnd:
        if (!view.lastBuilt)
            return std::nullopt;
        return highest;
    case ReadingPosition::Character: {
        const ReadingPiece *piece = pieceAt(built, position.piece);
        const std::optional<ReadingText> text = piece ? textOf(piece->index) : std::nullopt;
        if (!piece)
            return std::nullopt;
        // A piece that is no longer text keeps its top.
        y = piece->top + (text ? text->lineTop(position.character) + position.offset : 0);
        break;
    }
    case ReadingPosition::PieceShare: {
        const ReadingPiece *piece = pieceAt(built, position.piece);
        if (!piece)
            return std::nullopt;
        y = piece->top + position.offset * piece->height;
        break;
    }
    case ReadingPosition::PieceTop: {
        const ReadingPiece *piece = pieceAt(built, position.piece);
        if (!piece)
            return std::nullopt;
        y = piece->top + position.offset;
        break;
    }
    }
    return std::clamp(y, lowest, highest);
}

void ReadingAnchorKeeper::setList(QQuickItem *list)
{
    if (m_list == list)
        return;
    m_list = list;
    Q_EMIT listChanged();
}

namespace
{

QQuickItem *itemAt(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    if (list && index >= 0)
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, index));
    return item;
}

int indexAt(QQuickItem *list, double y)
{
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 1),
                              Q_ARG(qreal, y));
    return index;
}

// The text item of a text piece; null for other pieces.
QQuickItem *textItemOf(QQuickItem *piece)
{
    const QList<QQuickItem *> children = piece ? piece->childItems() : QList<QQuickItem *>();
    return !children.isEmpty() && children.constFirst()->inherits("QQuickTextEdit")
               ? children.constFirst()
               : nullptr;
}

} // namespace

ReadingView ReadingAnchorKeeper::view() const
{
    ReadingView view;
    if (!m_list)
        return view;
    const double origin = m_list->property("originY").toDouble();
    const double topMargin = m_list->property("topMargin").toDouble();
    view.top = m_list->property("contentY").toDouble();
    view.height = m_list->height();
    view.columnTop = origin - topMargin;
    view.columnEnd = origin + m_list->property("contentHeight").toDouble() +
                     m_list->property("bottomMargin").toDouble();
    const int count = m_list->property("count").toInt();
    view.firstBuilt = count > 0 && itemAt(m_list, 0);
    view.lastBuilt = count > 0 && itemAt(m_list, count - 1);
    return view;
}

QList<ReadingPiece> ReadingAnchorKeeper::built() const
{
    QList<ReadingPiece> pieces;
    if (!m_list)
        return pieces;
    const double top = m_list->property("contentY").toDouble();
    int first = indexAt(m_list, top);
    if (first < 0)
        first = indexAt(m_list, top + m_list->property("topMargin").toDouble());
    QList<int> wanted{first - 1, first, first + 1, m_position.piece, m_position.piece + 1};
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (int index : std::as_const(wanted)) {
        if (QQuickItem *item = itemAt(m_list, index))
            pieces.append({index, item->y(), item->height(), textItemOf(item) != nullptr});
    }
    return pieces;
}

ReadingAnchor::TextOf ReadingAnchorKeeper::textOf() const
{
    return [list = m_list](int index) -> std::optional<ReadingText> {
        QQuickItem *text = textItemOf(itemAt(list, index));
        if (!text)
            return std::nullopt;
        return ReadingText{
            [text](double y) {
                int position = 0;
                QMetaObject::invokeMethod(text, "positionAt", Q_RETURN_ARG(int, position),
                                          Q_ARG(qreal, 0), Q_ARG(qreal, y - text->y()));
                return position;
            },
            [text](int position) {
                QRectF rect;
                QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, rect),
                                          Q_ARG(int, position));
                return rect.y() + text->y();
            }};
    };
}

bool ReadingAnchorKeeper::capture()
{
    const std::optional<ReadingPosition> taken = ReadingAnchor::capture(view(), built(), textOf());
    if (!taken)
        return false;
    if (*taken != m_position) {
        m_position = *taken;
        Q_EMIT positionChanged();
    }
    return true;
}

void ReadingAnchorKeeper::holdAtEnd(bool top)
{
    const ReadingPosition end{top ? ReadingPosition::DocumentTop : ReadingPosition::DocumentEnd};
    if (end == m_position)
        return;
    m_position = end;
    Q_EMIT positionChanged();
}

double ReadingAnchorKeeper::restoredY() const
{
    return ReadingAnchor::restore(m_position, view(), built(), textOf())
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

int ReadingAnchorKeeper::pieceToBuild() const
{
    if (!m_list)
        return -1;
    switch (m_position.kind) {
    case ReadingPosition::DocumentTop:
        return 0;
    case ReadingPosition::DocumentEnd:
        return m_list->property("count").toInt() - 1;
    default:
        return m_position.piece;
    }
}
