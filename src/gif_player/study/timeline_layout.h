#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Where the study view's timeline is scrolled and where its range band lies. The strip
// follows the frame on screen: when the frame's cell leaves the view (or comes within a
// cell of its edge), the strip scrolls to put it a third of the way in, so that stepping
// on shows what comes next and the strip does not creep a cell at every step. A band out
// of view is shown as a mark at the edge it lies beyond.
class TimelineLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Side { Before = -1, InView = 0, After = 1 };
    Q_ENUM(Side)

    // The widest and narrowest cell, in thumbnail heights: a GIF of 65 535 x 1 pixels still
    // gets cells the eye can count, and its thumbnails stay small.
    static constexpr double kMinAspect = 0.5;
    static constexpr double kMaxAspect = 2.5;

    using QObject::QObject;

    // A cell's width over its height for a GIF of this aspect ratio, within the limits.
    Q_INVOKABLE static double cellAspect(double gifAspect);
    // The scroll position that shows frame `frame` (1-based) of `count` in a strip scrolled
    // to `scroll` that shows `viewWidth` of cells `cellWidth` wide.
    Q_INVOKABLE static double followScroll(double scroll, double viewWidth, double cellWidth,
                                           int frame, int count);
    // Where the range `first` .. `last` (1-based) lies for that scroll position.
    Q_INVOKABLE static Side bandSide(double scroll, double viewWidth, double cellWidth, int first,
                                     int last);
};
