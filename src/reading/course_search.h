#pragma once

#include "course_index.h"

#include <QFutureWatcher>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "process_instance.h"

class QQmlEngine;
class QJSEngine;

// Find across the course: one search lists every tutorial where the words occur, with the
// sentences around them; choosing a sentence opens its tutorial with the lesson's find at
// that match. The index of every tutorial's text is built once per run, off the UI thread,
// when the search is first asked for. The application's search is instance(), which QML
// sees as CourseSearch.
class CourseSearch : public QObject, public ProcessInstance<CourseSearch>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    /// The words looked for.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// The sentences found, tutorial by tutorial in the course's order: maps of "title" and
    /// "count" (of the tutorial), "text" (rich text, the words in bold), "plain" (the same
    /// as plain text), "first" (the tutorial's first), "result" and "sentence" (for
    /// openResult()).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY resultsChanged)
    /// Whether the index is built.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    /// What the search says of its results, "" before anything is typed.
    Q_PROPERTY(QString status READ status NOTIFY resultsChanged)

public:
    // The tutorials are read through `read`; by default from the application's catalogue
    // and asset bundle, as they are when the index is built.
    explicit CourseSearch(QObject *parent = nullptr);
    ~CourseSearch() override;

    static CourseSearch *makeProcessInstance() { return new CourseSearch(nullptr); }
    static CourseSearch *create(QQmlEngine *, QJSEngine *);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QVariantList rows() const { return m_rows; }
    const QList<CourseHit> &hits() const { return m_hits; }
    bool ready() const { return m_ready; }
    QString status() const;

    // The tutorials and their reader used by the next build (tests hand their own in).
    void setSource(QList<TutorialInfo> tutorials, ReadText read);
    // Starts building the index unless it is built or being built.
    Q_INVOKABLE void prepare();
    // Waits for the build under way (for tests and benchmarks).
    void waitUntilReady();

    // Asks for the search window, with these words in it.
    Q_INVOKABLE void requestOpen(const QString &words);
    // Opens tutorial `result` at its sentence `sentence`.
    Q_INVOKABLE void openResult(int result, int sentence);
    // What the page of this tutorial is to find when it opens: a map of "words" and
    // "occurrence", taken once; empty when nothing is asked.
    Q_INVOKABLE QVariantMap takeFindRequest(const QString &markdownPath);

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void readyChanged();
    void openRequested();

private:
    void search();

    QString m_query;
    QVariantList m_rows;
    QList<CourseHit> m_hits;
    bool m_ready = false;
    std::vector<CourseText> m_index;
    std::optional<QList<TutorialInfo>> m_tutorials; // none: the catalogue's
    ReadText m_read;
    QFutureWatcher<std::vector<CourseText>> m_build;
    QString m_requestPath;
    QVariantMap m_request;
};
