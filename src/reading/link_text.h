#pragma once

#include <QString>
#include <optional>

struct cmark_node;

// The plain text of a document node, as a link shows it: text is kept, every element is
// flattened to the text of its children (emphasis and code to their letters), a picture
// gives its alt text. An element without children gives "" when it carries no attributes
// (a line break), its alt text when it has one (a picture) and no text otherwise, so a link
// with no content has no text.
std::optional<QString> extractTextFromElement(cmark_node *node);

// Reads `text` as a whole number: blanks around it are ignored, an optional "+" or "-" may
// lead, then decimal digits or "0x"/"0X" and hexadecimal digits. Anything else, and any
// number outside 64 bits, gives none.
std::optional<qint64> parseWholeNumber(QStringView text);

// The tutorial number of an address "related:N" (the piece between the first and second
// ":"), or none when the address is not a related address or its piece is no number.
std::optional<qint64> relatedTutorialNumber(const QString &href);
