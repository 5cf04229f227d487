#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "load_result.h"
#include "process_instance.h"
#include "tutorial_info.h"

class AssetBundle;
class PendingResult;

// A catalogue element left out: its number (counted from 1) and what is wrong with it, in
// technical English.
struct CatalogueFault {
    qsizetype entry = 0;
    QString detail;
};

// The ordered list of tutorials read from the catalogue asset: tutorial number N as shown
// to the user is entries()[N - 1]. Only the catalogue's own loads change it, by appending,
// and every change is announced by entriesChanged, so the lists shown from it follow it
// on their own. The application's catalogue is instance(); tuts() gives its entries.
class TutorialCatalogue : public QObject, public ProcessInstance<TutorialCatalogue>
{
    Q_OBJECT

public:
    explicit TutorialCatalogue(QList<TutorialInfo> entries = {}, QObject *parent = nullptr);

    const QList<TutorialInfo> &entries() const { return m_entries; }

    // Appends the entries of the catalogue text, in order, and returns the number of
    // elements. An element of the wrong shape is left out and its description (which element,
    // which member, what is wrong) kept in faults(); the others are appended all the same.
    // Fails only when the text is no JSON array at all.
    LoadResult<qsizetype> appendEntries(const QString &text);

    // What is wrong with the elements left out, in order.
    const QList<CatalogueFault> &faults() const { return m_faults; }
    // The same told to the reader: which entries are missing, in Chinese, the technical lines
    // after it; empty when none is.
    QString faultNotice() const;

    // Starts reading the catalogue asset from `bundle`: returns at once a pending result
    // (without a value, owned by the catalogue) that succeeds when every entry has been
    // appended and fails with the first fault met. The catalogue is read once per run: while
    // a load is pending or after it succeeded, a further call returns that same result and
    // reads nothing; only after a failure does a call read again.
    PendingResult *load(AssetBundle *bundle);

Q_SIGNALS:
    // The entries changed: once per appendEntries() that appended any.
    void entriesChanged();
    // Once per appendEntries() that left out any element.
    void faultsChanged();

private:
    QList<TutorialInfo> m_entries;
    QList<CatalogueFault> m_faults;
    PendingResult *m_load = nullptr;
};

namespace catalogue
{

inline constexpr auto assetPath = "assets/tutorials/tlist.json";

// Elapsed time as hours, two-digit minutes and seconds and six-digit microseconds:
// 15 ms is "0:00:00.015000".
QString formatElapsed(qint64 microseconds);

} // namespace catalogue
