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
