#include "home_grid.h"

#include <algorithm>
#include <cmath>

int HomeGrid::columnsFor(double gridWidth)
{
    if (!(gridWidth > 0))
        return 1;
    return std::max(1, int(std::ceil(gridWidth / maxCellWidth)));
}

double HomeGrid::cellWidthFor(double gridWidth)
{
    return std::max(0.0, gridWidth) / columnsFor(gridWidth);
}

double HomeGrid::cellHeightFor(double gridWidth)
{
    return cellWidthFor(gridWidth) * 3.0 / 4.0;
}

QSize HomeGrid::coverDecodeSize(double devicePixelRatio)
{
    const double width = maxCellWidth * std::max(1.0, devicePixelRatio);
    return {int(std::ceil(width)), int(std::ceil(width * 9 / 16))};
}

int HomeGrid::neighbourIndex(int index, int count, int columns, int key)
{
    columns = std::max(1, columns);
    int target = index;
    switch (key) {
    case Qt::Key_Left:
        target = index - 1;
        break;
    case Qt::Key_Right:
        target = index + 1;
        break;
    case Qt::Key_Up:
        target = index - columns;
        break;
    case Qt::Key_Down:
        // From the last full row, Down goes to the last card of a shorter row below.
        target =
            index / columns < (count - 1) / columns ? std::min(index + columns, count - 1) : index;
        break;
    default:
        return -1;
    }
    return target >= 0 && target < count ? target : index;
}
