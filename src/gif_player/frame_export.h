#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "gif_image.h"

// Copies a frame of a GIF, or a still picture, to the clipboard and saves it as PNG. The
// saved pixels are the decoded frame's own, not a rendering of the view.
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
    // Where the save dialog starts: the default file name in the user's pictures folder
    // (home when there is none).
    Q_INVOKABLE static QUrl defaultSaveUrl(const QString &assetPath, int frame);
    Q_INVOKABLE static QUrl defaultSaveFolder();
    // Frame `frame` (1-based) of `image`, or the picture at `url` (qrc: or file:) when
    // `image` is null; a null image when neither has it.
    Q_INVOKABLE static QImage pictureOf(GifImage *image, int frame, const QUrl &url);

    // Both return an empty text on success, else what went wrong.
    Q_INVOKABLE static QString copy(GifImage *image, int frame, const QUrl &url);
    Q_INVOKABLE static QString save(GifImage *image, int frame, const QUrl &url,
                                    const QUrl &destination);
    static QString savePng(const QImage &picture, const QString &path);
};
