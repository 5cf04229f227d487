import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// An outlined icon button of the GIF card: only as large as its glyph and its padding,
// with a light grey outline 2 wide and a tooltip.
AbstractButton {
    id: control

    // A codepoint of the "Material Icons" font.
    required property string glyph
    required property string tip

    padding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    font.family: "Material Icons"
    font.pixelSize: 24

    contentItem: Text {
        text: control.glyph
        font: control.font
        color: control.Material.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: control.down ? "#1F000000" : control.hovered ? "#0A000000" : "transparent"
        border.width: 2
        border.color: "#E0E0E0"
    }

    ToolTip.visible: hovered
    ToolTip.text: tip
    ToolTip.delay: Qt.styleHints.mousePressAndHoldInterval
}
