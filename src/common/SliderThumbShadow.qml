import QtQuick

// The shadow of a slider's round 14 x 14 thumb, Material's elevation 1 or, while pressed,
// 6: pictures drawn by tools/assetgen and shared by every thumb, instead of an offscreen
// layer for each. Centred on the thumb, under it.
Image {
    property bool pressed: false
    // Resolved here: a plain string would be resolved against the file that uses the thumb.
    source: Qt.resolvedUrl(pressed ? "shadows/slider-thumb-pressed.png"
                                   : "shadows/slider-thumb.png")
    Accessible.ignored: true
}
