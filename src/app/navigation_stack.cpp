#include "navigation_stack.h"

#include <QQmlEngine>

NavigationStack::NavigationStack(QObject *parent) : QObject(parent)
{
    m_pages.append(Page{QStringLiteral("/"), {}, {}});
}

NavigationStack *NavigationStack::create(QQmlEngine *, QJSEngine *)
{
    NavigationStack *stack = instance();
    QQmlEngine::setObjectOwnership(stack, QQmlEngine::CppOwnership);
    return stack;
}

void NavigationStack::openTutorial(const QString &markdownPath, const QString &title)
{
    m_pages.append(Page{{}, markdownPath, title});
    Q_EMIT pushed(markdownPath, title);
    Q_EMIT depthChanged();
}

void NavigationStack::pop()
{
    if (m_pages.size() <= 1)
        return;
    m_pages.removeLast();
    Q_EMIT popped(1);
    Q_EMIT depthChanged();
}

void NavigationStack::popToHome()
{
    qsizetype home = 0;
    for (qsizetype i = m_pages.size() - 1; i >= 0; --i) {
        if (m_pages.at(i).routeName == QLatin1String("/")) {
            home = i;
            break;
        }
    }
    const int count = int(m_pages.size() - 1 - home);
    if (count <= 0)
        return;
    m_pages.resize(home + 1);
    Q_EMIT popped(count);
    Q_EMIT depthChanged();
}
