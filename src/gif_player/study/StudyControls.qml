pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine.Common
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback
import Tesserine.GifPlayer.Study

// The study view's controls under the picture: the range, the card's buttons, the speeds,
// the frame readout with the frame's duration, zoom, onion skin, copy, save, help and close.
// Every control keeps its place and size whatever is switched on, so that nothing the
// learner does here moves or rescales the picture: a control that does not apply is
// disabled, never hidden.
Pane {
    id: controls

    required property StudyViewState study
    // The GIF's study state; null for a still picture.
    property GifStudyState gif: null
    readonly property GifCardState cardState: controls.gif ? controls.gif.cardState : null
    readonly property bool isGif: controls.cardState !== null

    signal helpRequested
    // A control was used by the mouse: the keys go back to the view.
    signal keysReturned

    padding: 8
    Material.background: "white"

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            visible: controls.isGif && controls.cardState.frameCount > 2
            Label {
                Layout.preferredHeight: 36
                verticalAlignment: Text.AlignVCenter
                text: "范围"
            }
            FrameRangeSlider {
                Layout.fillWidth: true
                frameCount: controls.isGif ? controls.cardState.frameCount : 1
                first.value: controls.isGif ? controls.cardState.frameRangeStart : 1
                second.value: controls.isGif ? controls.cardState.frameRangeEnd : 1
                // A click leaves the keys with the view; Tab still reaches the thumbs.
                focusPolicy: Qt.TabFocus
                // The view's range applies to a running loop at once.
                onRangeMoved: (start, end) => controls.cardState.setRangeLive(start, end)
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 6

            StudyButton {
                visible: controls.isGif
                glyph: GifIcon.Play
                tip: "播放"
                checked: controls.isGif && controls.cardState.runState === GifCardState.PlayingOnce
                onClicked: controls.cardState.play()
            }
            StudyButton {
                visible: controls.isGif
                glyph: GifIcon.Pause
                tip: "暂停"
                keyHint: "空格"
                checked: controls.isGif && controls.cardState.runState === GifCardState.Paused
                onClicked: controls.cardState.pause()
            }
            StudyButton {
                visible: controls.isGif
                glyph: GifIcon.Loop
                tip: "循环"
                keyHint: "L"
                checked: controls.isGif && controls.cardState.runState === GifCardState.Looping
                onClicked: controls.cardState.loop()
            }
            StudyButton {
                visible: controls.isGif
                glyph: GifIcon.Previous
                tip: "上一帧"
                keyHint: "←"
                onClicked: controls.study.perform(GifKeys.Previous)
            }
            StudyButton {
                visible: controls.isGif
                glyph: GifIcon.Next
                tip: "下一帧"
                keyHint: "→"
                onClicked: controls.study.perform(GifKeys.Next)
            }
            ComboBox {
                id: speedBox
                focusPolicy: Qt.TabFocus
                objectName: "studySpeedBox"
                visible: controls.isGif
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
                readonly property real speed: controls.isGif ? controls.cardState.speed : 1
                // The item of the chosen speed, once the items are there.
                currentIndex: count > 0 ? indexOfValue(speedBox.speed) : -1
                onActivated: controls.cardState.setSpeedChoice(speedBox.currentValue)
                Accessible.name: "播放速度: " + speedBox.displayText
                ToolTip.visible: hovered
                ToolTip.text: "播放速度（[ 慢一档，] 快一档）"
                ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
                FocusOutline {
                    shown: speedBox.visualFocus
                }
            }
            // The frame on screen and its duration; the digits being typed replace the
            // number until Enter or Escape.
            Rectangle {
                objectName: "frameReadout"
                visible: controls.isGif
                // As wide as the widest readout of this GIF, so that the number growing
                // a digit does not re-wrap the row and move the picture.
                width: Math.max(110, widestReadout.width + 24)
                height: 36
                radius: 4
                color: controls.gif && controls.gif.entry.typing ? "#E3F2FD" : "transparent"
                border.width: controls.gif && controls.gif.entry.typing ? 2 : 1
                border.color: controls.gif && controls.gif.entry.typing
                              ? controls.Material.accentColor : "#BDBDBD"
                Accessible.role: Accessible.StaticText
                Accessible.name: "帧号 " + readoutText.text
                Label {
                    id: readoutText
                    objectName: "frameReadoutText"
                    anchors.centerIn: parent
                    text: controls.gif ? controls.gif.readout : ""
                    font.pixelSize: 16
                    ToolTip.visible: readoutHover.hovered
                    ToolTip.text: "输入数字跳到该帧，Enter 确定，Esc 取消"
                    ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
                }
                HoverHandler { id: readoutHover }
                TextMetrics {
                    id: widestReadout
                    font: readoutText.font
                    text: controls.isGif ? controls.cardState.frameCount + " / "
                                           + controls.cardState.frameCount : ""
                }
            }
            Label {
                objectName: "frameDuration"
                visible: controls.isGif
                width: 84
                height: 36
                verticalAlignment: Text.AlignVCenter
                text: controls.gif ? controls.gif.durationText : ""
                font.bold: controls.gif !== null && controls.gif.longFrame
                color: controls.gif && controls.gif.longFrame ? controls.Material.accentColor
                                                              : controls.Material.foreground
                Accessible.name: "本帧时长 " + text
            }
            StudyButton {
                text: "适合"
                tip: "适合窗口"
                keyHint: "F"
                onClicked: controls.study.perform(GifKeys.ZoomFit)
            }
            StudyButton {
                text: "1:1"
                tip: "原始大小"
                keyHint: "Z"
                onClicked: controls.study.perform(GifKeys.ZoomOneToOne)
            }
            StudyButton {
                text: "2×"
                tip: "两倍大小"
                onClicked: controls.study.zoom.zoomCentred(2)
            }
            StudyButton {
                text: "−"
                tip: "缩小"
                keyHint: "-"
                onClicked: controls.study.perform(GifKeys.ZoomOut)
            }
            StudyButton {
                text: "+"
                tip: "放大"
                keyHint: "+"
                onClicked: controls.study.perform(GifKeys.ZoomIn)
            }
            Label {
                objectName: "zoomPercent"
                width: 56
                height: 36
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
                text: Math.round(controls.study.zoom.scale * 100) + "%"
            }
            StudyButton {
                id: onion
                objectName: "onionSkinButton"
                visible: controls.isGif
                text: "洋葱皮"
                tip: "洋葱皮"
                keyHint: "O"
                checkable: true
                checked: controls.study.onionSkinOn
                onToggled: controls.study.onionSkinOn = onion.checked
            }
            ComboBox {
                id: onionMode
                focusPolicy: Qt.TabFocus
                objectName: "onionSkinMode"
                visible: controls.isGif
                enabled: controls.study.onionSkinOn
                implicitWidth: 120
                implicitHeight: 36
                topInset: 0
                bottomInset: 0
                textRole: "text"
                valueRole: "value"
                model: [
                    { text: "本帧新增", value: StudyViewState.Changes },
                    { text: "前后帧", value: StudyViewState.Ghost }
                ]
                currentIndex: count > 0 ? indexOfValue(controls.study.onionSkinMode) : -1
                onActivated: controls.study.onionSkinMode = onionMode.currentValue
                Accessible.name: "洋葱皮显示: " + onionMode.displayText
                FocusOutline {
                    shown: onionMode.visualFocus
                }
            }
            CheckBox {
                id: onionNext
                focusPolicy: Qt.TabFocus
                visible: controls.isGif
                enabled: controls.study.onionSkinOn
                         && controls.study.onionSkinMode === StudyViewState.Ghost
                implicitHeight: 36
                topInset: 0
                bottomInset: 0
                text: "下一帧"
                checked: controls.study.onionSkinShowsNext
                onToggled: controls.study.onionSkinShowsNext = onionNext.checked
                FocusOutline {
                    shown: onionNext.visualFocus
                }
            }
            Slider {
                id: onionStrength
                focusPolicy: Qt.TabFocus
                visible: controls.isGif
                enabled: controls.study.onionSkinOn
                implicitWidth: 100
                implicitHeight: 36
                from: 0.1
                to: 0.9
                value: controls.study.onionSkinStrength
                onMoved: controls.study.onionSkinStrength = onionStrength.value
                Accessible.name: "洋葱皮强度"
                FocusOutline {
                    shown: onionStrength.visualFocus
                }
            }
            StudyButton {
                text: "复制"
                tip: "复制当前帧"
                keyHint: "Ctrl+C"
                onClicked: controls.study.copy()
            }
            StudyButton {
                objectName: "studySaveButton"
                text: "保存"
                tip: "保存为 PNG"
                keyHint: "Ctrl+S"
                onClicked: controls.study.requestSave()
            }
            StudyButton {
                objectName: "studyHelpButton"
                text: "帮助"
                tip: "键盘快捷键"
                keyHint: "F1"
                onClicked: controls.helpRequested()
            }
            StudyButton {
                objectName: "studyCloseButton"
                text: "关闭"
                tip: "关闭"
                keyHint: "Esc"
                onClicked: controls.study.closeRequested()
            }
        }
    }
}
