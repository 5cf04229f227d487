#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include "tutorial_info.h"

class NavigationStack;
class TutorialCatalogue;

// The catalogue as a list for the home grid and the drawer. Rows are the entries of the
// application's catalogue (TutorialCatalogue::instance() when the model is made); the
// model resets whenever the catalogue's entries change. A row is "current" when its title
// equals currentTitle exactly, so two tutorials with one title are both current.
class TutorialListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    /// Title of the tutorial on the page that shows this list; empty on the home page.
    Q_PROPERTY(
        QString currentTitle READ currentTitle WRITE setCurrentTitle NOTIFY currentTitleChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        LabelRole,
        CoverPathRole,
        MarkdownPathRole,
        IsCurrentRole,
        DescRole,
    };

    explicit TutorialListModel(QObject *parent = nullptr);

    // "N. " + title, with N counted from 1.
    static QString label(int index, const QString &title);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString currentTitle() const { return m_currentTitle; }
    void setCurrentTitle(const QString &title);

    // The page stack tutorials are opened on: the process's own unless another is set
    // (null sets the process's own again). It must outlive the model.
    NavigationStack *navigation() const { return m_navigation; }
    void setNavigation(NavigationStack *navigation);

    // The first row whose title is the current one, or -1 when no row is current.
    Q_INVOKABLE int firstCurrentRow() const;

    // A tap on a home-page card: logs "Card was tapped" and opens the tutorial's page.
    Q_INVOKABLE void openFromCard(int row);
    // A tap on a drawer row. The current row does nothing at all and returns false;
    // any other row logs "content drawer item <row> was tapped", asks for the drawer to
    // close (drawerCloseRequested) and opens the tutorial's page over the current one.
    Q_INVOKABLE bool openFromDrawer(int row);

Q_SIGNALS:
    void currentTitleChanged();
    void drawerCloseRequested();

private:
    void followCatalogue();

    TutorialCatalogue *m_catalogue;
    QList<TutorialInfo> m_entries;
    QString m_currentTitle;
    NavigationStack *m_navigation;
};
