#include "markdown_with_scrollbar_state.h"

#include "asset_bundle.h"
#include "gif_frame_source.h"
#include "logservice.h"
#include "markdown_disposal.h"
#include "piece_height_estimate.h"
#include "reading_log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocumentFragment>

MarkdownWithScrollbarState::MarkdownWithScrollbarState(QObject *parent)
    : QObject(parent),
      m_fillQueue([this](int index, QQuickTextDocument *target) { copyText(index, target); })
{
    connect(&m_build, &QFutureWatcherBase::finished, this, [this] {
        if (const std::shared_ptr<MarkdownBuild> build = m_build.result())
            apply(*build);
    });
}

MarkdownWithScrollbarState::~MarkdownWithScrollbarState()
{
    for (GifPlayer *player : std::as_const(m_players))
        letGo(player);
    disposeGradually(std::move(m_rendering));
}

// The cards showing a player may be taken down after this state, so a player goes on the
// next turn of the event loop; detached, it changes no more and its controller is still.
void MarkdownWithScrollbarState::letGo(GifPlayer *player)
{
    player->detach();
    player->setParent(nullptr);
    player->deleteLater();
}

QList<QObject *>
MarkdownWithScrollbarState::takePlayers(const QList<MarkdownPieceModel::Piece> &pieces, bool keep)
{
    QList<GifPlayer *> shown = std::exchange(m_players, {});
    QList<QObject *> byPiece;
    byPiece.reserve(pieces.size());
    for (const MarkdownPieceModel::Piece &piece : pieces) {
        if (piece.kind != MarkdownPieceModel::Gif) {
            byPiece.append(nullptr);
            continue;
        }
        const qsizetype place = m_players.size();
        GifPlayer *player = nullptr;
        if (keep && place < shown.size() && shown[place]->assetPath() == piece.path)
            player = std::exchange(shown[place], nullptr);
        else
            player = GifFrameSource::makePlayer(piece.path, this);
        m_players.append(player);
        byPiece.append(player);
    }
    for (GifPlayer *player : std::as_const(shown)) {
        if (player)
            letGo(player);
    }
    return byPiece;
}

void MarkdownWithScrollbarState::setMarkdownText(const QString &text)
{
    if (text == m_markdownText)
        return;
    const bool wasLoading = loading();
    m_markdownText = text;
    Q_EMIT markdownTextChanged();
    if (loading() != wasLoading)
        Q_EMIT loadingChanged();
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

void MarkdownWithScrollbarState::setTextScale(qreal scale)
{
    if (!(scale > 0) || qFuzzyCompare(scale, m_theme.textScale))
        return;
    m_theme.textScale = scale;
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

// Builds again only when the text changed or the typography differs in value: a theme
// change that leaves the style sheet as it was costs no build. A new build takes the place
// of one still running, whose result is never applied.
void MarkdownWithScrollbarState::update()
{
    if (!m_complete)
        return;
    MarkdownStyleSheet sheet = createMarkdownStyleSheet(m_theme);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        sheet.logicalDpi = screen->logicalDotsPerInchY();
    if (m_parsed && sheet == m_styleSheet)
        return;
    const qreal measureBefore = textMeasure();
    m_styleSheet = std::move(sheet);
    if (textMeasure() != measureBefore)
        Q_EMIT textMeasureChanged();
    m_parsed = true;
    const MarkdownBuildContext context{m_windowSize.width(), AssetBundle::instance()->root()};
    m_build.setFuture(startMarkdownBuild(m_markdownText, m_styleSheet, context));
}

void MarkdownWithScrollbarState::apply(MarkdownBuild &build)
{
    const bool wasLoading = loading();
    // Text pieces are copied into the view when it builds them; pieces equal in kind and
    // path, from the same text and typography, need no new view.
    const bool sameText = m_applied && build.markdown == m_renderedText;
    const bool sameSource = sameText && build.sheet == m_renderedSheet;
    // Another typography of the same text keeps the views, GIF cards and reading position
    // included: only the text items are filled again.
    const bool restyle = sameText && !sameSource && build.pieces == m_pieces.pieces();
    const bool keepViews = sameSource || restyle;
    for (const QString &line : std::as_const(build.logLines))
        log_debug(line);
    if (!keepViews) {
        m_fillQueue.clear(); // the text items waiting are for the pieces going
        m_shown.clear();
    }
    disposeGradually(std::exchange(m_rendering, std::move(build.rendering)));
    m_renderedText = build.markdown;
    m_renderedSheet = build.sheet;
    m_applied = true;
    // The widths first: the pieces' views are made at once, and a GIF card tells its width
    // as it is made, which a later reset would forget.
    setWidths(build.naturalWidth, keepViews ? m_gifCardWidth : 0);
    m_pieces.setPieces(build.pieces, takePlayers(build.pieces, sameText), !keepViews);
    if (!sameSource)
        m_find.setSources(findSources());
    m_outline.setHeadings(build.headings);
    if (restyle)
        refillShown();
    estimateHeights();
    if (loading() != wasLoading)
        Q_EMIT loadingChanged();
    qCDebug(readingLog, "document shown, pieces: %lld", qlonglong(build.pieces.size()));
    Q_EMIT built();
}

// Text is found in the runs' scripts, pictures by their descriptions.
std::vector<FindSource> MarkdownWithScrollbarState::findSources() const
{
    std::vector<FindSource> sources;
    sources.reserve(m_rendering.pieces.size());
    for (const MarkdownPiece &piece : m_rendering.pieces) {
        FindSource source;
        if (piece.kind == MarkdownPiece::Picture)
            source.text = piece.picture.alt;
        else if (piece.script)
            source.script = piece.script;
        else if (piece.text)
            source.text = piece.text->toPlainText();
        sources.push_back(std::move(source));
    }
    return sources;
}

void MarkdownWithScrollbarState::setTextWidth(qreal width)
{
    if (width == m_textWidth)
        return;
    m_textWidth = width;
    Q_EMIT columnChanged();
    estimateHeights();
}

void MarkdownWithScrollbarState::setPictureRoom(qreal room)
{
    if (room == m_pictureRoom)
        return;
    m_pictureRoom = room;
    Q_EMIT columnChanged();
    estimateHeights();
}

void MarkdownWithScrollbarState::estimateHeights()
{
    QList<double> heights =
        estimatePieceHeights(m_rendering.pieces, m_renderedSheet, m_textWidth, m_pictureRoom);
    if (heights == m_pieceHeights)
        return;
    m_pieceHeights = std::move(heights);
    Q_EMIT pieceHeightsChanged();
}

void MarkdownWithScrollbarState::noteGifCardWidth(qreal width)
{
    if (width > m_gifCardWidth)
        setWidths(m_builtWidth, width);
}

void MarkdownWithScrollbarState::setWidths(qreal builtWidth, qreal gifCardWidth)
{
    const qreal before = naturalWidth();
    m_builtWidth = builtWidth;
    m_gifCardWidth = gifCardWidth;
    if (naturalWidth() != before)
        Q_EMIT naturalWidthChanged();
}

void MarkdownWithScrollbarState::fillText(int index, QQuickTextDocument *target)
{
    if (!target || index < 0 || size_t(index) >= m_rendering.pieces.size())
        return;
    m_shown.insert(index, target);
    if (m_shown.size() > m_forgetAt)
        forgetGoneTextItems(); // a long read leaves a trail of pieces scrolled away
    const qreal placeholderHeight = m_rendering.pieces[size_t(index)].placeholderHeight;
    QTextDocument *document = target->textDocument();
    if (placeholderHeight <= 0 || !document) {
        copyText(index, target);
        return;
    }
    // A line of one blank as tall as the piece: a text item sizes an empty document by its
    // font instead.
    document->clear();
    QTextBlockFormat blank;
    blank.setLineHeight(placeholderHeight, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(document);
    cursor.setBlockFormat(blank);
    cursor.insertText(QStringLiteral(" "));
    m_fillQueue.add(index, target);
}

void MarkdownWithScrollbarState::refillShown()
{
    forgetGoneTextItems();
    const QHash<int, QPointer<QQuickTextDocument>> shown = m_shown;
    for (auto item = shown.begin(); item != shown.end(); ++item)
        fillText(item.key(), item.value());
}

void MarkdownWithScrollbarState::forgetGoneTextItems()
{
    m_shown.removeIf([](const auto &item) { return item.value().isNull(); });
    m_forgetAt = qMax(qsizetype(256), 2 * m_shown.size());
}

// Only now is the piece's document made, on this thread: a document is shown a few pieces at
// a time, and most of a long one is never shown at all.
void MarkdownWithScrollbarState::copyText(int index, QQuickTextDocument *target) const
{
    if (!target || index < 0 || size_t(index) >= m_rendering.pieces.size())
        return;
    const MarkdownPiece &piece = m_rendering.pieces[size_t(index)];
    std::unique_ptr<QTextDocument> made;
    const QTextDocument *source = piece.text.get();
    if (!source && piece.script) {
        made = piece.script->makeDocument();
        source = made.get();
    }
    QTextDocument *document = target->textDocument();
    if (!source || !document)
        return;
    document->clear();
    QTextCursor(document).insertFragment(QTextDocumentFragment(source));
}

QString MarkdownWithScrollbarState::linkAddress(const QString &anchor) const
{
    const qsizetype index = markdownLinkIndex(anchor);
    if (index < 0 || index >= m_rendering.links.size())
        return {};
    return m_rendering.links.at(index).href;
}

void MarkdownWithScrollbarState::activateLink(const QString &anchor)
{
    const qsizetype index = markdownLinkIndex(anchor);
    if (index < 0 || index >= m_rendering.links.size())
        return;
    const MarkdownLink &link = m_rendering.links.at(index);
    m_links.linkTapHandler(link.text, link.href, link.title);
}
