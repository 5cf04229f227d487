import QtQuick
import Tesserine

// The frame every long area sits in: the wheel handler around the content and an
// always-visible scrollbar along the right edge, over the content. The scrollable area
// inside (a Flickable, GridView or ListView) must be given as `flickable`; it is made
// non-interactive here, so it moves only by the wheel and the scrollbar thumb.
//
//   ScrollFrame {
//       flickable: grid
//       GridView { id: grid; anchors.fill: parent; anchors.leftMargin: 4 ... }
//   }
Item {
    id: frame

    required property Flickable flickable
    default property alias content: wheel.data
    // The scrollbar, for a view that places its thumb itself.
    property alias thumb: thumbBar

    Binding {
        target: frame.flickable
        property: "interactive"
        value: false
    }

    // Scrolls, as the wheel does, just far enough that content from `y` (counted from the
    // top of the content) and `height` high is in view.
    function reveal(y: real, height: real) {
        wheel.reveal(y, height)
    }

    // Scrolls by a key (arrows, Page Up / Down, Space, Home, End) as the wheel does;
    // false for a key that does not scroll.
    function scrollForKey(key: int, modifiers: int): bool {
        return wheel.scrollForKey(key, modifiers)
    }

    ScrollwithMouseWheel {
        id: wheel
        anchors.fill: parent
        controller: frame.flickable
    }

    ScrollThumbBar {
        id: thumbBar
        flickable: frame.flickable
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
