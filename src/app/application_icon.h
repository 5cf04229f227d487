#pragma once

#include <QIcon>

// The application's icon at every size of the installed icon theme: the same PNG files,
// drawn by tools/assetgen and packed into the application (":/icons/<n>x<n>/apps/<id>.png"),
// so that the window shows the icon of the menu entry even when run from the build tree.
QIcon applicationIcon();
