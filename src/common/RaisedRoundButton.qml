import QtQuick
import QtQuick.Controls.Material

// Material's raised round button, 56 x 56, held at elevation 6 also while pressed, with its
// shadow drawn from a picture made by tools/assetgen, centred under the background, instead
// of the style's two offscreen layers. Those layers were the only ones on the home page:
// each is a render pass and shaders of its own to compile before the first frame.
RoundButton {
    id: control

    implicitWidth: 56
    implicitHeight: 56

    background: Rectangle {
        implicitWidth: control.Material.buttonHeight
        implicitHeight: control.Material.buttonHeight
        radius: control.radius
        color: !control.enabled ? control.Material.buttonDisabledColor
             : control.checked || control.highlighted ? control.Material.highlightedButtonColor
             : control.Material.buttonColor

        // A nine-patch, as the cards' shadows are, so that every shadow shares one shader; drawn
        // at its own size, it looks as a plain picture. The surface sits 42 in from each side.
        BorderImage {
            x: -42
            y: -42
            width: parent.width + 2 * 42
            height: parent.height + 2 * 42
            z: -1
            border.top: 1
            // Resolved here: a plain string would be resolved against the file using it.
            source: Qt.resolvedUrl("shadows/round-button.png")
            Accessible.ignored: true
        }
        Rectangle {
            anchors.fill: parent
            radius: control.radius
            visible: control.hovered || control.visualFocus
            color: control.Material.rippleColor
        }
        Rectangle {
            anchors.fill: parent
            radius: control.radius
            visible: control.down
            color: control.Material.rippleColor
        }
    }
}
