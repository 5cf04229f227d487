import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tesserine.Common
import Tesserine.GifPlayer

// An outlined icon button of the GIF card: only as large as its icon and its padding,
// with a light grey outline 2 wide and a tooltip that also names it to assistive tools.
AbstractButton {
    id: control

    // A GifIcon glyph.
    required property int glyph
    required property string tip

    padding: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    contentItem: GifIcon {
        glyph: control.glyph
        color: control.Material.foreground
    }

    // Keyboard focus turns the outline to the accent colour; a mouse press does not.
    background: Rectangle {
        radius: height / 2
        color: control.down ? Theme.pressedOverlay : control.hovered ? Theme.hoveredOverlay : "transparent"
        border.width: 2
        border.color: control.visualFocus ? control.Material.accentColor : Theme.outline
    }

    Accessible.name: tip
    ToolTip.visible: hovered
    ToolTip.text: tip
    // The platform's press-and-hold interval, as tooltips usually wait.
    ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
}
