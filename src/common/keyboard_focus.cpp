#include "keyboard_focus.h"

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>

namespace
{

QQuickItem *findVisible(QQuickItem *item, const QString &objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

// Return or Enter in a dialog's field accepts the dialog, as its accept button does.
class AcceptOnReturn : public QObject
{
public:
    AcceptOnReturn(QQuickItem *field, QObject *dialog) : QObject(field), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("acceptOnReturn"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_dialog) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                QMetaObject::invokeMethod(m_dialog, "accept");
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> m_dialog;
};

// The popup (a Qt Quick Controls Popup) that shows `item`: the object owning the popup's
// root item.
QObject *popupOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickPopupItem"))
            return item->parent();
    }
    return nullptr;
}

// Tries giveToDialogField on each of the window's frames until it succeeds, until the
// deadline, or until something else takes the focus.
class FocusWhenShown : public QObject
{
public:
    FocusWhenShown(QQuickItem *root, const QString &objectName)
        : QObject(root), m_root(root), m_objectName(objectName),
          m_focusBefore(root->window()->activeFocusItem())
    {
        connect(root->window(), &QQuickWindow::afterAnimating, this, &FocusWhenShown::attempt);
        connect(root->window(), &QQuickWindow::activeFocusItemChanged, this,
                &FocusWhenShown::focusMoved);
    }

private:
    void attempt()
    {
        if (m_deadline.hasExpired() || KeyboardFocus::giveToDialogField(m_root, m_objectName))
            deleteLater();
    }
    void focusMoved()
    {
        QQuickItem *now = m_root->window() ? m_root->window()->activeFocusItem() : nullptr;
        // Focus that a dialog's field or its popup takes is what this waits for; focus moved
        // anywhere else means the learner went on without it.
        if (now && now != m_focusBefore && !popupOf(now))
            deleteLater();
    }

    QQuickItem *m_root;
    QString m_objectName;
    QPointer<QQuickItem> m_focusBefore;
    QDeadlineTimer m_deadline{10000};
};

} // namespace

bool KeyboardFocus::giveTo(QQuickItem *root, const QString &objectName)
{
    QQuickItem *item = findVisible(root, objectName);
    if (!item)
        return false;
    item->forceActiveFocus(Qt::OtherFocusReason);
    // A text field's own selectAll(); other items have none and ignore the call.
    if (item->metaObject()->indexOfMethod("selectAll()") >= 0)
        QMetaObject::invokeMethod(item, "selectAll");
    return item->hasActiveFocus();
}

bool KeyboardFocus::giveToDialogField(QQuickItem *root, const QString &objectName)
{
    QQuickItem *item = findVisible(root, objectName);
    QObject *dialog = popupOf(item);
    if (!dialog || dialog->metaObject()->indexOfMethod("accept()") < 0)
        return false;
    if (!item->findChild<QObject *>(QStringLiteral("acceptOnReturn"), Qt::FindDirectChildrenOnly))
        item->installEventFilter(new AcceptOnReturn(item, dialog));
    return giveTo(root, objectName);
}

void KeyboardFocus::giveToDialogFieldWhenShown(QQuickItem *root, const QString &objectName)
{
    if (!root || !root->window() || giveToDialogField(root, objectName))
        return;
    new FocusWhenShown(root, objectName);
    root->window()->update(); // a frame comes, whatever else the window is doing
}
