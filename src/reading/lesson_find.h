#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>
#include <vector>

class MarkdownRunScript;

// What can be found in one piece of a document: the script of a run of text, or the words of
// a picture's description (the text inside a picture is not read).
struct FindSource {
    std::shared_ptr<const MarkdownRunScript> script;
    QString text; // used when there is no script
};

// A match: the piece it is in and which of that piece's matches it is (0 the first).
struct FindMatch {
    int piece = 0;
    int occurrence = 0;

    friend bool operator==(const FindMatch &, const FindMatch &) = default;
};

struct FindMatches {
    QString needle;
    std::vector<FindMatch> matches;
    // The pieces' findable text, made on the first search and kept for the next.
    std::shared_ptr<const QStringList> texts;
    bool abandoned = false; // a newer search took its place
};

// Every match of `needle` in the pieces, in document order. `texts` are the pieces' texts
// when a search before made them (null: they are made now). Stops early, abandoned, once
// `generation` is no longer `mine`.
FindMatches findMatches(const std::shared_ptr<const std::vector<FindSource>> &sources,
                        std::shared_ptr<const QStringList> texts, const QString &needle,
                        const std::shared_ptr<std::atomic<quint64>> &generation = {},
                        quint64 mine = 0);

// Find in the open lesson: the matches of what the reader types, looked for off the UI
// thread as the text changes, and which one is current. The view highlights `highlighted`
// in the pieces it shows, marks the current match and brings it into view whenever
// `current` changes.
class LessonFind : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A lesson's find comes from its document's state")

    /// What the reader typed; "" finds nothing.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// Whether the find bar is open: only then are the matches shown.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    /// What the pieces highlight: the query looked for while the bar is open, else "".
    Q_PROPERTY(QString highlighted READ highlighted NOTIFY matchesChanged)
    /// How many matches the document has.
    Q_PROPERTY(int count READ count NOTIFY matchesChanged)
    /// The current match, 0 the first, -1 for none.
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    /// The piece of the current match, -1 for none.
    Q_PROPERTY(int currentPiece READ currentPiece NOTIFY currentChanged)
    /// Which of its piece's matches the current one is, -1 for none.
    Q_PROPERTY(int currentOccurrence READ currentOccurrence NOTIFY currentChanged)
    /// Whether the matches of the query are still being looked for.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    /// What the bar says: "3 / 12", "无匹配项", or "" before anything is typed.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    explicit LessonFind(QObject *parent = nullptr);
    ~LessonFind() override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool active() const { return m_active; }
    void setActive(bool active);
    QString highlighted() const { return m_active ? m_found.needle : QString(); }
    int count() const { return int(m_found.matches.size()); }
    int current() const { return m_current; }
    int currentPiece() const;
    int currentOccurrence() const;
    bool searching() const { return m_searching; }
    QString status() const;

    // The document's pieces, in order; the matches are looked for anew.
    void setSources(std::vector<FindSource> sources);

    // The next and the previous match, round the document's end.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // Whether piece `piece` holds a match (read in a binding beside `highlighted`, which
    // notifies its changes).
    Q_INVOKABLE bool hasMatch(int piece) const;
    // Opens the find with these words at their match `occurrence` (0 the first), once the
    // matches are known: a tutorial opened from the course search.
    Q_INVOKABLE void showMatch(const QString &words, int occurrence);
    // The reader is at this piece: a new search starts at the first match from here on.
    Q_INVOKABLE void setOrigin(int piece);

    // Waits for the search under way (for tests and benchmarks).
    void waitForMatches();

Q_SIGNALS:
    void queryChanged();
    void activeChanged();
    void matchesChanged();
    void currentChanged();
    void searchingChanged();
    void statusChanged();

private:
    void search();
    void apply(FindMatches found);
    void setCurrent(int current);
    void setSearching(bool searching);

    QString m_query;
    bool m_active = false;
    int m_origin = 0;
    int m_pendingOccurrence = -1;
    int m_current = -1;
    bool m_searching = false;
    std::shared_ptr<const std::vector<FindSource>> m_sources;
    std::shared_ptr<const QStringList> m_texts;
    FindMatches m_found;
    std::shared_ptr<std::atomic<quint64>> m_generation;
    QFutureWatcher<FindMatches> m_watcher;
};
