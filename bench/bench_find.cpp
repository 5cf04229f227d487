// Find in a lesson and across the course, each figure beside a plain QTextDocument::find
// loop over the same text, in one run:
//   - lesson/*: every match of the words in a document, as the find counts them off the UI
//     thread (its first search, which also makes the text, and a later one), against
//     QTextDocument::find over the document's runs made as documents;
//   - typing/*: find as you type in the Markdown view: the time from the first key to the
//     first frame showing the current match, and the UI thread's longest gap meanwhile as
//     the heartbeat probe (UiHeartbeat) records it, against the time a QTextDocument::find
//     loop would hold the UI thread;
//   - course/*: the course index built from the collection's documents, and one search of
//     it, against QTextDocument::find over every tutorial made as one document.
// Documents: the collection's largest tutorial, a generated tutorial-like document of 5 MB
// and a generated 5 MB of plain words (the hostile documents' text, five times smaller).
//
//   bench_find [Google Benchmark flags]

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <memory>

#include "app_fonts.h"
#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "course_index.h"
#include "fetch_gif.h"
#include "find_text.h"
#include "lesson_find.h"
#include "markdown_build.h"
#include "markdown_with_scrollbar_state.h"
#include "synthetic_markdown.h"
#include "tutorial_catalogue.h"
#include "ui_heartbeat.h"

namespace
{

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString largestTutorial()
{
    QString largest;
    const QDir tutorials(QStringLiteral(TESSERINE_SOURCE_DIR "/assets/tutorials"));
    for (const QString &folder : tutorials.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString text = readFile(tutorials.filePath(folder + QStringLiteral("/t.md")));
        if (text.toUtf8().size() > largest.toUtf8().size())
            largest = text;
    }
    return largest;
}

// The hostile documents' plain text: numbered paragraphs of a hundred drawing words.
QString plainWords(qsizetype bytes)
{
    const QStringList words = QStringLiteral("line box ellipse shadow plane cylinder sphere light "
                                             "pencil contour proportion gesture sketch value edge "
                                             "form")
                                  .split(QLatin1Char(' '));
    QString out;
    for (int n = 0; out.size() < bytes; ++n) {
        QStringList paragraph;
        for (int i = 0; i < 100; ++i)
            paragraph << words.at((n + i * 7) % words.size());
        out += QStringLiteral("Paragraph %1: %2.\n\n").arg(n).arg(paragraph.join(QLatin1Char(' ')));
    }
    return out;
}

struct Document {
    QString markdown;
    QString words;
};

Document document(int which)
{
    switch (which) {
    case 0:
        return {largestTutorial(), QStringLiteral("明暗交界线")};
    case 1:
        return {syntheticMarkdown(5 * 1000 * 1000), QStringLiteral("透视")};
    default:
        return {plainWords(5 * 1000 * 1000), QStringLiteral("shadow")};
    }
}

const char *const documentNames[] = {"largest tutorial", "tutorial-like 5 MB", "words 5 MB"};

double msSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// QTextDocument::find from the start to the end of each document, counting the matches.
int findLoop(const std::vector<std::unique_ptr<QTextDocument>> &documents, const QString &words)
{
    int count = 0;
    for (const auto &document : documents) {
        QTextCursor cursor(document.get());
        while (!(cursor = document->find(words, cursor)).isNull())
            ++count;
    }
    return count;
}

void lesson(benchmark::State &state)
{
    const Document doc = document(int(state.range(0)));
    state.SetLabel(documentNames[state.range(0)]);
    const MarkdownBuild built =
        buildMarkdown(doc.markdown, createMarkdownStyleSheet({}), {1280, QString()});
    auto sources = std::make_shared<std::vector<FindSource>>();
    std::vector<std::unique_ptr<QTextDocument>> documents;
    for (const MarkdownPiece &piece : built.rendering.pieces) {
        sources->push_back({piece.script, piece.picture.alt});
        if (piece.script)
            documents.push_back(piece.script->makeDocument());
    }
    const QString needle = findNeedle(doc.words);
    double firstMs = 0, laterMs = 0, loopMs = 0;
    int ours = 0, theirs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const FindMatches first = findMatches(sources, nullptr, needle);
        firstMs += msSince(clock);
        clock.restart();
        const FindMatches later = findMatches(sources, first.texts, needle);
        laterMs += msSince(clock);
        state.SetIterationTime(msSince(clock) / 1e3);
        clock.restart();
        theirs = findLoop(documents, needle);
        loopMs += msSince(clock);
        ours = int(later.matches.size());
    }
    const double runs = double(state.iterations());
    state.counters["first_search_ms"] = firstMs / runs;
    state.counters["search_ms"] = laterMs / runs;
    state.counters["qtextdocument_find_ms"] = loopMs / runs;
    state.counters["matches"] = ours;
    state.counters["qtextdocument_matches"] = theirs;
}

// The Markdown view in a window, as the tutorial page places it.
class Viewer
{
public:
    Viewer()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine.addImageProvider(QStringLiteral("asset"), new AssetImageProvider);
        m_window.resize(1280, 800);
        m_window.show();
        m_component.setData(R"(
            import QtQuick
            import Tesserine
            MarkdownWithScrollbar { anchors.fill: parent }
        )",
                            QUrl());
        if (m_component.isError())
            qFatal("%s", qPrintable(m_component.errorString()));
    }

    // Shows the document; then types the words, a key at a time, each as the last one's
    // matches are shown, and measures until the first match is on screen.
    void type(const QString &markdown, const QString &words, double *firstMatchMs,
              double *longestGapMs)
    {
        QObject *object = m_component.beginCreate(m_engine.rootContext());
        m_component.setInitialProperties(object, {{QStringLiteral("markdownText"), markdown}});
        std::unique_ptr<QQuickItem> view(qobject_cast<QQuickItem *>(object));
        view->setParentItem(m_window.contentItem());
        m_component.completeCreate();
        auto *state = view->findChild<MarkdownWithScrollbarState *>();
        waitUntil([&] { return !state->loading(); });
        spin(500); // the first pieces are laid out
        LessonFind *find = state->find();
        UiHeartbeat probe;
        spin(50);
        probe.reset();
        QElapsedTimer clock;
        clock.start();
        find->setActive(true);
        // Chinese comes from the input method at once; Latin letters a key at a time.
        const bool latin = words.front().unicode() < 0x80;
        for (qsizetype typed = latin ? 1 : words.size(); typed <= words.size(); ++typed) {
            find->setQuery(words.left(typed));
            waitUntil([&] { return !find->searching(); });
            if (typed == (latin ? 1 : words.size())) {
                waitUntil([&] { return find->current() >= 0; });
                nextFrame();
                *firstMatchMs = msSince(clock);
            }
        }
        nextFrame();
        *longestGapMs = double(probe.longestGapMs());
        view.reset();
        spin(1500); // the document goes over many turns of the event loop
    }

private:
    void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    template <typename Condition> void waitUntil(Condition condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 180000)
                qFatal("gave up waiting after three minutes");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
    }
    void nextFrame()
    {
        QEventLoop loop;
        const auto frame =
            QObject::connect(&m_window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        m_window.update();
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(frame);
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQmlComponent m_component{&m_engine};
};

std::unique_ptr<Viewer> sharedViewer;

void typing(benchmark::State &state)
{
    if (!sharedViewer)
        sharedViewer = std::make_unique<Viewer>();
    const Document doc = document(int(state.range(0)));
    state.SetLabel(documentNames[state.range(0)]);
    double firstMs = 0, gapMs = 0;
    for (auto _ : state) {
        double first = 0, gap = 0;
        sharedViewer->type(doc.markdown, doc.words, &first, &gap);
        state.SetIterationTime(first / 1e3);
        firstMs += first;
        gapMs = std::max(gapMs, gap);
    }
    // The peer: the same words found on the UI thread by a plain loop over the document's
    // runs made as documents, what a find without a worker would hold the window up for.
    const MarkdownBuild built =
        buildMarkdown(doc.markdown, createMarkdownStyleSheet({}), {1280, QString()});
    std::vector<std::unique_ptr<QTextDocument>> documents;
    for (const MarkdownPiece &piece : built.rendering.pieces) {
        if (piece.script)
            documents.push_back(piece.script->makeDocument());
    }
    QElapsedTimer clock;
    clock.start();
    benchmark::DoNotOptimize(findLoop(documents, doc.words));
    state.counters["first_match_ms"] = firstMs / double(state.iterations());
    state.counters["longest_gap_ms"] = gapMs;
    state.counters["qtextdocument_find_ms"] = msSince(clock);
}

void course(benchmark::State &state)
{
    TutorialCatalogue catalogue;
    const LoadResult<qsizetype> appended = catalogue.appendEntries(readFile(
        QStringLiteral(TESSERINE_SOURCE_DIR "/") + QString::fromLatin1(catalogue::assetPath)));
    if (!appended.ok()) {
        state.SkipWithError("the catalogue cannot be read");
        return;
    }
    const ReadText read = [](const QString &path) {
        return LoadResult<QString>::success(
            readFile(QStringLiteral(TESSERINE_SOURCE_DIR "/") + path));
    };
    const QString words = QStringLiteral("明暗交界线");
    std::vector<std::unique_ptr<QTextDocument>> documents;
    for (const TutorialInfo &tutorial : catalogue.entries()) {
        documents.push_back(std::make_unique<QTextDocument>());
        documents.back()->setMarkdown(read(tutorial.markdownPath).value());
    }
    double buildMs = 0, searchMs = 0, loopMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::vector<CourseText> index = buildCourseIndex(catalogue.entries(), read);
        buildMs += msSince(clock);
        state.SetIterationTime(msSince(clock) / 1e3);
        clock.restart();
        benchmark::DoNotOptimize(searchCourse(index, findNeedle(words), 5).size());
        searchMs += msSince(clock);
        clock.restart();
        benchmark::DoNotOptimize(findLoop(documents, words));
        loopMs += msSince(clock);
    }
    const double runs = double(state.iterations());
    state.counters["tutorials"] = double(catalogue.entries().size());
    state.counters["index_build_ms"] = buildMs / runs;
    state.counters["search_ms"] = searchMs / runs;
    state.counters["qtextdocument_find_ms"] = loopMs / runs;
}

} // namespace

BENCHMARK(lesson)->DenseRange(0, 2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(typing)->DenseRange(0, 2)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(course)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    useApplicationFonts();
    AssetBundle bundle(QStringLiteral(TESSERINE_SOURCE_DIR));
    AssetBundle::setInstance(&bundle);
    GifAssetSource gifAssets([&bundle](const QString &path) { return bundle.read(path); });
    GifAssetSource::setInstance(&gifAssets);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedViewer.reset();
    GifAssetSource::setInstance(nullptr);
    AssetBundle::setInstance(nullptr);
    return 0;
}
