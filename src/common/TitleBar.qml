import QtQuick
import QtQuick.Controls.Material

// A page's title bar: Material's tool bar, with its elevation shadow drawn as one strip
// below it instead of a layer as wide as the window.
ToolBar {
    id: bar
    Material.elevation: 0

    background: Rectangle {
        implicitHeight: 48
        color: bar.Material.toolBarColor
        Image {
            anchors.top: parent.bottom
            width: parent.width
            height: 16
            source: Qt.resolvedUrl("shadows/title-bar.png")
            Accessible.ignored: true
        }
    }
}
