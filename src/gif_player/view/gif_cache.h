#pragma once

#include <QHash>
#include <QString>

#include "gif_frame_store.h"
#include "process_instance.h"

// Decoded frames of every GIF asset shown during the run, keyed by asset path exactly as
// requested. Entries are put-if-absent and never replaced or evicted: a GIF is decoded
// once and its frames stay shared by every view that shows it. The process-wide cache is
// instance(). Used on the UI thread only.
class GifCache : public ProcessInstance<GifCache>
{
public:
    // The stored frames, or null.
    GifFrames find(const QString &key) const { return m_caches.value(key); }

    // Stores `frames` unless the key is already present; returns what is stored now.
    GifFrames putIfAbsent(const QString &key, const GifFrames &frames);

    bool contains(const QString &key) const { return m_caches.contains(key); }
    qsizetype size() const { return m_caches.size(); }

private:
    QHash<QString, GifFrames> m_caches;
};
