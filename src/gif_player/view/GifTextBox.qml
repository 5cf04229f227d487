import QtQuick
import QtQuick.Controls.Material
import Tesserine.Common

// A line of text of the GIF card's panel: centred, at 1.2 times the theme's body text size,
// inside a 2-wide outline with rounded corners. The box is `minimumWidth` wide, and grows
// just enough when its text would not fit inside the outline (large frame numbers).
Rectangle {
    id: box
    property alias text: label.text
    // The text as assistive tools read it.
    property string accessibleName: label.text.trim()
    property real minimumWidth: 0
    // The theme's normal body text size, as any label of the theme has it.
    readonly property real bodyPixelSize: bodyText.font.pixelSize

    implicitWidth: Math.max(minimumWidth, label.implicitWidth + 2 * border.width)
    implicitHeight: label.implicitHeight + 8
    radius: 4
    border.width: 2
    border.color: Theme.outline
    color: "transparent"
    // One piece of text to assistive tools, without the padding spaces.
    Accessible.role: Accessible.StaticText
    Accessible.name: box.accessibleName

    Label {
        id: bodyText
        visible: false
        Accessible.ignored: true
    }

    Label {
        id: label
        objectName: "gifTextBoxLabel"
        Accessible.ignored: true
        // Named as the box is: a label named by its text tells of every change of it, even
        // while ignored.
        Accessible.name: box.accessibleName
        anchors.centerIn: parent
        font.pixelSize: Math.round(box.bodyPixelSize * 1.2)
        color: Material.foreground
    }
}
