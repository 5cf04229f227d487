#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWindow>

// What a screen reader meets: the accessibility tree of a window, walked through
// QAccessible as an assistive tool walks it.
struct AccessibleElement {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    QString path; // the roles and names from the window down, for failure messages
    bool interactive = false;
};

namespace accessibility
{

// An element the reader can press, move or type into: these need a name to be found.
inline bool isInteractive(QAccessibleInterface *element)
{
    switch (element->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::Link:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    case QAccessible::EditableText:
        return !element->state().readOnly;
    default:
        break;
    }
    // Every element offers to take the focus; any other action makes it a control.
    QAccessibleActionInterface *actions = element->actionInterface();
    if (!actions)
        return false;
    QStringList names = actions->actionNames();
    names.removeAll(QAccessibleActionInterface::setFocusAction());
    return !names.isEmpty();
}

// Icon fonts put their pictures in the private-use areas; such a character read aloud is
// meaningless.
inline bool hasPrivateUseCharacter(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_PrivateUse)
            return true;
    }
    return false;
}

// Every element shown under `window`, parents before children. Hidden elements and what
// they hold are left out, as assistive tools leave them out.
inline QList<AccessibleElement> elementsOf(QWindow *window)
{
    // As a screen reader does when it connects: the controls shown now take their roles and
    // names (a button its text). Without one, only items that set Accessible themselves
    // are in the tree.
    QAccessible::setActive(true);
    QList<AccessibleElement> found;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return found;
    struct Pending {
        QAccessibleInterface *element;
        QString path;
    };
    QList<Pending> pending{{root, QString()}};
    while (!pending.isEmpty()) {
        const Pending next = pending.takeFirst();
        QAccessibleInterface *element = next.element;
        if (!element || !element->isValid())
            continue;
        if (element->state().invisible)
            continue;
        AccessibleElement entry;
        entry.role = element->role();
        entry.name = element->text(QAccessible::Name);
        entry.description = element->text(QAccessible::Description);
        entry.interactive = isInteractive(element);
        const QObject *object = element->object();
        entry.path =
            next.path + QStringLiteral(" / %1 \"%2\" (%3 %4)")
                            .arg(int(entry.role))
                            .arg(entry.name,
                                 QLatin1String(object ? object->metaObject()->className() : "?"),
                                 object ? object->objectName() : QString());
        found << entry;
        for (int i = 0; i < element->childCount(); ++i)
            pending << Pending{element->child(i), entry.path};
    }
    return found;
}

// What a screen reader could not say: interactive elements without a name or a role, and
// names holding an icon font's private-use characters. Empty when all is well.
inline QStringList faultsOf(const QList<AccessibleElement> &elements)
{
    QStringList faults;
    for (const AccessibleElement &element : elements) {
        if (element.interactive && element.name.trimmed().isEmpty())
            faults << QStringLiteral("no name: %1").arg(element.path);
        if (element.interactive &&
            (element.role == QAccessible::NoRole || element.role == QAccessible::Client))
            faults << QStringLiteral("no role: %1").arg(element.path);
        if (hasPrivateUseCharacter(element.name) || hasPrivateUseCharacter(element.description))
            faults << QStringLiteral("icon character in the name: %1").arg(element.path);
    }
    return faults;
}

// The first element with this role and name, or null.
inline const AccessibleElement *find(const QList<AccessibleElement> &elements,
                                     QAccessible::Role role, const QString &name)
{
    for (const AccessibleElement &element : elements) {
        if (element.role == role && element.name == name)
            return &element;
    }
    return nullptr;
}

} // namespace accessibility
