#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Hands keyboard focus to a control a view does not own, such as the file name field of
// Qt's own file dialog, which opens without focus over a modal view and so cannot be used
// without the mouse.
class KeyboardFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Gives active focus to the first visible item below `root` named `objectName` and
    // selects its text when it has any; false when there is no such item.
    Q_INVOKABLE static bool giveTo(QQuickItem *root, const QString &objectName);
    // As giveTo, for a field of a dialog (a Popup with accept()), where Return or Enter
    // then accepts the dialog as its accept button would.
    Q_INVOKABLE static bool giveToDialogField(QQuickItem *root, const QString &objectName);
    // As giveToDialogField, now or on one of the window's next frames: a dialog may show its
    // field a few frames after it is opened, seconds later on a heavily loaded machine. Gives
    // up after ten seconds, or at once when another item takes the focus meanwhile.
    Q_INVOKABLE static void giveToDialogFieldWhenShown(QQuickItem *root, const QString &objectName);
};
