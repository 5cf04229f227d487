#pragma once

#include <QQuickImageProvider>

// Serves "image://asset/<asset path>" from the application's asset bundle. For pictures holding
// several sizes (an ICO file) it picks the largest, so the About dialog's icon stays sharp.
class AssetImageProvider : public QQuickImageProvider
{
public:
    AssetImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
