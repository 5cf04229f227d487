pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine
import Tesserine.Common

// The find bar over a lesson: the words to find, which match is the current one of how
// many, the steps to the previous and the next, and the way out (Escape or the close button).
Pane {
    id: bar
    required property LessonFind find
    signal closeRequested()

    // Puts the keyboard in the field, its text selected so that typing replaces it.
    function focusField() {
        field.forceActiveFocus()
        field.selectAll()
    }

    objectName: "findBar"
    visible: find.active
    padding: 4
    leftPadding: 12
    Material.elevation: 4
    Accessible.role: Accessible.ToolBar
    Accessible.name: "查找"

    Keys.onEscapePressed: bar.closeRequested()

    contentItem: RowLayout {
        spacing: 0
        TextField {
            id: field
            objectName: "findField"
            Layout.fillWidth: true
            Layout.minimumWidth: 60
            placeholderText: "在本课中查找"
            selectByMouse: true
            // What the input method is still composing is not yet what the reader means.
            onTextChanged: bar.find.query = text
            Component.onCompleted: text = bar.find.query
            Accessible.name: "查找内容"
            Accessible.description: bar.find.status
            Keys.onReturnPressed: (event) => bar.step(event)
            Keys.onEnterPressed: (event) => bar.step(event)
        }
        Label {
            objectName: "findStatus"
            Layout.leftMargin: 8
            Layout.rightMargin: 4
            text: bar.find.status
            color: bar.find.count === 0 && text !== "" ? bar.Material.color(Material.Red)
                                                       : bar.Material.secondaryTextColor
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            // Nothing to read before a search; the field tells the count as well.
            Accessible.ignored: text === ""
        }
        IconToolButton {
            objectName: "findPrevious"
            iconText: Icons.expandLess
            name: "上一个匹配项"
            enabled: bar.find.count > 0
            onClicked: bar.find.previous()
        }
        IconToolButton {
            objectName: "findNext"
            iconText: Icons.expandMore
            name: "下一个匹配项"
            enabled: bar.find.count > 0
            onClicked: bar.find.next()
        }
        IconToolButton {
            objectName: "findInCourse"
            iconText: Icons.search
            name: "在全部教程中查找"
            onClicked: CourseSearch.requestOpen(bar.find.query)
        }
        IconToolButton {
            objectName: "findClose"
            iconText: Icons.close
            name: "关闭查找"
            onClicked: bar.closeRequested()
        }
    }

    function step(event: KeyEvent) {
        event.accepted = true
        if (event.modifiers & Qt.ShiftModifier)
            bar.find.previous()
        else
            bar.find.next()
    }
}
