#include "link_text.h"

#include "cmark_document.h"

#include <limits>

namespace
{

bool isTextLike(cmark_node_type type)
{
    return type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE || type == CMARK_NODE_HTML_INLINE;
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<QString> extractTextFromElement(cmark_node *node)
{
    if (!node)
        return std::nullopt;
    const cmark_node_type type = cmark_node_get_type(node);
    if (!cmark_node_first_child(node)) {
        if (isTextLike(type))
            return QString::fromUtf8(cmark_node_get_literal(node));
        if (type == CMARK_NODE_SOFTBREAK)
            return QStringLiteral(" ");
        if (type == CMARK_NODE_IMAGE)
            return QString(); // a picture always has an alt text, possibly empty
        if (type == CMARK_NODE_LINK)
            return std::nullopt; // carries an address but no alt text
        return QString();
    }

    // A picture's alt text is the flattened text of its children, so flattening every leaf
    // under the node in document order gives the joined text of all children.
    QString text;
    for (const CmarkStep &step : CmarkWalk(node)) {
        if (!step.entering())
            continue;
        const cmark_node_type currentType = cmark_node_get_type(step.node);
        if (isTextLike(currentType))
            text += QString::fromUtf8(cmark_node_get_literal(step.node));
        else if (currentType == CMARK_NODE_SOFTBREAK)
            text += QLatin1Char(' ');
    }
    return text;
}

std::optional<qint64> parseWholeNumber(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;

    // Accumulated as a negative value so that the most negative 64-bit number fits.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (QChar c : text) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        if (value < (lowest + digit) / base)
            return std::nullopt;
        value = value * base - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<qint64> relatedTutorialNumber(const QString &href)
{
    static const QLatin1String prefix("related:");
    if (!href.startsWith(prefix))
        return std::nullopt;
    QStringView piece = QStringView(href).mid(prefix.size());
    if (const qsizetype colon = piece.indexOf(u':'); colon >= 0)
        piece = piece.left(colon);
    return parseWholeNumber(piece);
}
