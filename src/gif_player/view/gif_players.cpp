#include "gif_players.h"

#include "gif_frame_source.h"
#include "gif_player.h"

GifPlayer *GifPlayers::ownedBy(QObject *owner, const QString &assetPath)
{
    if (!owner)
        return nullptr;
    GifPlayer *held = owner->findChild<GifPlayer *>(QString(), Qt::FindDirectChildrenOnly);
    if (held && held->assetPath() == assetPath)
        return held;
    delete held;
    return GifFrameSource::makePlayer(assetPath, owner);
}
