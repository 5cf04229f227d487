// A key press in the study view to the frame on screen: → on tutorial 06's sphere GIF
// (960 x 540, 194 frames) with the onion skin on and the timeline following, beside a
// minimal Qt Quick window whose key handler swaps an Image between two frames of the same
// GIF, drawn as large as the window as the study view draws its picture. Under Xvfb the
// scene graph renders in software, so much of either figure is the drawing itself. Each iteration
// presses the key and waits for the first frame the window swaps after synchronising the change;
// the figures are that wait. A third run presses → at a 30 Hz key repeat (every 33 ms) and counts
// the presses still waiting when the next one comes, which is what falling behind would look like.
//
// Needs a display (run it under xvfb-run), as a learner's window would.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>

#include "fetch_gif.h"
#include "gif_card_state.h"
#include "gif_compositor.h"
#include "gif_decoder.h"

namespace
{

const QString kSphere = QStringLiteral("assets/tutorials/08-sphere-light/sphere-shading.gif");

LoadResult<QByteArray> readSourceAsset(const QString &path)
{
    QFile file(QStringLiteral(TESSERINE_SOURCE_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult<QByteArray>::failure(QStringLiteral("no asset %1").arg(path));
    return LoadResult<QByteArray>::success(file.readAll());
}

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Times from a key press on `window` to the first frame swapped after the scene graph has
// synchronised the change the key made.
class FrameWatch
{
public:
    explicit FrameWatch(QQuickWindow *window) : m_window(window)
    {
        m_sync = QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this] {
                if (m_armed.load())
                    m_synced.store(true);
            },
            Qt::DirectConnection);
        m_swap = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [this] {
                if (m_synced.load())
                    m_shown.store(true);
            },
            Qt::DirectConnection);
    }
    ~FrameWatch()
    {
        QObject::disconnect(m_sync);
        QObject::disconnect(m_swap);
    }
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    // Milliseconds from pressing `key` to its frame on screen; negative when none came.
    double press(int key)
    {
        m_shown.store(false);
        m_synced.store(false);
        QElapsedTimer clock;
        clock.start();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &down);
        QCoreApplication::sendEvent(m_window, &up);
        m_armed.store(true);
        const bool shown = waitFor([this] { return m_shown.load(); }, 5000);
        m_armed.store(false);
        return shown ? double(clock.nsecsElapsed()) / 1e6 : -1;
    }

private:
    QQuickWindow *m_window;
    QMetaObject::Connection m_sync;
    QMetaObject::Connection m_swap;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_synced{false};
    std::atomic<bool> m_shown{false};
};

struct Rig {
    QQmlEngine engine;
    // Destroyed first, with the items it owns, while the engine is still there.
    QQuickWindow window;
    QQuickItem *root = nullptr;
    bool ready = false;

    explicit Rig(const QByteArray &qml)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/bench/Item.qml")));
        root = qobject_cast<QQuickItem *>(component.create());
        if (!root) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        root->setParent(&window);
        root->setParentItem(window.contentItem());
        window.resize(1280, 800);
        window.show();
        window.requestActivate();
        ready = waitFor([this] { return window.isExposed(); });
    }
};

double g_studyMean = 0;
double g_minimalMean = 0;

void report(benchmark::State &state, const std::vector<double> &waits, double *mean)
{
    std::vector<double> sorted = waits;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double w : sorted)
        sum += w;
    const double average = sorted.empty() ? 0 : sum / double(sorted.size());
    state.counters["mean_ms"] = average;
    state.counters["p95_ms"] = sorted.empty() ? 0 : sorted[size_t(double(sorted.size()) * 0.95)];
    state.counters["max_ms"] = sorted.empty() ? 0 : sorted.back();
    *mean = average;
}

// The study view of a card over the sphere GIF, paused, onion skin on.
std::unique_ptr<Rig> studyRig()
{
    auto rig = std::make_unique<Rig>("import QtQuick\nimport Tesserine.GifPlayer\n"
                                     "import Tesserine.GifPlayer.Study\n"
                                     "Item { width: 1280; height: 800\n"
                                     "  GifCard { objectName: \"card\"; width: 600;\n"
                                     "    studyView: Component { GifStudyView {} }\n"
                                     "    assetPath: \"" +
                                     kSphere.toUtf8() + "\" } }");
    if (!rig->ready)
        return nullptr;
    auto *card = rig->root->findChild<QQuickItem *>(QStringLiteral("card"));
    auto *state = card ? card->property("cardState").value<GifCardState *>() : nullptr;
    if (!state || !waitFor([state] { return state->frameCount() == 194; }))
        return nullptr;
    QMetaObject::invokeMethod(card, "openStudyView");
    QObject *view = nullptr;
    if (!waitFor([&] {
            view = card->findChild<QObject *>(QStringLiteral("studyView"));
            return view && view->property("opened").toBool();
        }))
        return nullptr;
    FrameWatch watch(&rig->window);
    watch.press(Qt::Key_Space); // pause
    if (state->runState() != GifCardState::Paused)
        watch.press(Qt::Key_Space);
    watch.press(Qt::Key_O);
    return rig;
}

void studyViewKeyToFrame(benchmark::State &state)
{
    std::unique_ptr<Rig> rig = studyRig();
    if (!rig) {
        state.SkipWithError("the study view did not open");
        return;
    }
    FrameWatch watch(&rig->window);
    std::vector<double> waits;
    for (auto _ : state) {
        const double ms = watch.press(Qt::Key_Right);
        if (ms < 0) {
            state.SkipWithError("no frame came");
            return;
        }
        waits.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    report(state, waits, &g_studyMean);
}

void minimalWindowKeyToFrame(benchmark::State &state)
{
    // Two composited frames of the same GIF, as pictures the Image caches after first use.
    const GifFrames frames = decodeGif(readSourceAsset(kSphere).value()).value();
    QTemporaryDir dir;
    GifCompositor compositor(frames);
    const QString a = dir.filePath(QStringLiteral("a.png"));
    const QString b = dir.filePath(QStringLiteral("b.png"));
    compositor.composite(10).save(a);
    compositor.composite(150).save(b);
    // As large as the window, as the study view shows its picture.
    const QByteArray qml = "import QtQuick\nImage { id: image; focus: true; property bool flip\n"
                           "  width: 1280; height: 800; fillMode: Image.PreserveAspectFit\n"
                           "  source: flip ? \"file://" +
                           b.toUtf8() + "\" : \"file://" + a.toUtf8() +
                           "\"\n"
                           "  Keys.onRightPressed: image.flip = !image.flip }";
    Rig rig(qml);
    if (!rig.ready) {
        state.SkipWithError("the window did not show");
        return;
    }
    rig.root->forceActiveFocus();
    FrameWatch watch(&rig.window);
    watch.press(Qt::Key_Right); // both pictures loaded and cached
    watch.press(Qt::Key_Right);
    std::vector<double> waits;
    for (auto _ : state) {
        const double ms = watch.press(Qt::Key_Right);
        if (ms < 0) {
            state.SkipWithError("no frame came");
            return;
        }
        waits.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    report(state, waits, &g_minimalMean);
}

// → held at a 30 Hz key repeat: a press is late when the frame of the one before has not
// been shown by the time it comes.
void studyViewHeldKey(benchmark::State &state)
{
    std::unique_ptr<Rig> rig = studyRig();
    if (!rig) {
        state.SkipWithError("the study view did not open");
        return;
    }
    FrameWatch watch(&rig->window);
    int late = 0;
    int presses = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer repeat;
        repeat.start();
        const double ms = watch.press(Qt::Key_Right);
        ++presses;
        worst = std::max(worst, ms);
        if (ms < 0 || ms > 1000.0 / 30)
            ++late;
        // The next press comes 33 ms after this one, as a key repeat would send it.
        waitFor([&repeat] { return repeat.elapsed() >= 33; });
        state.SetIterationTime(double(repeat.nsecsElapsed()) / 1e9);
    }
    state.counters["presses"] = presses;
    state.counters["late"] = late;
    state.counters["worst_ms"] = worst;
}

} // namespace

BENCHMARK(studyViewKeyToFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(minimalWindowKeyToFrame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(studyViewHeldKey)->UseManualTime()->Iterations(150)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    GifAssetSource assets{readSourceAsset};
    GifAssetSource::setInstance(&assets);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_minimalMean > 0)
        std::printf("study view / minimal window, mean key press to frame: %.2f\n",
                    g_studyMean / g_minimalMean);
    GifAssetSource::setInstance(nullptr);
    return 0;
}
