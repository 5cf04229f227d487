pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine
import Tesserine.Common

// The lesson's outline over the page: its headings, indented by level, the one the reader
// is under marked. Up and Down move, Enter or a click goes to a heading, Escape closes.
Popup {
    id: panel
    required property LessonOutline outline
    // The heading the reader is under, -1 above the first.
    property int current: -1
    signal headingChosen(int row)

    objectName: "outlinePanel"
    width: Math.min(360, parent.width - 32)
    height: Math.min(parent.height - 16, implicitHeight)
    padding: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Material.elevation: 8

    onAboutToShow: {
        headings.currentIndex = Math.max(0, current)
        headings.positionViewAtIndex(headings.currentIndex, ListView.Contain)
        headings.forceActiveFocus()
    }

    contentItem: ColumnLayout {
        spacing: 4
        Accessible.role: Accessible.Pane
        Accessible.name: "目录"
        Label {
            Layout.leftMargin: 8
            text: "目录"
            font.bold: true
            font.pixelSize: 17
        }
        ScrollFrame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: headings.contentHeight
            flickable: headings
            ListView {
                id: headings
                objectName: "outlineList"
                anchors.fill: parent
                anchors.rightMargin: 12
                clip: true
                model: panel.outline
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: "目录"
                Keys.onReturnPressed: panel.headingChosen(currentIndex)
                Keys.onEnterPressed: panel.headingChosen(currentIndex)

                delegate: ItemDelegate {
                    id: entry
                    required property int index
                    required property string heading
                    required property int level
                    readonly property bool marked: index === panel.current
                    width: ListView.view.width
                    leftPadding: 12 + (level - 1) * 16
                    topPadding: 6
                    bottomPadding: 6
                    highlighted: ListView.isCurrentItem && headings.activeFocus
                    focusPolicy: Qt.NoFocus
                    font.bold: level <= 1 || marked
                    contentItem: Label {
                        text: entry.heading
                        font: entry.font
                        color: entry.marked ? entry.Material.accentColor : entry.Material.foreground
                        elide: Text.ElideRight
                    }
                    // The reader is here.
                    Rectangle {
                        objectName: "outlineMark"
                        visible: entry.marked
                        x: 2
                        y: 6
                        width: 3
                        height: parent.height - 12
                        radius: 1.5
                        color: entry.Material.accentColor
                    }
                    FocusOutline {
                        shown: entry.highlighted
                    }
                    Accessible.name: heading
                    Accessible.description: marked ? "当前位置" : ""
                    onClicked: panel.headingChosen(index)
                }
            }
        }
    }
}
