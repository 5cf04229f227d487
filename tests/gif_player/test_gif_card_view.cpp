#include <QtTest>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>

#include "fetch_gif.h"
#include "gif_card_state.h"
#include "virtual_scheduler.h"

Q_IMPORT_QML_PLUGIN(TesserinePlugin)

// GifCard as QML builds it, over the GIF fixtures, with its controller on virtual time.
class TestGifCardView : public QObject
{
    Q_OBJECT

    VirtualScheduler m_clock;
    QQmlEngine *m_engine = nullptr;

    std::unique_ptr<QQuickItem> makeCard(const QString &assetPath)
    {
        QQmlComponent component(m_engine);
        component.setData("import QtQuick\nimport Tesserine\nGifCard { width: 600 }",
                          QUrl(QStringLiteral("qrc:/test/Card.qml")));
        if (component.isError()) {
            qWarning() << component.errors();
            return nullptr;
        }
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("assetPath"), assetPath}}));
        if (!object)
            qWarning() << component.errors();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("tesserine.debug=false"));
        FrameScheduler::setDefaultScheduler(&m_clock);
        setGifAssetReader([](const QString &path, QByteArray *bytes, QString *errorText) {
            QFile file(QStringLiteral(TESSERINE_TEST_DATA_DIR "/") + path);
            if (!file.open(QIODevice::ReadOnly)) {
                *errorText = QStringLiteral("no asset %1").arg(path);
                return false;
            }
            *bytes = file.readAll();
            return true;
        });
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }
    void cleanupTestCase()
    {
        setGifAssetReader({});
        FrameScheduler::setDefaultScheduler(nullptr);
    }

    void missingAssetShowsTheError()
    {
        auto card = makeCard(QStringLiteral("missing.gif"));
        QVERIFY(card);
        auto *errorText = card->findChild<QQuickItem *>(QStringLiteral("errorText"));
        QVERIFY(errorText);
        QTRY_VERIFY(errorText->isVisible());
        QVERIFY(errorText->property("text").toString().startsWith(QLatin1String("Error: ")));
        auto *state = card->property("cardState").value<GifCardState *>();
        QCOMPARE(state->frameCount(), 1);
        QVERIFY(!state->controller()->isStepPending());
    }

    void decodedCardLoopsAndShowsTheRangeRowFromThreeFrames_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<int>("frames");
        QTest::newRow("two frames") << "two_frames.gif" << 2;
        QTest::newRow("three frames") << "three_frames.gif" << 3;
    }
    void decodedCardLoopsAndShowsTheRangeRowFromThreeFrames()
    {
        QFETCH(QString, asset);
        QFETCH(int, frames);
        if (!QFile::exists(QStringLiteral(TESSERINE_TEST_DATA_DIR "/") + asset))
            QSKIP("GIF fixture missing");

        auto card = makeCard(asset);
        QVERIFY(card);
        auto *state = card->property("cardState").value<GifCardState *>();
        QTRY_COMPARE(state->frameCount(), frames);
        QCOMPARE(state->controller()->mode(), GifControllerState::repeat);
        auto *rangeRow = card->findChild<QQuickItem *>(QStringLiteral("rangeRow"));
        QVERIFY(rangeRow);
        QCOMPARE(rangeRow->isVisible(), frames > 2);
        QCOMPARE(rangeRow->property("item").value<QObject *>() != nullptr, frames > 2);

        // Removing the card takes its controller's timer with it.
        QPointer<GifController2> controller = state->controller();
        QVERIFY(controller->isStepPending());
        card.reset();
        QCOMPARE(m_clock.pendingCount(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!controller);
    }
};

QTEST_MAIN(TestGifCardView)
#include "test_gif_card_view.moc"
