import QtQuick
import QtQuick.Controls.Material

// The keyboard's focus mark, as every focusable control shows it: a 2-wide outline in the
// accent colour around its parent, drawn only while `shown`.
Rectangle {
    property bool shown: false

    objectName: "focusOutline"

    anchors.fill: parent
    radius: 4
    color: "transparent"
    border.width: 2
    border.color: Material.accentColor
    visible: shown
}
