pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQml.Models
import Tesserine.Common
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback
import Tesserine.GifPlayer.Study

// A GIF's first controls in the study view's row: play, pause, loop, a frame back and on,
// the speed, and the frame on screen with its duration.
ObjectModel {
    id: run

    required property GifStudyState gif
    readonly property GifCardState cardState: run.gif.cardState

    StudyButton {
        glyph: GifIcon.Play
        tip: "播放"
        checked: run.cardState.runState === GifCardState.PlayingOnce
        onClicked: run.cardState.play()
    }
    StudyButton {
        glyph: GifIcon.Pause
        tip: "暂停"
        keyHint: "空格"
        checked: run.cardState.runState === GifCardState.Paused
        onClicked: run.cardState.pause()
    }
    StudyButton {
        glyph: GifIcon.Loop
        tip: "循环"
        keyHint: "L"
        checked: run.cardState.runState === GifCardState.Looping
        onClicked: run.cardState.loop()
    }
    StudyButton {
        glyph: GifIcon.Previous
        tip: "上一帧"
        keyHint: "←"
        onClicked: run.gif.perform(GifKeys.Previous)
    }
    StudyButton {
        glyph: GifIcon.Next
        tip: "下一帧"
        keyHint: "→"
        onClicked: run.gif.perform(GifKeys.Next)
    }
    ComboBox {
        id: speedBox
        focusPolicy: Qt.TabFocus
        objectName: "studySpeedBox"
        implicitWidth: 96
        implicitHeight: 36
        topInset: 0
        bottomInset: 0
        textRole: "text"
        valueRole: "value"
        model: [
            { text: "0.25×", value: 0.25 },
            { text: "0.5×", value: 0.5 },
            { text: "0.75×", value: 0.75 },
            { text: "1×", value: 1 },
            { text: "1.5×", value: 1.5 },
            { text: "2×", value: 2 },
            { text: "4×", value: 4 }
        ]
        // The item of the chosen speed, once the items are there.
        currentIndex: count > 0 ? indexOfValue(run.cardState.speed) : -1
        onActivated: run.cardState.setSpeedChoice(speedBox.currentValue)
        Accessible.name: "播放速度: " + speedBox.displayText
        ToolTip.visible: hovered
        ToolTip.text: "播放速度（[ 慢一档，] 快一档）"
        ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
        FocusOutline {
            shown: speedBox.visualFocus
        }
    }
    // The frame on screen and its duration; the digits being typed replace the number
    // until Enter or Escape.
    Rectangle {
        objectName: "frameReadout"
        // As wide as the widest readout of this GIF, so that the number growing a digit
        // does not re-wrap the row and move the picture.
        width: Math.max(110, widestReadout.width + 24)
        height: 36
        radius: 4
        color: run.gif.entry.typing ? "#E3F2FD" : "transparent"
        border.width: run.gif.entry.typing ? 2 : 1
        border.color: run.gif.entry.typing ? Material.accentColor : "#BDBDBD"
        Accessible.role: Accessible.StaticText
        Accessible.name: "帧号 " + readoutText.text
        Label {
            id: readoutText
            objectName: "frameReadoutText"
            anchors.centerIn: parent
            text: run.gif.readout
            font.pixelSize: 16
            ToolTip.visible: readoutHover.hovered
            ToolTip.text: "输入数字跳到该帧，Enter 确定，Esc 取消"
            ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
        }
        HoverHandler { id: readoutHover }
        TextMetrics {
            id: widestReadout
            font: readoutText.font
            text: run.cardState.frameCount + " / " + run.cardState.frameCount
        }
    }
    Label {
        id: duration
        objectName: "frameDuration"
        width: 84
        height: 36
        verticalAlignment: Text.AlignVCenter
        text: run.gif.durationText
        font.bold: run.gif.longFrame
        color: run.gif.longFrame ? duration.Material.accentColor : duration.Material.foreground
        Accessible.name: "本帧时长 " + text
    }
}
