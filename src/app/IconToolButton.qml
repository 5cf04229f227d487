import QtQuick
import QtQuick.Controls.Material
import Tesserine

// A title-bar button showing one Material icon; `tip` becomes its tooltip when set.
ToolButton {
    id: button
    property string iconText: ""
    property string tip: ""
    property real iconSize: 24

    implicitWidth: 48
    implicitHeight: 48
    font.family: Icons.family
    font.pixelSize: iconSize
    text: iconText
    ToolTip.visible: tip !== "" && hovered
    ToolTip.text: tip
    ToolTip.delay: 500
}
