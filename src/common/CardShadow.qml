import QtQuick

// The shadow of a raised card (Material's elevation 1 around a corner radius of 4), for an
// item to put under its card: one picture shared by every card, drawn by tools/assetgen,
// instead of an offscreen layer for each. It fills the card and reaches 10 beyond it.
BorderImage {
    // The picture holds the card 10 in from each side, its own corners reaching 9 further.
    readonly property int reach: 10
    border.left: 19
    border.top: 19
    border.right: 19
    border.bottom: 19
    // Resolved here: a plain string would be resolved against the file that uses the card.
    source: Qt.resolvedUrl("shadows/card.png")
    Accessible.ignored: true
}
