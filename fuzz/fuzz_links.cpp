// Fuzzes the reading of link addresses and link texts against a reference written here
// from the grammar, not from the parser:
//   number  := blank* sign? ( "0" ("x"|"X") hexdigit+ | digit+ ) blank*, within 64 bits
//   related := "related:" piece (":" anything)?   where piece is a number
// and a link's text is the text of its leaves in document order (a soft break as a blank),
// with a picture's alt text and no text for an empty link.
#include "cmark_document.h"
#include "link_text.h"
#include "markdown_links.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

std::optional<qint64> referenceNumber(QStringView text)
{
    // Blanks are the ones Unicode names as such; inside them only ASCII can be a number.
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    std::string ascii;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i].unicode() > 0x7f)
            return std::nullopt;
        ascii += char(text[i].unicode());
    }
    // The grammar read by hand, one character at a time: a regular expression's matcher
    // recurses once per digit and runs out of stack on a few thousand of them.
    size_t at = 0;
    const bool negative = at < ascii.size() && ascii[at] == '-';
    if (at < ascii.size() && (ascii[at] == '+' || ascii[at] == '-'))
        ++at;
    const bool hex =
        ascii.size() - at > 2 && ascii[at] == '0' && (ascii[at + 1] == 'x' || ascii[at + 1] == 'X');
    if (hex)
        at += 2;
    const std::string digits = ascii.substr(at);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        const bool decimal = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!decimal && !(hex && hexLetter))
            return std::nullopt;
    }
    const unsigned base = hex ? 16 : 10;
    // The magnitude, stopped as soon as it passes 2^63 (no 64-bit number is that large).
    constexpr unsigned __int128 limit = (unsigned __int128)1 << 63;
    unsigned __int128 magnitude = 0;
    for (char c : digits) {
        const unsigned digit = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    if (magnitude == limit)
        return negative ? std::optional<qint64>(INT64_MIN) : std::nullopt;
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

std::optional<qint64> referenceRelated(const QString &href)
{
    if (!href.startsWith(QLatin1String("related:")))
        return std::nullopt;
    return referenceNumber(href.section(QLatin1Char(':'), 1, 1));
}

// A link's or picture's text, flattened recursively (the parser walks without recursion).
void appendLeaves(cmark_node *node, QString &text)
{
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (cmark_node_get_type(child)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            text += QString::fromUtf8(cmark_node_get_literal(child));
            break;
        case CMARK_NODE_SOFTBREAK:
            text += QLatin1Char(' ');
            break;
        default:
            appendLeaves(child, text);
        }
    }
}

void checkLinkTexts(const QByteArray &utf8)
{
    const CmarkDocument document(utf8);
    for (const CmarkStep &step : CmarkWalk(document.root())) {
        const cmark_node_type type = cmark_node_get_type(step.node);
        if (!step.entering() || (type != CMARK_NODE_LINK && type != CMARK_NODE_IMAGE))
            continue;
        const std::optional<QString> text = extractTextFromElement(step.node);
        if (!cmark_node_first_child(step.node)) {
            require(type == CMARK_NODE_LINK ? !text : text && text->isEmpty());
            continue;
        }
        require(text.has_value());
        if (utf8.size() <= 4096) { // the reference recurses: no deeper than the input is long
            QString expected;
            appendLeaves(step.node, expected);
            require(*text == expected);
        }
        const char *url = cmark_node_get_url(step.node);
        const QString href = QString::fromUtf8(url ? url : "");
        require(relatedTutorialNumber(href) == referenceRelated(href));
    }
    const qsizetype links = countMarkdownLinks(cmark_node_first_child(document.root()), nullptr);
    require(links >= 0);
    require(markdownLinkIndex(markdownLinkAnchor(links)) == links);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray utf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(utf8);
    require(parseWholeNumber(text) == referenceNumber(text));
    require(relatedTutorialNumber(text) == referenceRelated(text));
    const QString related = QLatin1String("related:") + text;
    require(relatedTutorialNumber(related) == referenceRelated(related));
    checkLinkTexts(utf8);
    return 0;
}
