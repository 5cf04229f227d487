import QtQuick
import QtQuick.Controls.Material
import QtQuick.Shapes
import Tesserine.Common

// A spinning circular progress indicator without a value: a stroke 4 wide in the theme's
// accent colour over a light grey track (0xFFEEEEEE), centred in the space it gets.
Item {
    id: root
    property real diameter: Math.min(36, Math.max(8, Math.min(width, height)))
    property color color: Material.accentColor
    readonly property real stroke: 4

    implicitWidth: 36
    implicitHeight: 36

    Shape {
        id: ring
        width: root.diameter
        height: root.diameter
        anchors.centerIn: parent
        readonly property real radius: (width - root.stroke) / 2

        ShapePath {
            strokeColor: Theme.spinnerTrack
            strokeWidth: root.stroke
            fillColor: "transparent"
            PathAngleArc {
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: ring.radius; radiusY: ring.radius
                startAngle: 0; sweepAngle: 360
            }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.stroke
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                id: arc
                centerX: ring.width / 2; centerY: ring.height / 2
                radiusX: ring.radius; radiusY: ring.radius
                startAngle: -90
                sweepAngle: 90
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 1400
            loops: Animation.Infinite
            running: root.visible
        }
    }
    SequentialAnimation {
        running: root.visible
        loops: Animation.Infinite
        NumberAnimation { target: arc; property: "sweepAngle"; from: 20; to: 270; duration: 700; easing.type: Easing.InOutCubic }
        NumberAnimation { target: arc; property: "sweepAngle"; from: 270; to: 20; duration: 700; easing.type: Easing.InOutCubic }
    }
}
