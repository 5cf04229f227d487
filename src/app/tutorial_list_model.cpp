#include "tutorial_list_model.h"

#include "logservice.h"
#include "navigation_stack.h"
#include "tutorial_catalogue.h"

TutorialListModel::TutorialListModel(QObject *parent)
    : QAbstractListModel(parent), m_catalogue(TutorialCatalogue::instance()),
      m_entries(m_catalogue->entries()), m_navigation(NavigationStack::instance())
{
    connect(m_catalogue, &TutorialCatalogue::entriesChanged, this,
            &TutorialListModel::followCatalogue);
}

void TutorialListModel::followCatalogue()
{
    if (m_catalogue->entries() == m_entries)
        return;
    beginResetModel();
    m_entries = m_catalogue->entries();
    endResetModel();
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
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TutorialListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const TutorialInfo &info = m_entries.at(index.row());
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
    case DescRole:
        return info.desc;
    default:
        return {};
    }
}

int TutorialListModel::firstCurrentRow() const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).title == m_currentTitle)
            return row;
    }
    return -1;
}

QHash<int, QByteArray> TutorialListModel::roleNames() const
{
    return {{TitleRole, "title"},         {LabelRole, "label"},
            {CoverPathRole, "coverPath"}, {MarkdownPathRole, "markdownPath"},
            {IsCurrentRole, "isCurrent"}, {DescRole, "desc"}};
}

void TutorialListModel::setCurrentTitle(const QString &title)
{
    if (m_currentTitle == title)
        return;
    m_currentTitle = title;
    Q_EMIT currentTitleChanged();
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(rowCount() - 1), {IsCurrentRole});
}

void TutorialListModel::openFromCard(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    log_debug(QStringLiteral("Card was tapped"));
    const TutorialInfo info = m_entries.at(row);
    m_navigation->openTutorial(info.markdownPath, info.title);
}

bool TutorialListModel::openFromDrawer(int row)
{
    if (row < 0 || row >= m_entries.size())
        return false;
    const TutorialInfo info = m_entries.at(row);
    if (info.title == m_currentTitle)
        return false;
    log_debug(QStringLiteral("content drawer item %1 was tapped").arg(row));
    Q_EMIT drawerCloseRequested();
    m_navigation->openTutorial(info.markdownPath, info.title);
    return true;
}
