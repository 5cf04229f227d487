import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tesserine.Common
import Tesserine.GifPlayer

// A button of the study view's control row: an icon or a short text in a light grey
// outline, with the key that does the same printed small beside it, and a tooltip that
// names the action and its key ("暂停（空格）"). Every button of the row looks alike.
AbstractButton {
    id: control

    // A GifIcon glyph, or GifIcon.None for a text button.
    property int glyph: GifIcon.None
    // What the button does, for its tooltip and for assistive tools.
    required property string tip
    // The key that does the same; none when empty.
    property string keyHint: ""

    padding: 6
    leftPadding: 8
    rightPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 36
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    contentItem: Row {
        spacing: 5
        GifIcon {
            visible: control.glyph !== GifIcon.None
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            glyph: control.glyph
            color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
        }
        // The button is named by its tip and tells its key in its description: a screen
        // reader says the button once, not the printed words beside it.
        Label {
            visible: control.text !== ""
            Accessible.ignored: true
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
        }
        Label {
            objectName: "keyHint"
            visible: control.keyHint !== ""
            Accessible.ignored: true
            anchors.verticalCenter: parent.verticalCenter
            text: control.keyHint
            font.pixelSize: 11
            color: control.Material.hintTextColor
        }
    }

    background: Rectangle {
        radius: 4
        color: control.down ? Theme.pressedOverlay : control.hovered ? Theme.hoveredOverlay
               : control.checked ? Qt.rgba(control.Material.accentColor.r,
                                           control.Material.accentColor.g,
                                           control.Material.accentColor.b, 0.2)
               : "transparent"
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? control.Material.accentColor : "#BDBDBD"
    }

    Accessible.name: control.tip
    Accessible.description: control.keyHint !== "" ? "快捷键 " + control.keyHint : ""
    // Qt's own press action does nothing for a button; a screen reader's press is a click.
    Accessible.onPressAction: {
        if (control.checkable)
            control.toggle()
        control.clicked()
    }
    ToolTip.visible: hovered
    ToolTip.text: control.keyHint !== "" ? control.tip + "（" + control.keyHint + "）" : control.tip
    ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
}
