import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tesserine.Common

// A title-bar button showing one Material icon, named by its tooltip `tip`. Its accessible
// name is `name`, the tooltip unless set: never the icon font's private-use character. A
// button with a name and no tip shows no tooltip.
ToolButton {
    id: button
    property string iconText: ""
    property string tip: ""
    property string name: tip
    property real iconSize: 24

    implicitWidth: 48
    implicitHeight: 48
    font.family: Icons.family
    font.pixelSize: iconSize
    text: iconText
    // The press and hover feedback is a circle of radius 20 around the icon.
    background: Ripple {
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        width: 40
        height: 40
        clipRadius: 20
        pressed: button.pressed
        anchor: button
        active: button.enabled && (button.down || button.visualFocus || button.hovered)
        color: button.Material.rippleColor
    }
    // In the icon's colour: the accent would vanish on the brand-coloured title bar.
    FocusOutline {
        anchors.fill: button.background
        radius: width / 2
        border.color: button.Material.foreground
        shown: button.visualFocus
    }
    Accessible.name: name
    // A screen reader's press is a click.
    Accessible.onPressAction: button.clicked()
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    ToolTip.delay: 500
}
