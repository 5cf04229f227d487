import QtQuick

// A thin, track-less, always-visible scrollbar, 10 thick. The thumb can be dragged only
// after it has been pressed for 100 ms; while grabbed its corners round to 4 instead of 1.5.
// Dragging jumps the content to the matching offset.
//
// The thumb stands at `position` and is `share` of the track long, by default the flickable's
// offset over its extent. A view that knows its extent only as a guess that changes as it
// scrolls (a list of pieces of very different heights) measures them itself, and moves to
// where the thumb is dragged by `dragged` with `movesFlickable` off.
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

    property real position: maxOffset > 0 ? Math.min(1, Math.max(0, offset / maxOffset)) : 0
    property real share: viewLength / Math.max(1, contentLength)
    property bool movesFlickable: true
    // The thumb was dragged to stand at `position`.
    signal dragged(real position)

    width: thickness
    visible: scrollable

    Rectangle {
        id: thumb
        objectName: "scrollThumb"
        readonly property real length: Math.max(bar.minimumThumbLength, bar.height * bar.share)
        width: bar.thickness
        height: Math.min(bar.height, length)
        y: (bar.height - height) * bar.position
        radius: grab.grabbed ? 4 : 1.5
        color: grab.grabbed ? Qt.rgba(0, 0, 0, 0.55) : Qt.rgba(0, 0, 0, 0.4)
    }

    MouseArea {
        id: grab
        objectName: "scrollThumbGrab"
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
            if (bar.movesFlickable)
                bar.flickable.contentY = bar.origin + bar.maxOffset * thumbTop / travel
            bar.dragged(thumbTop / travel)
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
