#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What a key pressed on a focused GIF card, or in the study view, does. The card and the
// view share the frame keys; zoom, pan, onion skin and typed frame numbers are the view's
// own. The map follows what players' users already know: Space, ← → and , . step as in
// mpv, [ ] are slower and faster as in mpv and VLC, and A and B set the two ends of the
// range as an A-B loop does. Every digit starts a frame number, so none of them zooms.
// The step keys are the view's alone: a card leaves Page Up and Page Down to the document.
class GifKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Action {
        None,
        PlayPause,
        Previous,
        Next,
        RangeFirst,
        RangeLast,
        Loop,
        RangeStartHere,
        RangeEndHere,
        OpenStudy,
        ZoomIn,
        ZoomOut,
        ZoomFit,
        ZoomOneToOne,
        OnionSkin,
        StartFrameEntry,
        Copy,
        Save,
        Slower,
        Faster,
        PanLeft,
        PanRight,
        PanUp,
        PanDown,
        PreviousStep,
        NextStep,
        LoopStep,
        PlayStep,
        DrawAlong,
    };
    Q_ENUM(Action)

    using QObject::QObject;

    // `key` and `modifiers` as a key event gives them, `text` the characters it types;
    // `inStudyView` for the view's keys. Keys with Ctrl or Alt are left to the window, but
    // for the view's Ctrl + C and Ctrl + S.
    Q_INVOKABLE static Action actionFor(int key, int modifiers, const QString &text,
                                        bool inStudyView);
    // The key named in a control's tooltip and hint, "空格" for Space.
    Q_INVOKABLE static QString keyName(Action action);
    // The keys and what they do, as the help windows list them: pairs of texts, the
    // card's keys or the study view's.
    Q_INVOKABLE static QVariantList helpRows(bool inStudyView);
    // The card's rows and then the study view's own, each key named with where it works,
    // for the window that lists every shortcut.
    Q_INVOKABLE static QVariantList shortcutRows();
};
