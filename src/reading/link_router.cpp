#include "link_router.h"

#include "link_text.h"
#include "logservice.h"
#include "tutorial_info.h"

#include <QClipboard>
#include <QGuiApplication>

LinkRouter::LinkRouter(QObject *parent) : QObject(parent), m_navigation(NavigationStack::instance())
{
}

void LinkRouter::linkTapHandler(const QString &text, const QString &href, const QString &title)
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

void LinkRouter::closeCopyDialog()
{
    if (!m_copyDialogOpen)
        return;
    m_copyDialogOpen = false;
    Q_EMIT copyDialogChanged();
}

void LinkRouter::cancelCopyDialog()
{
    closeCopyDialog();
}

void LinkRouter::confirmCopyDialog()
{
    if (!m_copyDialogOpen)
        return;
    closeCopyDialog();
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_copyDialogHref);
}
