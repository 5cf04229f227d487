#include "lesson_find.h"

#include "find_text.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

FindMatches findMatches(const std::shared_ptr<const std::vector<FindSource>> &sources,
                        std::shared_ptr<const QStringList> texts, const QString &needle,
                        const std::shared_ptr<std::atomic<quint64>> &generation, quint64 mine)
{
    FindMatches found;
    found.needle = needle;
    const auto abandoned = [&] { return generation && generation->load() != mine; };
    if (!sources)
        return found;
    if (!texts) {
        auto made = std::make_shared<QStringList>();
        made->reserve(qsizetype(sources->size()));
        for (const FindSource &source : *sources) {
            if (abandoned()) {
                found.abandoned = true;
                return found;
            }
            made->append(source.script ? findableText(*source.script) : findableWords(source.text));
        }
        texts = std::move(made);
    }
    found.texts = texts;
    if (needle.isEmpty())
        return found;
    for (qsizetype piece = 0; piece < texts->size(); ++piece) {
        if (abandoned()) {
            found.abandoned = true;
            return found;
        }
        const qsizetype count = countAll(texts->at(piece), needle);
        for (qsizetype k = 0; k < count; ++k)
            found.matches.push_back({int(piece), int(k)});
    }
    return found;
}

LessonFind::LessonFind(QObject *parent)
    : QObject(parent), m_generation(std::make_shared<std::atomic<quint64>>(0))
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        FindMatches found = m_watcher.result();
        if (!found.abandoned)
            apply(std::move(found));
    });
}

LessonFind::~LessonFind()
{
    m_generation->fetch_add(1); // a search under way stops early
    m_watcher.waitForFinished();
}

void LessonFind::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    search();
}

void LessonFind::setActive(bool active)
{
    if (active == m_active)
        return;
    const QString before = highlighted();
    m_active = active;
    Q_EMIT activeChanged();
    if (highlighted() != before)
        Q_EMIT matchesChanged();
    if (m_active)
        search();
}

int LessonFind::currentPiece() const
{
    return m_current >= 0 ? m_found.matches[size_t(m_current)].piece : -1;
}

int LessonFind::currentOccurrence() const
{
    return m_current >= 0 ? m_found.matches[size_t(m_current)].occurrence : -1;
}

QString LessonFind::status() const
{
    if (m_found.needle.isEmpty())
        return {};
    if (m_found.matches.empty())
        return QStringLiteral("无匹配项");
    return QStringLiteral("%1 / %2").arg(m_current + 1).arg(m_found.matches.size());
}

void LessonFind::setSources(std::vector<FindSource> sources)
{
    m_sources = std::make_shared<const std::vector<FindSource>>(std::move(sources));
    m_texts.reset();
    if (m_active || !m_found.needle.isEmpty())
        search();
}

bool LessonFind::hasMatch(int piece) const
{
    const auto at =
        std::lower_bound(m_found.matches.begin(), m_found.matches.end(), piece,
                         [](const FindMatch &match, int wanted) { return match.piece < wanted; });
    return at != m_found.matches.end() && at->piece == piece;
}

void LessonFind::showMatch(const QString &words, int occurrence)
{
    m_pendingOccurrence = occurrence;
    if (words == m_query && m_active) {
        search();
        return;
    }
    m_query = words;
    Q_EMIT queryChanged();
    if (m_active)
        search();
    else
        setActive(true);
}

void LessonFind::setOrigin(int piece)
{
    m_origin = qMax(0, piece);
}

void LessonFind::search()
{
    if (!m_active || !m_sources)
        return;
    const QString needle = findNeedle(m_query);
    const quint64 mine = m_generation->fetch_add(1) + 1;
    if (needle.isEmpty()) {
        apply({needle, {}, m_texts});
        return;
    }
    setSearching(true);
    m_watcher.setFuture(
        QtConcurrent::run(findMatches, m_sources, m_texts, needle, m_generation, mine));
}

void LessonFind::apply(FindMatches found)
{
    setSearching(false);
    if (found.texts)
        m_texts = found.texts;
    const QString statusBefore = status();
    const QString highlightedBefore = highlighted();
    const std::vector<FindMatch> matchesBefore = m_found.matches;
    const bool sameNeedle = found.needle == m_found.needle;
    const FindMatch currentBefore =
        m_current >= 0 ? m_found.matches[size_t(m_current)] : FindMatch{-1, -1};
    const int indexBefore = m_current;
    m_found = std::move(found);
    const std::vector<FindMatch> &matches = m_found.matches;
    // The same words again (the document was laid out anew) keep their place; new words start
    // at the first match from the reader's place on.
    auto at = sameNeedle ? std::find(matches.begin(), matches.end(), currentBefore) : matches.end();
    if (at == matches.end()) {
        at = std::find_if(matches.begin(), matches.end(),
                          [this](const FindMatch &match) { return match.piece >= m_origin; });
    }
    if (at == matches.end())
        at = matches.begin();
    if (m_pendingOccurrence >= 0 && !m_found.needle.isEmpty() && m_sources) {
        if (size_t(m_pendingOccurrence) < matches.size())
            at = matches.begin() + m_pendingOccurrence;
        m_pendingOccurrence = -1;
    }
    m_current = at == matches.end() ? -1 : int(at - matches.begin());
    if (highlighted() != highlightedBefore || matches != matchesBefore || !sameNeedle)
        Q_EMIT matchesChanged();
    const FindMatch currentNow = m_current >= 0 ? matches[size_t(m_current)] : FindMatch{-1, -1};
    if (m_current != indexBefore || !(currentNow == currentBefore) || !sameNeedle)
        Q_EMIT currentChanged();
    if (status() != statusBefore)
        Q_EMIT statusChanged();
}

void LessonFind::next()
{
    if (!m_found.matches.empty())
        setCurrent((m_current + 1) % int(m_found.matches.size()));
}

void LessonFind::previous()
{
    const int size = int(m_found.matches.size());
    if (size > 0)
        setCurrent((m_current - 1 + size) % size);
}

void LessonFind::setCurrent(int current)
{
    if (current == m_current)
        return;
    const QString before = status();
    m_current = current;
    m_origin = currentPiece();
    Q_EMIT currentChanged();
    if (status() != before)
        Q_EMIT statusChanged();
}

void LessonFind::setSearching(bool searching)
{
    if (searching == m_searching)
        return;
    m_searching = searching;
    Q_EMIT searchingChanged();
}

void LessonFind::waitForMatches()
{
    m_watcher.waitForFinished();
    QCoreApplication::sendPostedEvents(&m_watcher);
}
