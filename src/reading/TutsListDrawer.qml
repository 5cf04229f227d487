pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tesserine
import Tesserine.Common

// The side drawer listing every tutorial. It opens only through the menu button, and a
// horizontal drag that starts on it neither moves nor closes it; a press on the dimmed
// page beside it closes it.
Drawer {
    id: drawer
    objectName: "tutorialDrawer"
    property string currentTitle

    edge: Qt.LeftEdge
    // Not interactive: no edge drag opens it and a drag on it neither moves nor closes it.
    // That also switches off the standard ways of closing it from outside, which the
    // drawer restores itself: a press on the dimmed page and Escape.
    interactive: false
    modal: true
    closePolicy: Popup.NoAutoClose
    width: Math.min(304, parent ? parent.width * 0.85 : 304)
    Material.elevation: 16

    // The drawer is a dialog to a screen reader, named as the button that opens it.
    Component.onCompleted: AccessibleNaming.setName(drawer.background.parent, drawer, "教程列表")

    // The current tutorial's row is in view whenever the drawer opens, and has the focus
    // once it is open (the first row when none is current).
    onAboutToShow: {
        const current = tutorials.firstCurrentRow()
        if (current >= 0)
            list.positionViewAtIndex(current, ListView.Contain)
    }
    onOpened: focusRow(Math.max(0, tutorials.firstCurrentRow()))

    // Gives row `index` the keyboard's focus and brings it into view. The arrows, Home,
    // End and Tab move the focus along the list this way, in the list's order: the rows
    // are built as they come into view, so their order as items is not the list's.
    function focusRow(index: int) {
        if (index < 0 || index >= list.count)
            return
        list.positionViewAtIndex(index, ListView.Contain)
        const row = list.itemAtIndex(index) as Column
        if (row)
            (row.children[0] as ItemDelegate).forceActiveFocus(Qt.TabFocusReason)
    }

    TutorialListModel {
        id: tutorials
        currentTitle: drawer.currentTitle
        onDrawerCloseRequested: drawer.close()
    }

    Shortcut {
        sequence: "Escape"
        enabled: drawer.visible
        onActivated: drawer.close()
    }

    contentItem: ScrollFrame {
        flickable: list
        // A press outside the drawer closes it. The overlay reports every press while the
        // drawer is shown, the drawer's own included, so the pointer's place decides.
        HoverHandler {
            id: pointerOnDrawer
        }
        Connections {
            target: drawer.visible ? list.Overlay.overlay : null
            function onPressed() {
                if (!pointerOnDrawer.hovered)
                    drawer.close()
            }
        }
        ListView {
            id: list
            objectName: "drawerList"
            anchors.fill: parent
            anchors.rightMargin: 16
            clip: true
            model: tutorials
            delegate: Column {
                id: row
                required property int index
                required property string label
                required property bool isCurrent
                width: list.width

                ItemDelegate {
                    id: rowButton
                    objectName: "drawerRow"
                    Accessible.name: row.label
                    Accessible.description: row.isCurrent ? "当前教程" : ""
                    width: parent.width
                    height: 48
                    // Rows are the drawer's controls: Tab reaches them, Return or Space
                    // opens one, and the row with the keyboard focus is kept in view.
                    focusPolicy: Qt.StrongFocus
                    onClicked: tutorials.openFromDrawer(row.index)
                    Keys.onReturnPressed: tutorials.openFromDrawer(row.index)
                    Keys.onEnterPressed: tutorials.openFromDrawer(row.index)
                    Keys.onPressed: (event) => {
                        const target = event.key === Qt.Key_Up ? row.index - 1
                                     : event.key === Qt.Key_Down ? row.index + 1
                                     : event.key === Qt.Key_Home ? 0
                                     : event.key === Qt.Key_End ? list.count - 1
                                     : event.key === Qt.Key_Tab ? (row.index + 1) % list.count
                                     : event.key === Qt.Key_Backtab
                                       ? (row.index + list.count - 1) % list.count
                                     : -1
                        if (target < 0 || event.modifiers & ~Qt.ShiftModifier)
                            return
                        event.accepted = true
                        drawer.focusRow(target)
                    }
                    Accessible.onPressAction: tutorials.openFromDrawer(row.index)
                    onVisualFocusChanged: if (visualFocus) list.positionViewAtIndex(row.index, ListView.Contain)

                    // The keyboard's focus mark: Material's own is a faint tint, hard to
                    // tell from hovering.
                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        border.width: 2
                        border.color: rowButton.Material.accentColor
                        visible: rowButton.visualFocus
                    }
                    // Only the current row has a leading element, the arrow, in a slot at
                    // least 30 wide; the label follows it with no gap.
                    contentItem: Row {
                        spacing: 0
                        Item {
                            visible: row.isCurrent
                            width: Math.max(30, arrow.implicitWidth)
                            height: parent.height
                            Label {
                                id: arrow
                                anchors.verticalCenter: parent.verticalCenter
                                text: Icons.arrowRight
                                font.family: Icons.family
                                Accessible.ignored: true // the row's description says it
                                font.pixelSize: 36
                                color: Material.accentColor
                            }
                        }
                        Label {
                            objectName: "drawerRowLabel"
                            Accessible.ignored: true // the row is named by it
                            anchors.verticalCenter: parent.verticalCenter
                            width: rowButton.availableWidth - (row.isCurrent ? Math.max(30, arrow.implicitWidth) : 0)
                            text: row.label
                            font.pixelSize: 18
                            font.italic: row.isCurrent
                            color: row.isCurrent ? Material.accentColor : Material.foreground
                            elide: Text.ElideRight
                        }
                    }
                }
                Item {
                    visible: row.index < list.count - 1
                    width: parent.width
                    height: 2
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Material.dividerColor
                    }
                }
            }
        }
    }

    // Takes horizontal drags that start on the drawer away from its rows, so that a drag
    // along a row does not end as a tap on it.
    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
    }
}
