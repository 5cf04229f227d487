#include "tutorial_catalogue.h"

#include "asset_bundle.h"
#include "logservice.h"
#include "pending_result.h"
#include "tutorial_info.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <memory>

namespace catalogue
{
namespace
{

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}

QString entryFault(qsizetype position, const QString &what)
{
    return QStringLiteral("Catalogue %1, entry %2 (position %3): %4")
        .arg(QLatin1String(assetPath))
        .arg(position + 1)
        .arg(position)
        .arg(what);
}

// An entry without a usable title is still listed; it is shown under its folder's name.
QString fallbackTitle(QString content)
{
    while (content.endsWith(QLatin1Char('/')))
        content.chop(1);
    return content.mid(content.lastIndexOf(QLatin1Char('/')) + 1);
}

void addFault(QList<CatalogueFault> &faults, qsizetype position, const QString &what)
{
    faults.append(CatalogueFault{position + 1, entryFault(position, what)});
}

// Appends the entries of the catalogue text to `entries` and what is wrong with the others to
// `faults`; see TutorialCatalogue.
LoadResult<qsizetype> readEntries(const QString &text, QList<TutorialInfo> &entries,
                                  QList<CatalogueFault> &faults)
{
    using Result = LoadResult<qsizetype>;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Result::failure(QStringLiteral("Catalogue %1 is not valid JSON: %2 at character %3.")
                                   .arg(QLatin1String(assetPath), parseError.errorString())
                                   .arg(parseError.offset));
    }
    if (!document.isArray()) {
        return Result::failure(QStringLiteral("Catalogue %1 must hold a JSON array, but holds %2.")
                                   .arg(QLatin1String(assetPath),
                                        document.isObject() ? QStringLiteral("an object")
                                                            : QStringLiteral("a single value")));
    }

    const QJsonArray elements = document.array();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QJsonValue element = elements.at(i);
        if (!element.isObject()) {
            addFault(faults, i,
                     QStringLiteral("must be an object, but is %1.").arg(jsonTypeName(element)));
            continue;
        }
        const QJsonObject object = element.toObject();

        const QJsonValue content = object.value(QLatin1String("content"));
        if (!content.isString()) {
            addFault(faults, i,
                     QStringLiteral("member \"content\" must be a string, but is %1.")
                         .arg(jsonTypeName(content)));
            continue;
        }
        const QString coverPath = content.toString() + QLatin1String("/cover.jpg");

        const QJsonValue title = object.value(QLatin1String("title"));
        if (!title.isString() && !title.isNull() && !title.isUndefined()) {
            addFault(faults, i,
                     QStringLiteral("member \"title\" must be a string, but is %1.")
                         .arg(jsonTypeName(title)));
            continue;
        }
        const QJsonValue desc = object.value(QLatin1String("desc"));
        if (!desc.isString() && !desc.isNull() && !desc.isUndefined()) {
            addFault(faults, i,
                     QStringLiteral("member \"desc\" must be a string, but is %1.")
                         .arg(jsonTypeName(desc)));
            continue;
        }
        const QString markdownPath = content.toString() + QLatin1String("/t.md");

        entries.append(TutorialInfo{
            coverPath, title.isString() ? title.toString() : fallbackTitle(content.toString()),
            markdownPath, desc.toString()});
    }
    return Result::success(elements.size());
}

} // namespace

QString formatElapsed(qint64 microseconds)
{
    const qint64 hours = microseconds / 3'600'000'000LL;
    const qint64 minutes = microseconds / 60'000'000LL % 60;
    const qint64 seconds = microseconds / 1'000'000LL % 60;
    const qint64 micros = microseconds % 1'000'000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

} // namespace catalogue

TutorialCatalogue::TutorialCatalogue(QList<TutorialInfo> entries, QObject *parent)
    : QObject(parent), m_entries(std::move(entries))
{
}

LoadResult<qsizetype> TutorialCatalogue::appendEntries(const QString &text)
{
    const qsizetype before = m_entries.size();
    const qsizetype faultsBefore = m_faults.size();
    const LoadResult<qsizetype> read = catalogue::readEntries(text, m_entries, m_faults);
    if (m_entries.size() != before)
        Q_EMIT entriesChanged();
    if (m_faults.size() != faultsBefore)
        Q_EMIT faultsChanged();
    return read;
}

QString TutorialCatalogue::faultNotice() const
{
    if (m_faults.isEmpty())
        return {};
    QStringList numbers;
    QStringList details;
    for (const CatalogueFault &fault : m_faults) {
        numbers << QString::number(fault.entry);
        details << fault.detail;
    }
    return QStringLiteral("教程目录中第 %1 项写得不对，没有列出；其余教程照常列出。\n%2")
        .arg(numbers.join(QStringLiteral("、")), details.join(QLatin1Char('\n')));
}

PendingResult *TutorialCatalogue::load(AssetBundle *bundle)
{
    using catalogue::assetPath;
    if (m_load && m_load->status() != PendingResult::Failed)
        return m_load;
    log_debug(QStringLiteral("loading %1 ").arg(QLatin1String(assetPath)));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();

    // Owned by the catalogue, so that the load never reaches a catalogue that is gone.
    auto *result = new PendingResult(this);
    m_load = result;
    PendingResult *text = bundle->loadText(QLatin1String(assetPath));
    auto onText = [this, result, text, clock] {
        // What the reader sees first says in the application's language what is wrong; the
        // technical detail follows for whoever looks closer.
        const QString unreadable = QStringLiteral("教程目录无法读取，所以没有列出教程。\n");
        if (text->status() == PendingResult::Failed) {
            result->fail(unreadable + text->errorText());
            return;
        }
        const LoadResult<qsizetype> appended = appendEntries(text->value().toString());
        if (!appended.ok()) {
            result->fail(unreadable + appended.errorText());
            return;
        }
        log_debug(QStringLiteral(" tlist loaded, length %1, time cost:%2")
                      .arg(appended.value())
                      .arg(catalogue::formatElapsed(clock->nsecsElapsed() / 1000)));
        result->succeed();
    };
    if (text->isFinished())
        QMetaObject::invokeMethod(result, onText, Qt::QueuedConnection);
    else
        QObject::connect(text, &PendingResult::finished, result, onText, Qt::SingleShotConnection);
    return result;
}
