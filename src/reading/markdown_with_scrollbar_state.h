#pragma once

#include "markdown_renderer.h"
#include "markdown_style_sheet.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickTextDocument>
#include <QSizeF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "navigation_stack.h"

// The state of one Markdown view: the parsed document, what its links do and the copy
// dialog. The view lays out `pieces` in a column, fills each text piece with fillText() and
// reports link clicks to activateLink().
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
    /// The theme's text colour.
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY themeChanged)
    /// Whether the theme is dark (box and rule colours follow it).
    Q_PROPERTY(bool darkTheme READ darkTheme WRITE setDarkTheme NOTIFY themeChanged)
    /// The window's size; the document is parsed again when it changes.
    Q_PROPERTY(QSizeF windowSize READ windowSize WRITE setWindowSize NOTIFY windowMetricsChanged)
    /// The window's device pixel ratio; the document is parsed again when it changes.
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY
                   windowMetricsChanged)
    /// The document's pieces in order, each {kind: "text" | "image" | "gif" | "rule",
    /// path (pictures), breakAnywhere (text: wrap anywhere, not at word boundaries)}.
    Q_PROPERTY(QVariantList pieces READ pieces NOTIFY piecesChanged)
    /// Whether the dialog offering a link's address for copying is open.
    Q_PROPERTY(bool copyDialogOpen READ copyDialogOpen NOTIFY copyDialogChanged)
    /// The address the copy dialog offers.
    Q_PROPERTY(QString copyDialogHref READ copyDialogHref NOTIFY copyDialogChanged)

public:
    explicit MarkdownWithScrollbarState(QObject *parent = nullptr);
    ~MarkdownWithScrollbarState() override;

    QString markdownText() const { return m_markdownText; }
    void setMarkdownText(const QString &text);
    QFont themeFont() const { return m_theme.font; }
    void setThemeFont(const QFont &font);
    QColor textColor() const { return m_theme.textColor; }
    void setTextColor(const QColor &color);
    bool darkTheme() const { return m_theme.dark; }
    void setDarkTheme(bool dark);

    QSizeF windowSize() const { return m_windowSize; }
    void setWindowSize(const QSizeF &size);
    qreal devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(qreal ratio);

    QVariantList pieces() const { return m_pieces; }
    const MarkdownRendering &rendering() const { return m_rendering; }
    const MarkdownStyleSheet &styleSheet() const { return m_styleSheet; }

    bool copyDialogOpen() const { return m_copyDialogOpen; }
    QString copyDialogHref() const { return m_copyDialogHref; }

    // Where related links open tutorials; the application's stack unless a test hands one in.
    void setNavigationStack(NavigationStack *stack) { m_navigation = stack; }

    // Copies text piece `index` into the document of a view's text item.
    Q_INVOKABLE void fillText(int index, QQuickTextDocument *target) const;
    // A click on the link with this anchor (as given to the link's text).
    Q_INVOKABLE void activateLink(const QString &anchor);
    // What a click on a link does: a related address opens that tutorial, any other address
    // is offered for copying. The address is never opened or fetched.
    Q_INVOKABLE void linkTapHandler(const QString &text, const QString &href, const QString &title);
    // The copy dialog's actions: close it, or close it and put the address on the clipboard.
    Q_INVOKABLE void cancelCopyDialog();
    Q_INVOKABLE void confirmCopyDialog();

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void markdownTextChanged();
    void themeChanged();
    void windowMetricsChanged();
    void piecesChanged();
    void copyDialogChanged();

private:
    void update();
    void closeCopyDialog();
    void scheduleReparse();

    QString m_markdownText;
    MarkdownTheme m_theme;
    MarkdownStyleSheet m_styleSheet;
    MarkdownRendering m_rendering;
    QVariantList m_pieces;
    QString m_renderedText; // the text of m_rendering
    QSizeF m_windowSize;
    qreal m_devicePixelRatio = 1.0;
    bool m_parsed = false;
    bool m_reparsePending = false;
    bool m_complete = true;
    bool m_copyDialogOpen = false;
    QString m_copyDialogHref;
    QPointer<NavigationStack> m_navigation;
};
