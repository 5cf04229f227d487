#include "markdown_with_scrollbar_state.h"

#include "link_text.h"
#include "logservice.h"
#include "navigation_stack.h"
#include "tutorial_info.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocumentFragment>

MarkdownWithScrollbarState::MarkdownWithScrollbarState(QObject *parent)
    : QObject(parent), m_navigation(NavigationStack::instance())
{
}

MarkdownWithScrollbarState::~MarkdownWithScrollbarState() = default;

void MarkdownWithScrollbarState::setMarkdownText(const QString &text)
{
    if (text == m_markdownText)
        return;
    m_markdownText = text;
    Q_EMIT markdownTextChanged();
    m_parsed = false;
    update();
}

void MarkdownWithScrollbarState::setThemeFont(const QFont &font)
{
    if (font == m_theme.font)
        return;
    m_theme.font = font;
    Q_EMIT themeChanged();
    update();
}

void MarkdownWithScrollbarState::setTextColor(const QColor &color)
{
    if (color == m_theme.textColor)
        return;
    m_theme.textColor = color;
    Q_EMIT themeChanged();
    update();
}

void MarkdownWithScrollbarState::setDarkTheme(bool dark)
{
    if (dark == m_theme.dark)
        return;
    m_theme.dark = dark;
    Q_EMIT themeChanged();
    update();
}

// A change of the window's metrics parses the document again, as the typography could
// depend on them; the view keeps its pieces (and the GIF cards in them) when the new
// rendering is the same. A resize changes width and height one after the other: the
// parse waits for the next turn of the event loop, so that the two make one parse.
void MarkdownWithScrollbarState::setWindowSize(const QSizeF &size)
{
    if (size == m_windowSize)
        return;
    m_windowSize = size;
    Q_EMIT windowMetricsChanged();
    scheduleReparse();
}

void MarkdownWithScrollbarState::setDevicePixelRatio(qreal ratio)
{
    if (qFuzzyCompare(ratio, m_devicePixelRatio))
        return;
    m_devicePixelRatio = ratio;
    Q_EMIT windowMetricsChanged();
    scheduleReparse();
}

void MarkdownWithScrollbarState::scheduleReparse()
{
    if (!m_parsed || m_reparsePending)
        return; // the first parse is still to come and takes the new metrics
    m_reparsePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reparsePending = false;
            m_parsed = false;
            update();
        },
        Qt::QueuedConnection);
}

void MarkdownWithScrollbarState::classBegin()
{
    m_complete = false;
}

void MarkdownWithScrollbarState::componentComplete()
{
    m_complete = true;
    update();
}

// Parses again only when the text changed or the typography differs in value: a theme
// change that leaves the style sheet as it was costs no parse.
void MarkdownWithScrollbarState::update()
{
    if (!m_complete)
        return;
    MarkdownStyleSheet sheet = createMarkdownStyleSheet(m_theme);
    if (m_parsed && sheet == m_styleSheet)
        return;
    const bool sameTypography = sheet == m_styleSheet;
    const QString renderedText = m_renderedText;
    m_styleSheet = std::move(sheet);
    m_rendering = renderMarkdown(m_markdownText, m_styleSheet);
    m_renderedText = m_markdownText;
    m_parsed = true;

    QVariantList pieces;
    pieces.reserve(qsizetype(m_rendering.pieces.size()));
    for (const MarkdownPiece &piece : m_rendering.pieces) {
        QVariantMap entry;
        if (piece.kind == MarkdownPiece::Text) {
            entry.insert(QStringLiteral("kind"), QStringLiteral("text"));
            entry.insert(QStringLiteral("breakAnywhere"), piece.breakAnywhere);
        } else if (piece.kind == MarkdownPiece::Rule) {
            entry.insert(QStringLiteral("kind"), QStringLiteral("rule"));
        } else {
            entry.insert(QStringLiteral("kind"),
                         piece.picture.isGif ? QStringLiteral("gif") : QStringLiteral("image"));
            entry.insert(QStringLiteral("path"), piece.picture.path);
        }
        pieces.append(entry);
    }
    // Text pieces are copied into the view when it builds them; pieces equal in kind and
    // path, from the same text and typography, need no new view.
    if (sameTypography && renderedText == m_markdownText && pieces == m_pieces)
        return;
    m_pieces = pieces;
    Q_EMIT piecesChanged();
}

void MarkdownWithScrollbarState::fillText(int index, QQuickTextDocument *target) const
{
    if (!target || index < 0 || size_t(index) >= m_rendering.pieces.size())
        return;
    const QTextDocument *source = m_rendering.pieces[size_t(index)].text.get();
    QTextDocument *document = target->textDocument();
    if (!source || !document)
        return;
    document->clear();
    QTextCursor(document).insertFragment(QTextDocumentFragment(source));
}

void MarkdownWithScrollbarState::activateLink(const QString &anchor)
{
    const qsizetype index = markdownLinkIndex(anchor);
    if (index < 0 || index >= m_rendering.links.size())
        return;
    const MarkdownLink &link = m_rendering.links.at(index);
    linkTapHandler(link.text, link.href, link.title);
}

void MarkdownWithScrollbarState::linkTapHandler(const QString &text, const QString &href,
                                                const QString &title)
{
    log_debug(QStringLiteral("click link ") + text + QStringLiteral(", ") + href +
              QStringLiteral(", ") + title);
    if (!href.startsWith(QLatin1String("related:"))) {
        m_copyDialogHref = href;
        m_copyDialogOpen = true;
        Q_EMIT copyDialogChanged();
        return;
    }
    const std::optional<qint64> number = relatedTutorialNumber(href);
    const QList<TutorialInfo> &tutorials = tuts();
    if (!number || *number < 1 || *number > tutorials.size()) {
        log_debug(QStringLiteral("invalid related index: ") + href);
        return;
    }
    log_debug(QStringLiteral("open a related page ") + QString::number(*number));
    const TutorialInfo &tutorial = tutorials.at(qsizetype(*number - 1));
    if (m_navigation)
        m_navigation->openTutorial(tutorial.markdownPath, tutorial.title);
}

void MarkdownWithScrollbarState::closeCopyDialog()
{
    if (!m_copyDialogOpen)
        return;
    m_copyDialogOpen = false;
    Q_EMIT copyDialogChanged();
}

void MarkdownWithScrollbarState::cancelCopyDialog()
{
    closeCopyDialog();
}

void MarkdownWithScrollbarState::confirmCopyDialog()
{
    if (!m_copyDialogOpen)
        return;
    closeCopyDialog();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_copyDialogHref);
}
