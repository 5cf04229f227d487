#include "keyboard_focus.h"

#include <QKeyEvent>
#include <QPointer>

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
