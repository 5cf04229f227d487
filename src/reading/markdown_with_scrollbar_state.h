#pragma once

#include "markdown_build.h"
#include "markdown_renderer.h"
#include "markdown_style_sheet.h"

#include <QColor>
#include <QFont>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include "gif_player.h"
#include "lesson_find.h"
#include "link_router.h"
#include "markdown_fill_queue.h"
#include "markdown_piece_model.h"

// The state of one Markdown view: the parsed document as a model of pieces, and the router
// of its links. The document is parsed and built on a worker thread, and the whole build is
// applied at once on this object's thread; the pieces of the last build stay until then.
// The view lays out `pieces` in a list, fills each text piece it builds with fillText(),
// reports link clicks to activateLink() and the width of each GIF card to
// noteGifCardWidth().
//
// Every GIF of the document has a player, made when the document is applied and kept
// until the state goes (or another text is applied): the cards the list builds and drops
// as it scrolls are views of it, so what the reader set on a card outlives its view.
class MarkdownWithScrollbarState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    /// The Markdown source of the document.
    Q_PROPERTY(
        QString markdownText READ markdownText WRITE setMarkdownText NOTIFY markdownTextChanged)
    /// The theme's font; the typography takes its family.
    Q_PROPERTY(QFont themeFont READ themeFont WRITE setThemeFont NOTIFY themeChanged)
    /// The reader's text zoom, 1 for the documents' own typography.
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY themeChanged)
    /// The widest the column of text is set, in logical pixels; it grows with the zoom.
    Q_PROPERTY(qreal textMeasure READ textMeasure NOTIFY textMeasureChanged)
    /// The theme's text colour.
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY themeChanged)
    /// Whether the theme is dark (box and rule colours follow it).
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY themeChanged)
    /// The window's size; the document is parsed again when it changes.
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowMetricsChanged)
    /// The window's device pixel ratio; the document is parsed again when it changes.
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY
                   windowMetricsChanged)
    /// The document's pieces in order.
    Q_PROPERTY(MarkdownPieceModel *pieces READ pieces CONSTANT)
    /// What the document's links do, and the copy dialog's state.
    Q_PROPERTY(LinkRouter *links READ links CONSTANT)
    /// The document's headings.
    Q_PROPERTY(LessonOutline *outline READ outline CONSTANT)
    /// Find in the document.
    Q_PROPERTY(LessonFind *find READ find CONSTANT)
    /// Whether the pieces shown are not yet those of `markdownText` (the view shows a
    /// placeholder); a build for new metrics or typography keeps the last pieces shown.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// How wide the document would be unwrapped: its widest piece, infinite when that is at
    /// least as wide as the window.
    Q_PROPERTY(qreal naturalWidth READ naturalWidth NOTIFY naturalWidthChanged)
    /// How wide the view sets the column of text, and the most room it gives a picture.
    Q_PROPERTY(qreal textWidth READ textWidth WRITE setTextWidth NOTIFY columnChanged)
    Q_PROPERTY(qreal pictureRoom READ pictureRoom WRITE setPictureRoom NOTIFY columnChanged)
    /// How tall each piece is expected to be in that column, guessed before it is laid out;
    /// the same until the document, its typography or the column changes.
    Q_PROPERTY(QList<double> pieceHeights READ pieceHeights NOTIFY pieceHeightsChanged)

public:
    explicit MarkdownWithScrollbarState(QObject *parent = nullptr);
    ~MarkdownWithScrollbarState() override;

    QString markdownText() const { return m_markdownText; }
    void setMarkdownText(const QString &text);
    QFont themeFont() const { return m_theme.font; }
    void setThemeFont(const QFont &font);
    qreal textScale() const { return m_theme.textScale; }
    void setTextScale(qreal scale);
    qreal textMeasure() const { return textMeasureOf(m_styleSheet); }
    QColor textColor() const { return m_theme.textColor; }
    void setTextColor(const QColor &color);
    bool darkTheme() const { return m_theme.dark; }
    void setDarkTheme(bool dark);

    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(const QSizeF &size);
    qreal devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(qreal ratio);

    MarkdownPieceModel *pieces() { return &m_pieces; }
    LinkRouter *links() { return &m_links; }
    LessonFind *find() { return &m_find; }
    LessonOutline *outline() { return &m_outline; }
    bool loading() const { return !m_applied || m_renderedText != m_markdownText; }
    qreal naturalWidth() const { return qMax(m_builtWidth, m_gifCardWidth); }
    qreal textWidth() const { return m_textWidth; }
    void setTextWidth(qreal width);
    qreal pictureRoom() const { return m_pictureRoom; }
    void setPictureRoom(qreal room);
    const QList<double> &pieceHeights() const { return m_pieceHeights; }
    const MarkdownRendering &rendering() const { return m_rendering; }
    const MarkdownStyleSheet &styleSheet() const { return m_styleSheet; }
    // The players of the document's GIFs, in document order.
    const QList<GifPlayer *> &players() const { return m_players; }

    // Copies text piece `index` into the document of a view's text item: at once, or for a
    // piece slow to lay out, as blank space of its expected height now and its text on a
    // later turn of the event loop.
    Q_INVOKABLE void fillText(int index, QQuickTextDocument *target);
    // A click on the link with this anchor (as given to the link's text), handed to the
    // link router.
    Q_INVOKABLE void activateLink(const QString &anchor);
    // The address of the link with this anchor, as a screen reader gives it; "" for none.
    Q_INVOKABLE QString linkAddress(const QString &anchor) const;
    // A GIF card of the document is this wide: its width counts toward the document's.
    Q_INVOKABLE void noteGifCardWidth(qreal width);

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void markdownTextChanged();
    void themeChanged();
    void windowMetricsChanged();
    void loadingChanged();
    void naturalWidthChanged();
    void textMeasureChanged();
    void columnChanged();
    void pieceHeightsChanged();
    // A build was applied: its log lines are written and the pieces are its pieces.
    void built();

private:
    void update();
    void scheduleReparse();
    void apply(MarkdownBuild &build);
    void setWidths(qreal builtWidth, qreal gifCardWidth);
    void estimateHeights();
    // A player per GIF piece of `pieces` (null for other pieces): those of the document
    // shown when `keep`, where the same GIF is at the same place among the GIFs, new ones
    // elsewhere. Players not kept are detached.
    QList<QObject *> takePlayers(const QList<MarkdownPieceModel::Piece> &pieces, bool keep);
    static void letGo(GifPlayer *player);
    void copyText(int index, QQuickTextDocument *target) const;
    std::vector<FindSource> findSources() const;
    void refillShown();
    void forgetGoneTextItems();

    QString m_markdownText;
    MarkdownTheme m_theme;
    MarkdownStyleSheet m_styleSheet;
    MarkdownRendering m_rendering;
    MarkdownPieceModel m_pieces;
    LinkRouter m_links;
    LessonFind m_find;
    LessonOutline m_outline;
    MarkdownFillQueue m_fillQueue;
    // The text items filled so far, by piece; those gone are dropped at the next refill.
    QHash<int, QPointer<QQuickTextDocument>> m_shown;
    qsizetype m_forgetAt = 256;
    QList<GifPlayer *> m_players;
    QString m_renderedText; // the text of m_rendering
    MarkdownStyleSheet m_renderedSheet;
    QFutureWatcher<std::shared_ptr<MarkdownBuild>> m_build;
    qreal m_builtWidth = 0;
    qreal m_gifCardWidth = 0;
    qreal m_textWidth = 0;
    qreal m_pictureRoom = 0;
    QList<double> m_pieceHeights;
    bool m_applied = false;
    QSizeF m_windowSize;
    qreal m_devicePixelRatio = 1.0;
    bool m_parsed = false;
    bool m_reparsePending = false;
    bool m_complete = true;
};
