#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class PendingResult;

// Opens the tutorial that the command line named ("tesserine 6") once the home page's
// catalogue load has ended. Only then is it known whether the catalogue has that number: a
// number it does not have is reported through `failed`, as a mistyped command line is. A
// catalogue that failed to load shows its error on the home page, which is left to do so.
class StartTutorial : public QObject
{
    Q_OBJECT

public:
    // `number` counts from 1, as the home page's cards do.
    explicit StartTutorial(int number, QObject *parent = nullptr);

    // Follows the catalogue load of the home page built under `root` (the main window).
    // Returns false when there is no home page there.
    bool followHomePage(QObject *root);
    // Follows `catalogueLoad`; once it succeeds, opens the tutorial or fails.
    void follow(PendingResult *catalogueLoad);

    // The message for a number the catalogue does not have.
    static QString noSuchTutorial(int number, qsizetype tutorialCount);

Q_SIGNALS:
    void opened();
    void failed(const QString &message);

private:
    void onCatalogueLoaded();

    int m_number;
    QPointer<PendingResult> m_load;
};
