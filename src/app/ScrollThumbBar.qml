import QtQuick

// A thin, track-less, always-visible scrollbar, 10 thick. The thumb can be dragged only
// after it has been pressed for 100 ms; while grabbed its corners round to 4 instead of 1.5.
// Dragging jumps the content to the matching offset.
Item {
    id: bar

    required property Flickable flickable
    readonly property real thickness: 10
    readonly property int grabDelayMs: 100
    readonly property real minimumThumbLength: 18

    // The margins above and below the content scroll with it.
    readonly property real contentLength: flickable ? flickable.contentHeight + flickable.topMargin
                                                      + flickable.bottomMargin : 0
    readonly property real viewLength: flickable ? flickable.height : 0
    readonly property real maxOffset: Math.max(0, contentLength - viewLength)
    readonly property real origin: flickable ? flickable.originY - flickable.topMargin : 0
    readonly property real offset: flickable ? flickable.contentY - origin : 0
    readonly property bool scrollable: maxOffset > 0

    width: thickness
    visible: scrollable

    Rectangle {
        id: thumb
        readonly property real length: Math.max(bar.minimumThumbLength,
                                                bar.height * bar.viewLength / Math.max(1, bar.contentLength))
        width: bar.thickness
        height: Math.min(bar.height, length)
        y: bar.maxOffset > 0 ? (bar.height - height) * Math.min(1, Math.max(0, bar.offset / bar.maxOffset)) : 0
        radius: grab.grabbed ? 4 : 1.5
        color: grab.grabbed ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0, 0, 0, 0.4)
    }

    MouseArea {
        id: grab
        property bool grabbed: false
        property bool moved: false
        property real pressOffsetInThumb: 0
        x: thumb.x
        y: thumb.y
        width: thumb.width
        height: thumb.height
        preventStealing: true

        Timer {
            id: grabTimer
            interval: bar.grabDelayMs
            onTriggered: grab.grabbed = !grab.moved
        }

        onPressed: (mouse) => {
            moved = false
            grabbed = false
            pressOffsetInThumb = mouse.y
            grabTimer.restart()
        }
        onPositionChanged: (mouse) => {
            if (!grabbed) {
                moved = true
                return
            }
            const travel = bar.height - thumb.height
            if (travel <= 0)
                return
            const thumbTop = Math.min(travel, Math.max(0, mapToItem(bar, mouse.x, mouse.y).y - pressOffsetInThumb))
            bar.flickable.contentY = bar.origin + bar.maxOffset * thumbTop / travel
        }
        onReleased: {
            grabTimer.stop()
            grabbed = false
        }
        onCanceled: {
            grabTimer.stop()
            grabbed = false
        }
    }
}
