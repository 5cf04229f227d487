#include "study_view_state.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "frame_save.h"

#include <algorithm>

StudyViewState::StudyViewState(QObject *parent)
    : QObject(parent), m_zoom(new ZoomPan(this)), m_entry(new FrameEntry(this))
{
}

void StudyViewState::setAssetPath(const QString &path)
{
    if (m_assetPath == path)
        return;
    m_assetPath = path;
    Q_EMIT assetPathChanged();
}

bool StudyViewState::keyPressed(int key, int modifiers, const QString &text)
{
    if (m_entry->isTyping() && typingKey(key, text))
        return true;
    if (key == Qt::Key_Escape && !(modifiers & ~Qt::KeypadModifier)) {
        if (m_messageKind == Refusal) {
            clearMessage();
            return true;
        }
        Q_EMIT closeRequested();
        return true;
    }
    const GifKeys::Action action = GifKeys::actionFor(key, modifiers, text, true);
    if (action == GifKeys::StartFrameEntry) {
        if (!isAnimated())
            return false;
        // The keypad's digits come with their text; the main row's by key.
        const QString digit = text.size() == 1 && text.at(0).isDigit()
                                  ? text
                                  : QString(QChar(u'0' + (key - Qt::Key_0)));
        m_entry->type(digit);
        return true;
    }
    return perform(action);
}

bool StudyViewState::typingKey(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_entry->commit(frameCount())) {
            clearMessage();
            goToFrame(m_entry->frame());
        } else {
            showMessage(Refusal, m_entry->message());
        }
        return true;
    case Qt::Key_Escape:
        m_entry->cancel();
        if (m_messageKind == Refusal)
            clearMessage();
        return true;
    case Qt::Key_Backspace:
        m_entry->erase();
        return true;
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        m_entry->type(text.size() == 1 && text.at(0).isDigit()
                          ? text
                          : QString(QChar(u'0' + (key - Qt::Key_0))));
        return true;
    }
    // Any other key leaves the number unfinished and does what it does.
    m_entry->cancel();
    return false;
}

bool StudyViewState::perform(int action)
{
    const QSizeF viewport = m_zoom->viewportSize();
    const QPointF centre(viewport.width() / 2, viewport.height() / 2);
    // A pan key moves the picture by an eighth of the view, as far as its edge allows.
    const double across = std::max(16.0, viewport.width() / 8);
    const double down = std::max(16.0, viewport.height() / 8);
    switch (GifKeys::Action(action)) {
    case GifKeys::ZoomIn:
        m_zoom->zoomIn(centre);
        return true;
    case GifKeys::ZoomOut:
        m_zoom->zoomOut(centre);
        return true;
    case GifKeys::ZoomFit:
        m_zoom->fit();
        return true;
    case GifKeys::ZoomOneToOne:
        m_zoom->zoomCentred(1);
        return true;
    case GifKeys::PanLeft:
        panBy(across, 0);
        return true;
    case GifKeys::PanRight:
        panBy(-across, 0);
        return true;
    case GifKeys::PanUp:
        panBy(0, down);
        return true;
    case GifKeys::PanDown:
        panBy(0, -down);
        return true;
    case GifKeys::Copy:
        copy();
        return true;
    case GifKeys::Save:
        requestSave();
        return true;
    default:
        break;
    }
    return performFrameAction(GifKeys::Action(action));
}

void StudyViewState::panBy(double dx, double dy)
{
    m_zoom->panBy(QPointF(dx, dy));
}

void StudyViewState::copy()
{
    const QImage picture = pictureNow();
    if (picture.isNull()) {
        showMessage(Refusal, QStringLiteral("没有可复制的图像"));
        return;
    }
    QGuiApplication::clipboard()->setImage(picture);
    showMessage(Note, QStringLiteral("已复制"));
}

void StudyViewState::requestSave()
{
    const QImage picture = pictureNow();
    if (picture.isNull()) {
        showMessage(Refusal, QStringLiteral("没有可保存的图像"));
        return;
    }
    m_savePicture = picture;
    m_saveFolder = SaveFolderMemory::instance()->folder();
    m_saveName = defaultFileName();
    m_saving = true;
    m_saveError.clear();
    m_replacePath.clear();
    Q_EMIT saveChanged();
    Q_EMIT saveDialogRequested();
}

void StudyViewState::saveTo(const QString &folder, const QString &name)
{
    if (!m_saving)
        return;
    const FrameSave::Target target = FrameSave::target(folder, name);
    if (!target.error.isEmpty()) {
        setSaveState(true, target.error, {});
        return;
    }
    if (target.exists) {
        setSaveState(true, {}, target.path);
        return;
    }
    write(target.path);
}

void StudyViewState::replaceExisting()
{
    if (!m_saving || m_replacePath.isEmpty())
        return;
    write(m_replacePath);
}

void StudyViewState::keepExisting()
{
    if (m_saving)
        setSaveState(true, {}, {});
}

void StudyViewState::cancelSave()
{
    if (!m_saving)
        return;
    m_savePicture = QImage();
    setSaveState(false, {}, {});
}

void StudyViewState::write(const QString &path)
{
    const QString error = FrameSave::writePng(m_savePicture, path);
    if (!error.isEmpty()) {
        // The dialog stays, so that another folder can be chosen.
        setSaveState(true, error, {});
        return;
    }
    const QFileInfo saved(path);
    SaveFolderMemory::instance()->remember(saved.absolutePath());
    m_savePicture = QImage();
    setSaveState(false, {}, {});
    m_savedPath = saved.absoluteFilePath();
    showMessage(Note, QStringLiteral("已保存到 %1").arg(m_savedPath));
}

void StudyViewState::setSaveState(bool saving, const QString &error, const QString &replacePath)
{
    if (m_saving == saving && m_saveError == error && m_replacePath == replacePath)
        return;
    m_saving = saving;
    m_saveError = error;
    m_replacePath = replacePath;
    Q_EMIT saveChanged();
}

void StudyViewState::clearMessage()
{
    showMessage(NoMessage, {});
}

void StudyViewState::showMessage(MessageKind kind, const QString &text)
{
    if (m_messageKind == kind && m_message == text)
        return;
    m_messageKind = kind;
    m_message = text;
    Q_EMIT messageChanged();
}
