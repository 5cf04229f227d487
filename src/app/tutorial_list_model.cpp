#include "tutorial_list_model.h"

#include "logservice.h"
#include "navigation_stack.h"
#include "tutorial_info.h"

TutorialListModel::TutorialListModel(QObject *parent)
    : QAbstractListModel(parent), m_navigation(NavigationStack::instance()),
      m_rows(int(tuts().size()))
{
}

void TutorialListModel::setNavigation(NavigationStack *navigation)
{
    m_navigation = navigation ? navigation : NavigationStack::instance();
}

QString TutorialListModel::label(int index, const QString &title)
{
    return QString::number(index + 1) + QLatin1String(". ") + title;
}

int TutorialListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant TutorialListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= tuts().size())
        return {};
    const TutorialInfo &info = tuts().at(index.row());
    switch (role) {
    case TitleRole:
        return info.title;
    case LabelRole:
        return label(index.row(), info.title);
    case CoverPathRole:
        return info.coverPath;
    case MarkdownPathRole:
        return info.markdownPath;
    case IsCurrentRole:
        return info.title == m_currentTitle;
    default:
        return {};
    }
}

int TutorialListModel::firstCurrentRow() const
{
    for (int row = 0; row < m_rows && row < tuts().size(); ++row) {
        if (tuts().at(row).title == m_currentTitle)
            return row;
    }
    return -1;
}

QHash<int, QByteArray> TutorialListModel::roleNames() const
{
    return {{TitleRole, "title"},
            {LabelRole, "label"},
            {CoverPathRole, "coverPath"},
            {MarkdownPathRole, "markdownPath"},
            {IsCurrentRole, "isCurrent"}};
}

void TutorialListModel::setCurrentTitle(const QString &title)
{
    if (m_currentTitle == title)
        return;
    m_currentTitle = title;
    Q_EMIT currentTitleChanged();
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0), index(m_rows - 1), {IsCurrentRole});
}

void TutorialListModel::refresh()
{
    const int rows = int(tuts().size());
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void TutorialListModel::openFromCard(int row)
{
    if (row < 0 || row >= tuts().size())
        return;
    log_debug(QStringLiteral("Card was tapped"));
    const TutorialInfo info = tuts().at(row);
    m_navigation->openTutorial(info.markdownPath, info.title);
}

bool TutorialListModel::openFromDrawer(int row)
{
    if (row < 0 || row >= tuts().size())
        return false;
    const TutorialInfo info = tuts().at(row);
    if (info.title == m_currentTitle)
        return false;
    log_debug(QStringLiteral("content drawer item %1 was tapped").arg(row));
    Q_EMIT drawerCloseRequested();
    m_navigation->openTutorial(info.markdownPath, info.title);
    return true;
}
