pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tesserine.Common

// The GIF card's compact range slider over the frame numbers 1 .. frameCount. Its thumbs
// rest on whole numbers only; while either thumb is held, both ends' numbers show above
// their thumbs, so the range being chosen can be read whole.
RangeSlider {
    id: control

    property int frameCount: 1
    // Every move of a thumb, with both ends.
    signal rangeMoved(real start, real end)

    from: 1
    to: frameCount
    stepSize: 1
    snapMode: RangeSlider.SnapAlways
    padding: 8
    implicitWidth: 120
    implicitHeight: 30
    // To a screen reader, two sliders, one per end of the range, each with its value: the
    // control's own element would be a third slider without one.
    Accessible.ignored: true

    // Where the two value labels part when the thumbs are too close for each label to be
    // centred over its own: the midpoint between the thumbs.
    readonly property real labelSplit: leftPadding
                                       + (first.visualPosition + second.visualPosition) / 2 * availableWidth

    // Tells a thumb held by a pointer from one held by a key; it only watches.
    PointHandler {
        id: pointer
    }

    first.onMoved: rangeMoved(first.value, second.value)
    second.onMoved: rangeMoved(first.value, second.value)

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: 3
        radius: 1.5
        color: Qt.rgba(control.Material.accentColor.r, control.Material.accentColor.g,
                       control.Material.accentColor.b, 0.3)

        Rectangle {
            x: control.first.visualPosition * parent.width
            width: (control.second.visualPosition - control.first.visualPosition) * parent.width
            height: parent.height
            radius: parent.radius
            color: control.Material.accentColor
        }
    }

    component Thumb: Item {
        id: thumb
        required property var node // the RangeSliderNode this thumb moves
        required property string name

        // A press gives the thumb the focus as well; the focus mark is for the keyboard's.
        // An arrow key holds the thumb too, while it moves it, so only a pointer's hold
        // counts as the mouse's.
        property bool focusFromMouse: false
        readonly property bool held: node.pressed
        onHeldChanged: if (held && pointer.active) focusFromMouse = true
        onActiveFocusChanged: if (!activeFocus) focusFromMouse = false

        // What assistive tools read as the slider's value and its bounds.
        readonly property real value: node.value
        readonly property real minimumValue: control.from
        readonly property real maximumValue: control.to
        readonly property real from: control.from
        readonly property real to: control.to
        readonly property real stepSize: control.stepSize

        Accessible.role: Accessible.Slider
        Accessible.name: name + ": " + Math.trunc(node.value)
        Accessible.focusable: true
        // A screen reader's increase and decrease move the end as the arrow keys do.
        Accessible.onIncreaseAction: {
            thumb.node.increase()
            control.rangeMoved(control.first.value, control.second.value)
        }
        Accessible.onDecreaseAction: {
            thumb.node.decrease()
            control.rangeMoved(control.first.value, control.second.value)
        }

        x: control.leftPadding + node.visualPosition * control.availableWidth - width / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 14
        implicitHeight: 14

        Rectangle { // press halo
            anchors.centerIn: parent
            width: 30
            height: 30
            radius: 15
            color: control.Material.accentColor
            opacity: thumb.node.pressed ? 0.2 : 0
        }
        SliderThumbShadow {
            anchors.centerIn: parent
            pressed: thumb.node.pressed
        }
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: control.Material.accentColor
        }
        FocusOutline {
            anchors.margins: -4
            radius: width / 2
            shown: thumb.activeFocus && !thumb.focusFromMouse
        }
        Label { // value label while dragging
            readonly property real centred: (thumb.width - width) / 2
            readonly property real split: control.labelSplit - thumb.x

            objectName: "valueLabel"
            Accessible.ignored: true
            visible: control.first.pressed || control.second.pressed
            anchors.bottom: parent.top
            anchors.bottomMargin: 6
            x: thumb.node === control.first ? Math.min(centred, split - 2 - width)
                                            : Math.max(centred, split + 2)
            text: Math.trunc(thumb.node.value)
            color: "white"
            leftPadding: 6
            rightPadding: 6
            topPadding: 2
            bottomPadding: 2
            background: Rectangle {
                radius: 4
                color: control.Material.accentColor
            }
        }
    }

    first.handle: Thumb { objectName: "firstThumb"; node: control.first; name: "起始帧" }
    second.handle: Thumb { objectName: "secondThumb"; node: control.second; name: "结束帧" }
}
