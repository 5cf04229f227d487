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
        // Checked marks the run going on in the study view; the card's buttons never are.
        color: control.down ? Theme.pressedOverlay : control.hovered ? Theme.hoveredOverlay
               : control.checked ? Qt.rgba(control.Material.accentColor.r,
                                           control.Material.accentColor.g,
                                           control.Material.accentColor.b, 0.2)
               : "transparent"
        border.width: 2
        border.color: control.visualFocus ? control.Material.accentColor : Theme.outline
    }

    Accessible.name: tip
    // A screen reader's press is a click.
    Accessible.onPressAction: control.clicked()
    ToolTip.visible: hovered
    ToolTip.text: tip
    // The platform's press-and-hold interval, as tooltips usually wait.
    ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
}
