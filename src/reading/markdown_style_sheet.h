#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// One text style of the document: size in logical pixels, line height as a multiple of the
// font size (0 keeps the font's natural line height), weight as QFont::Weight.
struct MarkdownTextStyle {
    QString fontFamily;
    qreal fontSize = 18;
    int weight = QFont::Normal;
    qreal lineHeight = 0;
    QColor color;

    friend bool operator==(const MarkdownTextStyle &, const MarkdownTextStyle &) = default;
};

// The typography of a tutorial document. Values that the reader's typography fixes are set
// by createMarkdownStyleSheet(); everything else derives from the theme.
struct MarkdownStyleSheet {
    MarkdownTextStyle headings[6];
    MarkdownTextStyle paragraph;
    MarkdownTextStyle link;
    MarkdownTextStyle code;
    MarkdownTextStyle blockquote;
    MarkdownTextStyle checkbox;
    MarkdownTextStyle listBullet;
    qreal listIndent = 24;

    QColor codeBackground;
    QColor blockquoteBackground;
    QColor tableBorder;
    qreal blockSpacing = 8;
    qreal blockPadding = 8;
    qreal tableCellPadding = 8;
    // The face of the punctuation that Chinese shares with Latin text, where it stands in
    // Chinese text: full-width quotation marks, dashes and ellipses.
    QString cjkFontFamily = QStringLiteral("Noto Sans CJK SC");
    // Rich text takes point sizes, and the text engine turns them back into pixels at the
    // screen's logical resolution: sizes are converted to points at that same resolution.
    qreal logicalDpi = 96;

    friend bool operator==(const MarkdownStyleSheet &, const MarkdownStyleSheet &) = default;
};

// The theme a style sheet is derived from: the theme's font and its text and link colours.
struct MarkdownTheme {
    QFont font;
    QColor textColor = QColor(0, 0, 0, 0xDD);
    // Material Blue 800, the theme's brand colour (Theme.brand): 5.5 : 1 on the page.
    QColor linkColor = QColor(0xFF1565C0);
    bool dark = false;
    // The reader's text zoom: every size and spacing of the typography times this.
    qreal textScale = 1.0;

    friend bool operator==(const MarkdownTheme &, const MarkdownTheme &) = default;
};

// The theme's defaults for every entry.
MarkdownStyleSheet defaultMarkdownStyleSheet(const MarkdownTheme &theme);

// The reader's typography: the theme's defaults with the sizes, weights and line heights of
// headings, paragraphs, links, code, block quotes, check boxes, bullets and the list indent
// replaced, all of it scaled by the theme's text zoom.
MarkdownStyleSheet createMarkdownStyleSheet(const MarkdownTheme &theme);

// The widest a column of body text is set: lines of about forty characters of Chinese, the
// length read without losing one's place, whatever the window's width.
qreal textMeasureOf(const MarkdownStyleSheet &sheet);
