#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "gif_player.h"

// What a copied or saved picture is: a frame of a GIF, or a still picture, as its decoded
// pixels (not a rendering of the view), and the name a saved copy gets.
class FrameExport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "name-frame-7.png" for frame 7 (1-based) of ".../name.gif"; "name.png" for a still
    // (frame 0).
    Q_INVOKABLE static QString defaultFileName(const QString &assetPath, int frame);
    // Frame `frame` (1-based) of `player`'s GIF, or the picture at `url` (qrc: or file:)
    // when `player` is null; a null image when neither has it.
    Q_INVOKABLE static QImage pictureOf(GifPlayer *player, int frame, const QUrl &url);
};
