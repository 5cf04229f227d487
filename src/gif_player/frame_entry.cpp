#include "frame_entry.h"

bool FrameEntry::read(const QString &text, int total)
{
    bool isNumber = false;
    const QString trimmed = text.trimmed();
    const qlonglong frame = trimmed.toLongLong(&isNumber);
    if (!isNumber || trimmed.startsWith(QLatin1Char('+'))) {
        setResult(0, QStringLiteral("请输入帧号 1–%1").arg(total));
        return false;
    }
    if (frame < 1 || frame > total) {
        setResult(0, QStringLiteral("没有第 %1 帧（1–%2）").arg(frame).arg(total));
        return false;
    }
    setResult(int(frame), {});
    return true;
}

void FrameEntry::clear()
{
    setResult(0, {});
}

void FrameEntry::setResult(int frame, const QString &message)
{
    if (m_frame == frame && m_message == message)
        return;
    m_frame = frame;
    m_message = message;
    Q_EMIT resultChanged();
}
