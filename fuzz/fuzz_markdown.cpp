// Fuzzes the Markdown view's build with layout: the document is built as the view builds it
// (parsed, rendered into pieces, measured against the window), then every text piece is made
// into a document and laid out at a fixed width, as the view's text items do when shown.
// The rendering records one link for each that the link count finds, and a row per piece.
#include "app_fonts.h"
#include "cmark_document.h"
#include "markdown_build.h"
#include "markdown_links.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

constexpr qreal windowWidth = 1280;
constexpr qreal columnWidth = 760;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Pictures are looked up in a bundle that does not exist: none is found, none is read.
const QString noBundle = QStringLiteral("/nonexistent-bundle");
MarkdownStyleSheet styleSheet;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: libFuzzer leaves by exit(), after which Qt's own
    // globals are gone and the application could not be destroyed cleanly.
    new QGuiApplication(*argc, *argv);
    useApplicationFonts();
    MarkdownTheme theme;
    theme.font = QGuiApplication::font();
    styleSheet = createMarkdownStyleSheet(theme);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString markdown =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const MarkdownBuildContext context{windowWidth, noBundle};
    MarkdownBuild build = buildMarkdown(markdown, styleSheet, context);

    require(build.pieces.size() == qsizetype(build.rendering.pieces.size()));
    require(build.naturalWidth >= 0);
    const CmarkDocument document(markdown.toUtf8());
    require(build.rendering.links.size() ==
            countMarkdownLinks(cmark_node_first_child(document.root()), nullptr));

    QTextDocument shown; // one text item's document, refilled for every piece
    for (const MarkdownPiece &piece : build.rendering.pieces) {
        if (piece.kind != MarkdownPiece::Text)
            continue;
        require(piece.script != nullptr);
        const std::unique_ptr<QTextDocument> made = piece.script->makeDocument();
        shown.clear();
        QTextCursor(&shown).insertFragment(QTextDocumentFragment(made.get()));
        QTextOption option = shown.defaultTextOption();
        option.setWrapMode(piece.breakAnywhere ? QTextOption::WrapAnywhere
                                               : QTextOption::WrapAtWordBoundaryOrAnywhere);
        shown.setDefaultTextOption(option);
        shown.setTextWidth(columnWidth);
        require(shown.documentLayout()->documentSize().height() >= 0);
    }
    return 0;
}
