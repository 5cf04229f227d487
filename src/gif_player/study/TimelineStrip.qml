pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback
import Tesserine.GifPlayer.Study

// The study view's timeline: a thumbnail of each frame with its number (and its duration
// when it is a long one), built only for the frames in view. It follows the frame on
// screen, scrolls by the wheel, and shows the selected range as a band whose two ends drag,
// or as a mark at the edge beyond which it lies. A click on a thumbnail shows its frame and
// stops the run, the range kept. A range changed here applies to a running loop at once.
Item {
    id: strip
    objectName: "timelineStrip"

    // The GIF's study state and player; the strip is empty without a card state (a still).
    required property GifStudyState study
    required property GifPlayer player
    readonly property GifCardState cardState: strip.study ? strip.study.cardState : null
    // The GIF's steps, as GifStepState lists them; a mark stands where each step after the
    // first starts.
    property var steps: []
    // The thumbnails' height in logical pixels.
    property int thumbnailHeight: 64
    readonly property real cellWidth:
        Math.round(strip.thumbnailHeight * TimelineLayout.cellAspect(thumbnails.aspectRatio)) + 4
    readonly property real scroll: list.contentX - list.originX
    readonly property int frameOnScreen: strip.study ? strip.study.frameNumber : 0

    implicitHeight: strip.thumbnailHeight + 12

    TimelineThumbnails {
        id: thumbnails
        player: strip.player
        thumbnailHeight: Math.ceil(strip.thumbnailHeight * strip.Screen.devicePixelRatio)
    }

    function askForThumbnails() {
        thumbnails.show(strip.scroll, list.width, strip.cellWidth)
    }

    function frameUnder(sceneX: real): int {
        const x = list.mapFromItem(null, sceneX, 0).x + strip.scroll
        return thumbnails.frameAt(x, strip.cellWidth, thumbnails.frameCount)
    }

    // Scrolls the strip so that the frame on screen is in view.
    function follow() {
        if (thumbnails.frameCount <= 0 || list.width <= 0)
            return
        const to = TimelineLayout.followScroll(strip.scroll, list.width, strip.cellWidth,
                                               strip.frameOnScreen, thumbnails.frameCount)
        if (to !== strip.scroll)
            list.contentX = to + list.originX
    }
    onFrameOnScreenChanged: strip.follow()

    ListView {
        id: list
        objectName: "timelineList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: thumbnails.frameCount
        onContentXChanged: strip.askForThumbnails()
        onWidthChanged: {
            strip.askForThumbnails()
            strip.follow()
        }
        onCountChanged: {
            strip.askForThumbnails()
            strip.follow()
        }
        Component.onCompleted: {
            strip.askForThumbnails()
            strip.follow()
        }

        // The wheel scrolls the strip along, a few cells a notch.
        WheelHandler {
            id: wheel
            acceptedModifiers: Qt.NoModifier
            onWheel: (event) => {
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                const furthest = Math.max(0, list.contentWidth - list.width)
                const to = Math.max(0, Math.min(furthest, strip.scroll - delta))
                list.contentX = to + list.originX
            }
        }

        delegate: Item {
            id: cell
            required property int index
            readonly property int frame: cell.index + 1
            readonly property bool inRange: strip.cardState !== null
                && cell.frame >= strip.cardState.frameRangeStart
                && cell.frame <= strip.cardState.frameRangeEnd
            objectName: "timelineCell" + cell.index
            width: strip.cellWidth
            height: list.height
            // One element per thumbnail for a screen reader, pressed as it is clicked; the
            // number and duration printed on it are its name.
            Accessible.role: Accessible.Button
            Accessible.name: "第 " + cell.frame + " 帧" + (longDuration.text !== "" ? "，" + longDuration.text : "")
            Accessible.description: cell.inRange ? "" : "范围外"
            Accessible.onPressAction: strip.study.jumpTo(cell.frame)

            TimelineThumbnail {
                id: picture
                anchors.centerIn: parent
                width: strip.cellWidth - 4
                height: strip.thumbnailHeight
                thumbnails: thumbnails
                frame: cell.index
                // Frames outside the range are dimmed rather than the range tinted.
                opacity: cell.inRange ? 1 : 0.55
            }
            Rectangle {
                anchors.fill: picture
                visible: !picture.ready
                color: "#3c4043"
            }
            Label {
                objectName: "timelineFrameNumber"
                Accessible.ignored: true
                anchors.left: picture.left
                anchors.bottom: picture.bottom
                leftPadding: 3
                rightPadding: 3
                text: cell.frame
                font.pixelSize: 11
                color: "white"
                background: Rectangle { color: "#B0000000"; radius: 2 }
            }
            Label {
                id: longDuration
                objectName: "timelineLongDuration"
                Accessible.ignored: true
                readonly property string duration:
                    strip.study ? strip.study.longDurationText(cell.frame) : ""
                visible: duration !== ""
                anchors.right: picture.right
                anchors.bottom: picture.bottom
                leftPadding: 3
                rightPadding: 3
                text: duration
                font.pixelSize: 11
                color: "white"
                background: Rectangle { color: "#C0E65100"; radius: 2 }
            }
            Rectangle {
                anchors.fill: picture
                anchors.margins: -2
                visible: strip.frameOnScreen === cell.frame
                color: "transparent"
                border.width: 3
                border.color: "#FFB300"
            }
            // The press is taken whole: a handler that only watches it lets it go on to
            // the page under the view, where the card's picture would open a second view.
            TapHandler {
                gesturePolicy: TapHandler.ReleaseWithinBounds
                onTapped: strip.study.jumpTo(cell.frame)
            }
        }
    }

    Repeater {
        model: strip.steps.length > 1 ? strip.steps.slice(1) : []
        delegate: Rectangle {
            required property var modelData
            objectName: "timelineStepMark" + modelData.number
            x: (modelData.firstFrame - 1) * strip.cellWidth - strip.scroll - width / 2
            visible: x > -width && x < strip.width
            y: 0
            width: 3
            height: strip.height
            color: "#81C995"
        }
    }

    // The selected range, outlined round the thumbnails it holds, with a bar along its top.
    Item {
        id: band
        objectName: "timelineBand"
        readonly property int first: strip.cardState ? Math.trunc(strip.cardState.frameRangeStart) : 1
        readonly property int last: strip.cardState ? Math.trunc(strip.cardState.frameRangeEnd) : 1
        readonly property int side: TimelineLayout.bandSide(strip.scroll, list.width,
                                                            strip.cellWidth, band.first, band.last)
        visible: strip.cardState !== null && thumbnails.frameCount > 1
        x: (band.first - 1) * strip.cellWidth - strip.scroll
        width: (band.last - band.first + 1) * strip.cellWidth
        y: 1
        height: strip.height - 2
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: "#64B5F6"
        }
        Rectangle {
            width: parent.width
            height: 4
            color: "#64B5F6"
        }
    }

    // Where the range lies when it is out of view.
    Label {
        objectName: "timelineBandBefore"
        visible: band.visible && band.side === TimelineLayout.Before
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        padding: 4
        text: "◀ 范围 " + band.first + "–" + band.last
        color: "white"
        background: Rectangle { color: "#1565C0"; radius: 3 }
    }
    Label {
        objectName: "timelineBandAfter"
        visible: band.visible && band.side === TimelineLayout.After
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        padding: 4
        text: "范围 " + band.first + "–" + band.last + " ▶"
        color: "white"
        background: Rectangle { color: "#1565C0"; radius: 3 }
    }

    component BandEnd: Rectangle {
        id: end
        required property bool isStart
        width: 10
        y: band.y
        height: band.height
        radius: 3
        color: "#1E88E5"
        visible: band.visible && band.side === TimelineLayout.InView
        Accessible.role: Accessible.Indicator
        Accessible.name: end.isStart ? "范围起点" : "范围终点"
        DragHandler {
            id: drag
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            onCentroidChanged: {
                if (!drag.active)
                    return
                const frame = strip.frameUnder(drag.centroid.scenePosition.x)
                if (end.isStart)
                    strip.cardState.setRangeLive(Math.min(frame, band.last), band.last)
                else
                    strip.cardState.setRangeLive(band.first, Math.max(frame, band.first))
            }
        }
    }
    BandEnd {
        objectName: "timelineStartHandle"
        isStart: true
        x: band.x - width / 2
    }
    BandEnd {
        objectName: "timelineEndHandle"
        isStart: false
        x: band.x + band.width - width / 2
    }
}
