#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class GifPlayer;

// Players for views that have no document to own one: a card shown on its own keeps a
// player of its own for as long as it lives.
class GifPlayers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The player `owner` holds for `assetPath`, made (and fetching) on first asking; a
    // player it held for another asset goes.
    Q_INVOKABLE static GifPlayer *ownedBy(QObject *owner, const QString &assetPath);
};
