#include "window_title.h"

#include "application_info.h"
#include "navigation_stack.h"

WindowTitle::WindowTitle(QObject *parent) : QObject(parent)
{
    connect(NavigationStack::instance(), &NavigationStack::depthChanged, this,
            &WindowTitle::textChanged);
}

QString WindowTitle::text() const
{
    return forPage(NavigationStack::instance()->pages().constLast().title);
}

QString WindowTitle::forPage(const QString &tutorialTitle)
{
    if (tutorialTitle.isEmpty())
        return ApplicationInfo::name();
    return tutorialTitle + QStringLiteral(" — ") + ApplicationInfo::name();
}
