#include "gif_cache.h"

GifFrames GifCache::putIfAbsent(const QString &key, const GifFrames &frames)
{
    auto it = m_caches.constFind(key);
    if (it != m_caches.constEnd())
        return *it;
    m_caches.insert(key, frames);
    return frames;
}
