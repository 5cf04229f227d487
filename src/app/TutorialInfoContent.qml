import QtQuick
import QtQuick.Window
import QtQuick.Controls.Material
import Tesserine
import Tesserine.Common

// The card's content: the cover stretched over the full-width 16 : 9 box, then one line
// of "N. title" that ends with an ellipsis when it does not fit. It fills the card, whose
// rounded shape clips it.
Column {
    id: content
    property string label
    property string coverPath
    // The card's corner radius, which the cover's top corners follow.
    property real cornerRadius: 4

    Item {
        width: content.width
        height: content.width * 9 / 16

        Image {
            id: cover
            objectName: "cardCover"
            anchors.fill: parent
            visible: false // drawn by the clip below
            source: Assets.url(content.coverPath)
            fillMode: Image.Stretch
            // Decoded at the most it is shown at, not at the cover's own size.
            sourceSize: HomeGrid.coverDecodeSize(Screen.devicePixelRatio)
            asynchronous: true
            smooth: true
        }

        // The cover clipped to the card's rounded corners. A shader on the cover's own
        // texture costs no offscreen pass per card, as a mask over the card's layer would,
        // and, reading it in the atlas, no copy of it either.
        ShaderEffect {
            objectName: "coverClip"
            anchors.fill: parent
            // Until its cover is decoded it would draw nothing; drawn only then, its shader is
            // compiled after the home page's first frame instead of before it.
            visible: cover.status === Image.Ready
            readonly property Image source: cover
            readonly property size shapeSize: Qt.size(content.width * Screen.devicePixelRatio,
                                                      content.height * Screen.devicePixelRatio)
            readonly property real radius: content.cornerRadius * Screen.devicePixelRatio
            readonly property real devicePixelRatio: Screen.devicePixelRatio
            // The cover is sampled where it lies in the atlas, not from a copy of its own.
            supportsAtlasTextures: true
            vertexShader: "shaders/rounded_corners.vert.qsb"
            fragmentShader: "shaders/rounded_corners.frag.qsb"
        }
    }

    Label {
        objectName: "cardLabel"
        Accessible.ignored: true // the card is named by it
        width: content.width
        leftPadding: 8
        rightPadding: 8
        text: content.label
        font.pixelSize: 16
        font.weight: Font.Bold
        color: Theme.secondaryText
        elide: Text.ElideRight
        maximumLineCount: 1
        wrapMode: Text.NoWrap
    }
}
