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
        // Drawn as the cards' rounded rectangles are, which gives the same pixels along its
        // whole-pixel edges: the first frame then needs one shader fewer.
        antialiasing: true
        // A nine-patch, as the cards' shadows are, so that every shadow shares one shader; its
        // one-row top border is drawn at its own size, so the strip looks as a plain picture.
        BorderImage {
            anchors.top: parent.bottom
            width: parent.width
            height: 16
            border.top: 1
            source: Qt.resolvedUrl("shadows/title-bar.png")
            Accessible.ignored: true
        }
    }
}
