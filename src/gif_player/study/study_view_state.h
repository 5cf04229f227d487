#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "frame_entry.h"
#include "gif_keys.h"
#include "zoom_pan.h"

// What the study view shows and does apart from its layout: the zoom, the frame number
// being typed, the view's one message and its kind, and the copy and save of the picture
// on screen. The keys reach it through keyPressed(). A GIF (GifStudyState) and a still
// picture (StillStudyState) are two small kinds of it: the GIF adds frames and the onion
// skin, the still has one picture.
//
// Saving goes in three steps: requestSave() fixes the picture and its name at once (a
// looping GIF moves on while the dialog is open), saveTo() checks the folder and the
// name and asks first when a file is there, replaceExisting() or cancelSave() answers.
class StudyViewState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A GIF's or a still's study state")

    /// The picture's zoom and pan.
    Q_PROPERTY(ZoomPan *zoom READ zoom CONSTANT)
    /// The frame number being typed.
    Q_PROPERTY(FrameEntry *entry READ entry CONSTANT)
    /// Whether the picture has frames to step and to type the number of.
    Q_PROPERTY(bool animated READ isAnimated CONSTANT)
    /// The asset path of the picture, which names saved files.
    Q_PROPERTY(QString assetPath READ assetPath WRITE setAssetPath NOTIFY assetPathChanged)
    /// The view's one message ("已复制", where a frame was saved, a refusal); empty for none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    /// Whether the message reports a success or a refusal.
    Q_PROPERTY(MessageKind messageKind READ messageKind NOTIFY messageChanged)
    /// The file the latest save wrote, for the learner to select and copy; empty before.
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY messageChanged)
    /// A save is under way: its picture is fixed and the save dialog is open.
    Q_PROPERTY(bool saving READ isSaving NOTIFY saveChanged)
    /// The folder the save dialog offers (the one last saved to in this run).
    Q_PROPERTY(QString saveFolder READ saveFolder NOTIFY saveChanged)
    /// The file name the save dialog offers, fixed when the save was asked for.
    Q_PROPERTY(QString saveName READ saveName NOTIFY saveChanged)
    /// Why the folder or name in the save dialog was refused; empty otherwise.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveChanged)
    /// The file that would be replaced, while the learner is asked; empty otherwise.
    Q_PROPERTY(QString replacePath READ replacePath NOTIFY saveChanged)

public:
    enum MessageKind { NoMessage, Note, Refusal };
    Q_ENUM(MessageKind)

    explicit StudyViewState(QObject *parent = nullptr);

    ZoomPan *zoom() const { return m_zoom; }
    FrameEntry *entry() const { return m_entry; }
    virtual bool isAnimated() const { return false; }
    QString assetPath() const { return m_assetPath; }
    void setAssetPath(const QString &path);
    QString message() const { return m_message; }
    MessageKind messageKind() const { return m_messageKind; }
    QString savedPath() const { return m_savedPath; }
    bool isSaving() const { return m_saving; }
    QString saveFolder() const { return m_saveFolder; }
    QString saveName() const { return m_saveName; }
    QString saveError() const { return m_saveError; }
    QString replacePath() const { return m_replacePath; }

    // A key the view's content was given; true when the view used it. Escape ends a
    // typed number first, then clears a refusal, and only then closes the view.
    Q_INVOKABLE bool keyPressed(int key, int modifiers, const QString &text);
    // Does what `action` (a GifKeys::Action) stands for; true when it applies here.
    Q_INVOKABLE bool perform(int action);

    Q_INVOKABLE void copy();
    // Fixes the picture on screen and its file name for the save dialog, and opens it.
    Q_INVOKABLE void requestSave();
    // The learner chose `folder` and `name` in the save dialog.
    Q_INVOKABLE void saveTo(const QString &folder, const QString &name);
    // The file at replacePath is replaced by the fixed picture.
    Q_INVOKABLE void replaceExisting();
    // Keeps the existing file; the save dialog stays open for another name.
    Q_INVOKABLE void keepExisting();
    // The save dialog was closed without saving.
    Q_INVOKABLE void cancelSave();
    Q_INVOKABLE void clearMessage();

Q_SIGNALS:
    void assetPathChanged();
    void messageChanged();
    void saveChanged();
    void closeRequested();
    void saveDialogRequested();

protected:
    // The picture on screen, as its decoded pixels; null when there is none.
    virtual QImage pictureNow() = 0;
    // The name a saved copy of the picture on screen gets.
    virtual QString defaultFileName() const = 0;
    // The frame actions, for a kind that has frames.
    virtual bool performFrameAction(GifKeys::Action) { return false; }
    // Frames a typed number may name; 0 when there are none.
    virtual int frameCount() const { return 0; }
    virtual void goToFrame(int) {}

    void showMessage(MessageKind kind, const QString &text);

private:
    bool typingKey(int key, const QString &text);
    void panBy(double dx, double dy);
    void write(const QString &path);
    void setSaveState(bool saving, const QString &error, const QString &replacePath);

    ZoomPan *m_zoom;
    FrameEntry *m_entry;
    QString m_assetPath;
    QString m_message;
    MessageKind m_messageKind = NoMessage;
    QString m_savedPath;
    bool m_saving = false;
    QImage m_savePicture;
    QString m_saveFolder;
    QString m_saveName;
    QString m_saveError;
    QString m_replacePath;
};
