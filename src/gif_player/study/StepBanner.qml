import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tesserine.GifPlayer.Study

// Draw-along's words over the picture: that a step is done and Space goes on, or that every
// step is; while a step plays, which step the learner draws.
Rectangle {
    id: banner
    objectName: "stepBanner"

    required property GifStepState stepState

    readonly property string text: banner.stepState.drawAlongText !== ""
                                   ? banner.stepState.drawAlongText
                                   : banner.stepState.drawAlong
                                     ? "跟画：" + banner.stepState.currentLabel : ""

    visible: banner.text !== ""
    width: Math.min(label.implicitWidth + 32, parent ? parent.width - 16 : 0)
    height: label.implicitHeight + 16
    radius: 6
    // Waiting for the learner stands out; the step being drawn only names itself.
    readonly property bool standsOut: banner.stepState.waiting || !banner.stepState.drawAlong
    color: banner.standsOut ? "#1A73E8" : "#B3202124"
    Accessible.role: Accessible.StaticText
    Accessible.name: banner.text

    Label {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, banner.width - 32)
        text: banner.text
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 18
        font.bold: banner.standsOut
        color: "#FFFFFF"
    }
}
