#include "course_search.h"

#include "asset_bundle.h"
#include "find_text.h"
#include "navigation_stack.h"
#include "tutorial_catalogue.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QtConcurrent/QtConcurrentRun>

namespace
{

constexpr int sentencesEach = 5;

// The sentence as rich text, every occurrence of the words in bold.
QString emphasised(const QString &sentence, const QString &needle)
{
    QString html;
    qsizetype from = 0;
    for (const qsizetype at : findAll(sentence, needle)) {
        html += sentence.mid(from, at - from).toHtmlEscaped();
        html += QStringLiteral("<b>") + sentence.mid(at, needle.size()).toHtmlEscaped() +
                QStringLiteral("</b>");
        from = at + needle.size();
    }
    return html + sentence.mid(from).toHtmlEscaped();
}

} // namespace

CourseSearch::CourseSearch(QObject *parent) : QObject(parent)
{
    connect(&m_build, &QFutureWatcherBase::finished, this, [this] {
        m_index = m_build.result();
        m_ready = true;
        Q_EMIT readyChanged();
        search();
    });
}

CourseSearch::~CourseSearch()
{
    m_build.waitForFinished();
}

CourseSearch *CourseSearch::create(QQmlEngine *, QJSEngine *)
{
    CourseSearch *search = instance();
    QQmlEngine::setObjectOwnership(search, QQmlEngine::CppOwnership);
    return search;
}

void CourseSearch::setSource(QList<TutorialInfo> tutorials, ReadText read)
{
    m_tutorials = std::move(tutorials);
    m_read = std::move(read);
}

void CourseSearch::prepare()
{
    if (m_ready || m_build.isRunning())
        return;
    const QList<TutorialInfo> tutorials =
        m_tutorials ? *m_tutorials : TutorialCatalogue::instance()->entries();
    ReadText read = m_read;
    if (!read) {
        read = [root = AssetBundle::instance()->root()](const QString &path) {
            return AssetBundle::readTextIn(root, path);
        };
    }
    m_build.setFuture(QtConcurrent::run(buildCourseIndex, tutorials, read));
}

void CourseSearch::waitUntilReady()
{
    m_build.waitForFinished();
    QCoreApplication::sendPostedEvents(&m_build);
}

void CourseSearch::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    prepare();
    search();
}

void CourseSearch::search()
{
    if (!m_ready)
        return;
    const QString needle = findNeedle(m_query);
    m_hits = searchCourse(m_index, needle, sentencesEach);
    QVariantList rows;
    for (qsizetype result = 0; result < m_hits.size(); ++result) {
        const CourseHit &hit = m_hits.at(result);
        for (qsizetype k = 0; k < hit.sentences.size(); ++k) {
            const CourseSentence &sentence = hit.sentences.at(k);
            rows.append(QVariantMap{{QStringLiteral("title"), hit.title},
                                    {QStringLiteral("count"), hit.count},
                                    {QStringLiteral("text"), emphasised(sentence.text, needle)},
                                    {QStringLiteral("plain"), sentence.text},
                                    {QStringLiteral("first"), k == 0},
                                    {QStringLiteral("result"), int(result)},
                                    {QStringLiteral("sentence"), int(k)}});
        }
    }
    m_rows = rows;
    Q_EMIT resultsChanged();
}

QString CourseSearch::status() const
{
    if (findNeedle(m_query).isEmpty())
        return {};
    if (!m_ready)
        return QStringLiteral("正在读取教程…");
    if (m_hits.isEmpty())
        return QStringLiteral("没有教程提到“%1”").arg(m_query.trimmed());
    int count = 0;
    for (const CourseHit &hit : m_hits)
        count += hit.count;
    return QStringLiteral("%1 篇教程，共 %2 处").arg(m_hits.size()).arg(count);
}

void CourseSearch::requestOpen(const QString &words)
{
    if (!words.isEmpty())
        setQuery(words);
    prepare();
    Q_EMIT openRequested();
}

void CourseSearch::openResult(int result, int sentence)
{
    if (result < 0 || result >= m_hits.size())
        return;
    const CourseHit &hit = m_hits.at(result);
    if (sentence < 0 || sentence >= hit.sentences.size())
        return;
    m_requestPath = hit.markdownPath;
    m_request = {{QStringLiteral("words"), m_query},
                 {QStringLiteral("occurrence"), hit.sentences.at(sentence).occurrence}};
    NavigationStack::instance()->openTutorial(hit.markdownPath, hit.title);
}

QVariantMap CourseSearch::takeFindRequest(const QString &markdownPath)
{
    if (markdownPath != m_requestPath)
        return {};
    m_requestPath.clear();
    return std::exchange(m_request, {});
}
