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

void FrameEntry::type(const QString &digit)
{
    if (digit.size() != 1 || !digit.at(0).isDigit() || digit.at(0).unicode() > '9')
        return;
    const QString text = m_typing ? m_text : QString();
    if (text.size() >= kMaxDigits)
        return;
    setText(true, text + digit);
}

void FrameEntry::erase()
{
    if (!m_typing)
        return;
    const QString text = m_text.chopped(1);
    setText(!text.isEmpty(), text);
}

bool FrameEntry::commit(int total)
{
    const QString text = m_text;
    setText(false, {});
    return read(text, total);
}

void FrameEntry::cancel()
{
    setText(false, {});
}

void FrameEntry::clear()
{
    setText(false, {});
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

void FrameEntry::setText(bool typing, const QString &text)
{
    if (m_typing == typing && m_text == text)
        return;
    m_typing = typing;
    m_text = text;
    Q_EMIT textChanged();
}
