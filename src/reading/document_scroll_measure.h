#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

// A document's length as its scrollbar measures it: each piece counts for a fixed length, the
// height it was expected to have before any of it was built, and the margins above and below
// for theirs. A list view of pieces built as they come near the view knows its own extent only
// as an average of what it has built, which changes every time it builds a piece; a thumb
// placed by that moves against the wheel. On this scale a place in the document keeps its
// length whatever is built, so the thumb moves with the view and only with it.
class PieceScale
{
public:
    PieceScale() = default;
    PieceScale(const QList<double> &heights, double topMargin, double bottomMargin);

    int count() const { return int(m_starts.size()) - 1; }
    double total() const { return m_starts.back() + m_bottomMargin; }
    // The length from the top to `fraction` (0 .. 1) of piece `index`; index -1 is the top
    // margin and `count()` the bottom one.
    double lengthAt(int index, double fraction) const;
    // The piece (or margin, as lengthAt() numbers them) at a length from the top, and how far
    // into it; lengths beyond the ends are held at them.
    std::pair<int, double> locate(double length) const;

private:
    double m_topMargin = 0;
    double m_bottomMargin = 0;
    std::vector<double> m_starts{0}; // where each piece starts, and the end of the last
};

// Where the thumb stands, from 0 to 1: of the document outside the view, the share above it.
// It is 0 exactly at the top and 1 exactly at the end, and it grows as the view moves down
// (the length above grows, the length below shrinks) whatever the view's own length is on
// the scale. With lengths that are the pieces' heights it is the offset over its maximum.
double thumbPosition(double above, double below);

// The thumb of a list view of the pieces of a document, measured on a PieceScale of the
// pieces' expected heights: the top and the bottom of the view are found in the pieces they
// cross, which are built, at their real share of those pieces.
class DocumentScrollMeasure : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    /// The list view of the pieces, with a row per entry of `heights`.
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY listChanged)
    /// Every piece's expected height, in order, for as long as the layout stays (a reflow
    /// gives new ones).
    Q_PROPERTY(QList<double> heights READ heights WRITE setHeights NOTIFY heightsChanged)
    /// Where the thumb stands, 0 at the top of the document to 1 at its end.
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    /// The share of the document the view shows, for the thumb's length.
    Q_PROPERTY(double share READ share NOTIFY positionChanged)

public:
    using QObject::QObject;

    QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);
    const QList<double> &heights() const { return m_heights; }
    void setHeights(const QList<double> &heights);
    double position() const { return m_position; }
    double share() const { return m_share; }

    // Scrolls the list to where the thumb stands at `position`, as a drag of the thumb does:
    // the pieces there are built by index, never those between.
    Q_INVOKABLE void moveTo(double position);

Q_SIGNALS:
    void listChanged();
    void heightsChanged();
    void positionChanged();

private Q_SLOTS:
    void rescale();
    void update();

private:
    // The length on the scale at `y` of the list's content; empty where no built piece tells.
    std::optional<double> lengthAtY(double y) const;
    // The lengths above and below the view.
    std::optional<std::pair<double, double>> outside() const;
    // Puts the top of the view at a length on the scale.
    void showAt(double length);

    QPointer<QQuickItem> m_list;
    QList<double> m_heights;
    PieceScale m_scale;
    double m_position = 0;
    double m_share = 1;
};
