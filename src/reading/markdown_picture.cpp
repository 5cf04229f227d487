#include "markdown_picture.h"

#include <QUrl>

namespace
{

// Length of a URI scheme with its ":" at the start of `text`, or 0.
qsizetype schemeLength(QStringView text)
{
    if (text.isEmpty() || !(text.front().isLetter() && text.front().unicode() < 0x80))
        return 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u':')
            return i + 1;
        const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!schemeChar)
            return 0;
    }
    return 0;
}

} // namespace

QString markdownPicturePath(const QString &source)
{
    QStringView rest(source);
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0)
        rest = rest.left(hash);
    if (const qsizetype query = rest.indexOf(u'?'); query >= 0)
        rest = rest.left(query);
    rest = rest.mid(schemeLength(rest));
    if (rest.startsWith(u"//")) {
        const qsizetype pathStart = rest.indexOf(u'/', 2);
        rest = pathStart < 0 ? QStringView() : rest.mid(pathStart);
    }
    if (rest.startsWith(u'/'))
        rest = rest.mid(1);
    return QUrl::fromPercentEncoding(rest.toUtf8());
}

bool isGifPicturePath(const QString &path)
{
    return path.endsWith(QLatin1String("gif"), Qt::CaseInsensitive);
}
