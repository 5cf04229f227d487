#pragma once

#include <QImage>
#include <QString>

#include <vector>

// Writes an ICO file whose entries are PNG images (allowed since Windows Vista): a 6-byte
// header, one 16-byte directory entry per image, then the PNG data in the same order.
bool writeIco(const QString &path, const std::vector<QImage> &images, QString *error);
