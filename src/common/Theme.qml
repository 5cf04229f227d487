pragma Singleton
import QtQuick

// The colours the views use beside the Material theme's own, named by their role.
QtObject {
    // The title bars, links, the current drawer row and the controls' accents: Material
    // Blue 800. White text on it, and it as text on the page, reach 5.5 : 1 and more; the
    // Blue 500 of Material's palette reaches only 3 : 1.
    readonly property color brand: "#1565C0"
    // Secondary text on a light page: black at 54 %.
    readonly property color secondaryText: "#8A000000"
    // The copy dialog's buttons.
    readonly property color dialogAction: "#6200EE"
    // The track under the loading spinner's arc.
    readonly property color spinnerTrack: "#EEEEEE"
    // Outlines of the GIF card's text boxes and buttons.
    readonly property color outline: "#E0E0E0"
    // The soft shadow around the GIF card's panel.
    readonly property color panelShadow: "#30000000"
    // An outlined button while pressed, and while hovered.
    readonly property color pressedOverlay: "#1F000000"
    readonly property color hoveredOverlay: "#0A000000"
}
