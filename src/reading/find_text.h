#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class MarkdownRunScript;
class QTextDocument;

// The text a reader can find in a run of the document, made from its script without making
// the document: its blocks in document order, one line each ('\n' between blocks, which a
// search never crosses, as QTextDocument::find does not). A block's text is its text in the
// document made from the script, no-break spaces read as spaces, so the n-th match in the
// one is the n-th match in the other.
QString findableText(const MarkdownRunScript &script);

// Words found as they are (a picture's description): no-break spaces read as spaces.
QString findableWords(const QString &words);

// What the reader typed, as it is looked for: no-break spaces read as spaces, and a line
// break ends it (a match never spans two blocks).
QString findNeedle(const QString &typed);

// Where `needle` occurs in `text`, letter case aside, each match after the last one ends.
QList<qsizetype> findAll(QStringView text, QStringView needle);

// How many times `needle` occurs in `text`, as findAll() counts them.
qsizetype countAll(QStringView text, QStringView needle);

// The document positions where `needle` (a findNeedle()) starts in `document`, block by
// block in document order, as findAll() finds them in findableText().
QList<int> findInDocument(const QTextDocument &document, const QString &needle);

// The heading blocks of a run's script in document order, each its level (1 .. 6) and text.
struct FoundHeading {
    int level = 0;
    QString text;

    friend bool operator==(const FoundHeading &, const FoundHeading &) = default;
};
QList<FoundHeading> headingsOf(const MarkdownRunScript &script);
