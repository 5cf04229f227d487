// Opening a document in the Markdown view, as the tutorial page does: the time from handing
// the view its text to the first frame that shows some of it, beside cmark-gfm's own parse
// of the same text, and the longest stretch the UI thread went without running its event
// loop meanwhile. Generated documents of 1, 2, 4 and 5 MB show how the cost grows; one of
// the collection's tutorials shows what a short document costs.
//
//   bench_document_open --benchmark_filter='generated/1/'    (one size only)

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

#include "app_fonts.h"
#include "asset_bundle.h"
#include "asset_image_provider.h"
#include "cmark_document.h"
#include "fetch_gif.h"
#include "markdown_build.h"
#include "synthetic_markdown.h"

namespace
{

// Measures the longest gap between two turns of the event loop: a timer due every
// millisecond that comes late by the length of any stall.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap so far, the one still open included, in milliseconds.
    double longestMs()
    {
        tick();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Whether a text piece with some text is in the scene and visible.
bool showsText(QQuickItem *item)
{
    if (!item->isVisible())
        return false;
    if (item->objectName() == QLatin1String("markdownText")) {
        const auto *document = item->property("textDocument").value<QQuickTextDocument *>();
        if (document && !document->textDocument()->isEmpty())
            return true;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), showsText);
}

struct Opening {
    double firstPaintMs = 0;
    double longestStallMs = 0;
};

// The view in one window, as the tutorial page places it.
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
        // The first opening also loads the types, fonts and style: it is not measured.
        open(QStringLiteral("# Warm-up\n\nText."));
    }

    Opening open(const QString &markdown)
    {
        Opening opening;
        QEventLoop loop;
        bool painted = false;
        QElapsedTimer clock;
        const QMetaObject::Connection frames =
            QObject::connect(&m_window, &QQuickWindow::frameSwapped, &loop, [&] {
                if (!painted && showsText(m_window.contentItem())) {
                    painted = true;
                    opening.firstPaintMs = double(clock.nsecsElapsed()) / 1e6;
                    loop.quit();
                }
            });
        StallMeter stalls;
        clock.start();
        // Built into the window before it completes, so that it knows its window's size
        // from the start, as it does inside a page.
        QObject *object = m_component.beginCreate(m_engine.rootContext());
        m_component.setInitialProperties(object, {{QStringLiteral("markdownText"), markdown}});
        auto *view = qobject_cast<QQuickItem *>(object);
        view->setParentItem(m_window.contentItem());
        m_component.completeCreate();
        QTimer::singleShot(180000, &loop, &QEventLoop::quit);
        if (!painted)
            loop.exec();
        opening.longestStallMs = stalls.longestMs();
        QObject::disconnect(frames);
        if (!painted)
            qFatal("the document was not shown within three minutes");
        delete view;
        // The document is let go over many turns of the event loop: all of it goes before
        // the next opening is measured.
        QEventLoop settling;
        QTimer::singleShot(1500, &settling, &QEventLoop::quit);
        settling.exec();
        return opening;
    }

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    QQmlComponent m_component{&m_engine};
};

// Made on first use and gone before the application.
std::unique_ptr<Viewer> sharedViewer;

Viewer &viewer()
{
    if (!sharedViewer)
        sharedViewer = std::make_unique<Viewer>();
    return *sharedViewer;
}

// The fastest of three parses: the figure the opening is held against is cmark-gfm's best.
double cmarkParseMs(const QByteArray &utf8)
{
    double fastest = std::numeric_limits<double>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        const CmarkDocument document(utf8);
        benchmark::DoNotOptimize(document.root());
        fastest = std::min(fastest, double(clock.nsecsElapsed()) / 1e6);
    }
    return fastest;
}

void report(benchmark::State &state, const QString &markdown, double paintMs, double stallMs)
{
    const QByteArray utf8 = markdown.toUtf8();
    const double parseMs = cmarkParseMs(utf8);
    state.counters["bytes"] = double(utf8.size());
    state.counters["first_paint_ms"] = paintMs;
    state.counters["cmark_parse_ms"] = parseMs;
    state.counters["paint_per_parse"] = paintMs / std::max(parseMs, 1e-3);
    state.counters["paint_ms_per_MB"] = paintMs / (double(utf8.size()) / 1e6);
    state.counters["longest_stall_ms"] = stallMs;
}

void measureOpening(benchmark::State &state, const QString &markdown)
{
    double paintMs = 0, stallMs = 0;
    for (auto _ : state) {
        const Opening opening = viewer().open(markdown);
        state.SetIterationTime(opening.firstPaintMs / 1e3);
        paintMs += opening.firstPaintMs;
        stallMs = std::max(stallMs, opening.longestStallMs);
    }
    report(state, markdown, paintMs / double(state.iterations()), stallMs);
}

// A generated document of state.range(0) megabytes.
void generated(benchmark::State &state)
{
    measureOpening(state, syntheticMarkdown(state.range(0) * 1000 * 1000));
}

// The worker's share of a generated document of state.range(0) megabytes: the build alone,
// on this thread, beside the parse.
void build(benchmark::State &state)
{
    const QString markdown = syntheticMarkdown(state.range(0) * 1000 * 1000);
    const MarkdownStyleSheet sheet = createMarkdownStyleSheet({});
    const MarkdownBuildContext context{1280, QStringLiteral(TESSERINE_SOURCE_DIR "/")};
    double buildMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const MarkdownBuild built = buildMarkdown(markdown, sheet, context);
        benchmark::DoNotOptimize(built.pieces.size());
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        buildMs += ms;
    }
    const double parseMs = cmarkParseMs(markdown.toUtf8());
    state.counters["build_ms"] = buildMs / double(state.iterations());
    state.counters["cmark_parse_ms"] = parseMs;
    state.counters["build_per_parse"] = buildMs / double(state.iterations()) / parseMs;
}

// The longest of the collection's tutorials.
void tutorial(benchmark::State &state)
{
    QFile file(QStringLiteral(TESSERINE_SOURCE_DIR "/assets/tutorials/01-lines/t.md"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the tutorial cannot be read");
        return;
    }
    measureOpening(state, QString::fromUtf8(file.readAll()));
}

} // namespace

BENCHMARK(build)->Arg(5)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(tutorial)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(generated)->Arg(1)->Arg(2)->Arg(4)->Arg(5)->Iterations(2)->UseManualTime()->Unit(
    benchmark::kMillisecond);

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
