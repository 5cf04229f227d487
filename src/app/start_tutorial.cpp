#include "start_tutorial.h"

#include "app_log.h"
#include "my_app_state.h"
#include "navigation_stack.h"
#include "pending_result.h"
#include "tutorial_info.h"

StartTutorial::StartTutorial(int number, QObject *parent) : QObject(parent), m_number(number) {}

bool StartTutorial::followHomePage(QObject *root)
{
    // The home page starts the one catalogue load of the run; a second load would append
    // the catalogue again.
    auto *homeState = root ? root->findChild<MyAppState *>() : nullptr;
    if (!homeState)
        return false;
    follow(homeState->loadFuture());
    return true;
}

void StartTutorial::follow(PendingResult *catalogueLoad)
{
    m_load = catalogueLoad;
    if (catalogueLoad->isFinished())
        QMetaObject::invokeMethod(this, &StartTutorial::onCatalogueLoaded, Qt::QueuedConnection);
    else
        connect(catalogueLoad, &PendingResult::finished, this, &StartTutorial::onCatalogueLoaded,
                Qt::SingleShotConnection);
}

QString StartTutorial::noSuchTutorial(int number, qsizetype tutorialCount)
{
    if (tutorialCount == 0)
        return QStringLiteral("There is no tutorial %1: the catalogue is empty.").arg(number);
    return QStringLiteral("There is no tutorial %1: the tutorials are numbered 1 to %2.")
        .arg(number)
        .arg(tutorialCount);
}

void StartTutorial::onCatalogueLoaded()
{
    if (!m_load || m_load->status() != PendingResult::Succeeded)
        return;
    if (m_number < 1 || m_number > tuts().size()) {
        Q_EMIT failed(noSuchTutorial(m_number, tuts().size()));
        return;
    }
    const TutorialInfo &info = tuts().at(m_number - 1);
    qCDebug(appLog) << "opening tutorial" << m_number << "from the command line";
    NavigationStack::instance()->openTutorial(info.markdownPath, info.title);
    Q_EMIT opened();
}
