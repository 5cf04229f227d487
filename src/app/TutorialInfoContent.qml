import QtQuick
import QtQuick.Window
import QtQuick.Controls.Material
import Tesserine
import Tesserine.Common

// The card's content: the cover stretched over the full-width 16 : 9 box, then one line
// of "N. title" that ends with an ellipsis when it does not fit.
Column {
    id: content
    property string label
    property string coverPath

    Image {
        width: content.width
        height: content.width * 9 / 16
        source: Assets.url(content.coverPath)
        fillMode: Image.Stretch
        objectName: "cardCover"
        // Decoded at the most it is shown at, not at the cover's own size.
        sourceSize: HomeGrid.coverDecodeSize(Screen.devicePixelRatio)
        asynchronous: true
        smooth: true
    }

    Label {
        objectName: "cardLabel"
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
