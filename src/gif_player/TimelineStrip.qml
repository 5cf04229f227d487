pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Tesserine.GifPlayer

// The study view's timeline: a thumbnail of each frame, built only for the frames in view,
// the frame on screen outlined, a click on a thumbnail goes to its frame, and the selected
// range shown as a band whose two ends drag. A range changed here applies to a running
// loop at once.
Item {
    id: strip
    objectName: "timelineStrip"

    // The GIF's card state and image; the strip is empty without a card state (a still).
    required property GifCardState cardState
    required property GifImage image
    // The thumbnails' height in logical pixels.
    property int thumbnailHeight: 48
    readonly property real cellWidth:
        Math.max(8, Math.round(strip.thumbnailHeight * thumbnails.aspectRatio)) + 4
    readonly property real scroll: list.contentX - list.originX

    implicitHeight: strip.thumbnailHeight + 16

    TimelineThumbnails {
        id: thumbnails
        image: strip.image
        thumbnailHeight: Math.ceil(strip.thumbnailHeight * strip.Screen.devicePixelRatio)
    }

    function askForThumbnails() {
        thumbnails.show(strip.scroll, list.width, strip.cellWidth)
    }

    function frameUnder(sceneX: real): int {
        const x = list.mapFromItem(null, sceneX, 0).x + strip.scroll
        return thumbnails.frameAt(x, strip.cellWidth, thumbnails.frameCount)
    }

    ListView {
        id: list
        objectName: "timelineList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: thumbnails.frameCount
        onContentXChanged: strip.askForThumbnails()
        onWidthChanged: strip.askForThumbnails()
        onCountChanged: strip.askForThumbnails()
        Component.onCompleted: strip.askForThumbnails()

        delegate: Item {
            id: cell
            required property int index
            objectName: "timelineCell" + cell.index
            width: strip.cellWidth
            height: list.height

            TimelineThumbnail {
                id: picture
                anchors.centerIn: parent
                width: strip.cellWidth - 4
                height: strip.thumbnailHeight
                thumbnails: thumbnails
                frame: cell.index
            }
            Rectangle {
                anchors.fill: picture
                visible: !picture.ready
                color: "#3c4043"
            }
            Rectangle {
                anchors.fill: picture
                anchors.margins: -2
                visible: Math.trunc(strip.cardState.currentFrame) === cell.index + 1
                color: "transparent"
                border.width: 2
                border.color: strip.Material.accent
            }
            TapHandler {
                onTapped: strip.cardState.goToFrame(cell.index + 1)
            }
        }
    }

    // The selected range, over the thumbnails it holds.
    Rectangle {
        id: band
        objectName: "timelineBand"
        readonly property int first: strip.cardState ? Math.trunc(strip.cardState.frameRangeStart) : 1
        readonly property int last: strip.cardState ? Math.trunc(strip.cardState.frameRangeEnd) : 1
        visible: strip.cardState !== null && thumbnails.frameCount > 1
        x: (band.first - 1) * strip.cellWidth - strip.scroll
        width: (band.last - band.first + 1) * strip.cellWidth
        y: 2
        height: strip.height - 4
        color: Qt.rgba(0.26, 0.52, 0.96, 0.18)
        border.width: 1
        border.color: strip.Material.accent
    }

    component BandEnd: Rectangle {
        id: end
        required property bool isStart
        width: 10
        y: band.y
        height: band.height
        radius: 3
        color: strip.Material.accent
        visible: band.visible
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
