pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback

// The study view's range of a GIF, above its buttons: a GIF of two frames or fewer has no
// range worth choosing.
RowLayout {
    id: row

    required property GifCardState cardState

    visible: row.cardState.frameCount > 2
    Label {
        Layout.preferredHeight: 36
        verticalAlignment: Text.AlignVCenter
        text: "范围"
    }
    FrameRangeSlider {
        Layout.fillWidth: true
        frameCount: row.cardState.frameCount
        first.value: row.cardState.frameRangeStart
        second.value: row.cardState.frameRangeEnd
        // A click leaves the keys with the view. Tab reaches the two thumbs, which are in
        // the chain themselves; the slider is not. A slider in the chain is a focus scope
        // that gives Tab back to the thumb it last had, so the second time round Tab
        // skipped the range's start.
        focusPolicy: Qt.NoFocus
        // The view's range applies to a running loop at once.
        onRangeMoved: (start, end) => row.cardState.setRangeLive(start, end)
    }
}
