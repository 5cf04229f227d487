import QtQuick
import QtQuick.Controls.Material
import Tesserine

// The side drawer listing every tutorial. It opens only through the menu button, and a
// horizontal drag that starts on it neither moves nor closes it; a press on the dimmed
// page beside it closes it.
Drawer {
    id: drawer
    property string currentTitle

    edge: Qt.LeftEdge
    interactive: false
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(304, parent ? parent.width * 0.85 : 304)
    Material.elevation: 16

    TutorialListModel {
        id: tutorials
        currentTitle: drawer.currentTitle
        onDrawerCloseRequested: drawer.close()
    }

    contentItem: ScrollFrame {
        flickable: list
        ListView {
            id: list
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
                    objectName: "drawerRow"
                    width: parent.width
                    height: 48
                    leftPadding: 8
                    onClicked: tutorials.openFromDrawer(row.index)
                    contentItem: Row {
                        spacing: 0
                        Item {
                            width: row.isCurrent ? Math.max(30, arrow.implicitWidth) : 30
                            height: parent.height
                            Label {
                                id: arrow
                                visible: row.isCurrent
                                anchors.verticalCenter: parent.verticalCenter
                                text: Icons.arrowRight
                                font.family: Icons.family
                                font.pixelSize: 36
                                color: Material.accentColor
                            }
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            width: row.width - 38 - (row.isCurrent ? Math.max(0, arrow.implicitWidth - 30) : 0)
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

    // Takes horizontal drags that start on the drawer away from the page frame.
    DragHandler {
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
    }
}
