import QtQuick
import QtQuick.Controls.Material

// A line of text of the GIF card's panel: centred, at 1.2 times the normal size, inside a
// 2-wide outline with rounded corners.
Rectangle {
    property alias text: label.text

    implicitHeight: label.implicitHeight + 8
    radius: 4
    border.width: 2
    border.color: "#E0E0E0"
    color: "transparent"

    Text {
        id: label
        anchors.centerIn: parent
        font.pointSize: Qt.application.font.pointSize * 1.2
        color: Material.foreground
    }
}
