#include "still_study_state.h"

#include "frame_export.h"

void StillStudyState::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
}

QImage StillStudyState::pictureNow()
{
    return FrameExport::pictureOf(nullptr, 0, m_source);
}

QString StillStudyState::defaultFileName() const
{
    return FrameExport::defaultFileName(assetPath(), 0);
}
