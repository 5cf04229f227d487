#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a key pressed on a focused GIF card, or in the study view, does. The card and the
// view share the frame keys; zoom, onion skin and typed frame numbers are the view's own.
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
    };
    Q_ENUM(Action)

    using QObject::QObject;

    // `key` and `modifiers` as a key event gives them, `text` the characters it types;
    // `inStudyView` for the view's keys. Keys with Ctrl or Alt are left to the window, but
    // for the view's Ctrl + C and Ctrl + S.
    Q_INVOKABLE static Action actionFor(int key, int modifiers, const QString &text,
                                        bool inStudyView);
};
