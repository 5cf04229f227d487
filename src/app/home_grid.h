#pragma once

#include <QObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Geometry of the home page's grid of cards: ⌈W ÷ 250⌉ columns (at least one), cells as
// wide as W ÷ columns and three quarters as high, no gaps, so no cell is wider than 250.
class HomeGrid : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double maxCellWidth = 250.0;

    using QObject::QObject;

    Q_INVOKABLE static int columnsFor(double gridWidth);
    Q_INVOKABLE static double cellWidthFor(double gridWidth);
    Q_INVOKABLE static double cellHeightFor(double gridWidth);
    // The size in device pixels a card's 16 : 9 cover is decoded at: the widest a card is
    // ever shown, so that no width of the window decodes the covers again.
    Q_INVOKABLE static QSize coverDecodeSize(double devicePixelRatio);
    // The card an arrow key (Qt::Key_Left, _Right, _Up, _Down) moves to from `index` in a
    // grid of `count` cards in `columns` columns; `index` itself at an edge, where there is
    // nothing to move to, and -1 for any other key.
    Q_INVOKABLE static int neighbourIndex(int index, int count, int columns, int key);
};
