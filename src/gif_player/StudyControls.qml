pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine.Common
import Tesserine.GifPlayer

// The study view's controls under the picture: the range, the card's buttons, the speeds,
// the frame number to type, the run state, zoom, onion skin, copy, save and close, and the
// view's last message. They act on the shared card state and zoom; what belongs to the view
// (copying, saving, closing, its keys) is asked for by signal.
Pane {
    id: controls

    property bool isGif: false
    property GifCardState cardState: null
    required property ZoomPan zoom
    required property FrameEntry entry
    property int frameNumber: 0
    property point stageCentre
    property string message: ""
    property bool messageIsNote: false

    readonly property alias onionSkinShown: onion.checked
    readonly property alias onionSkinShowsNext: onionNext.checked
    readonly property alias onionSkinStrength: onionStrength.value
    readonly property alias typingFrame: frameField.activeFocus
    // The frame number on screen, which the field shows unless the learner is typing.
    readonly property string readout: isGif ? String(frameNumber) : ""

    signal copyRequested
    signal saveRequested
    signal closeRequested
    // The keys go back to the view.
    signal keysReturned
    signal frameJumped
    signal frameRefused(string message)

    function toggleOnionSkin() {
        onion.checked = !onion.checked
    }

    // Starts typing a frame number with `firstDigit`.
    function startFrameEntry(firstDigit: string) {
        frameField.forceActiveFocus()
        frameField.text = firstDigit
    }

    // The field shows the frame on screen again, and follows it.
    function followFrame() {
        frameField.text = Qt.binding(() => controls.readout)
    }

    padding: 8
    Material.background: "white"

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            visible: controls.isGif && controls.cardState.frameCount > 2
            Label { text: "范围" }
            FrameRangeSlider {
                Layout.fillWidth: true
                frameCount: controls.isGif ? controls.cardState.frameCount : 1
                first.value: controls.isGif ? controls.cardState.frameRangeStart : 1
                second.value: controls.isGif ? controls.cardState.frameRangeEnd : 1
                // The view's range applies to a running loop at once.
                onRangeMoved: (start, end) => controls.cardState.setRangeLive(start, end)
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 6

            GifControlButton {
                visible: controls.isGif
                glyph: GifIcon.Play
                tip: "播放"
                checked: controls.isGif && controls.cardState.runState === GifCardState.PlayingOnce
                onClicked: controls.cardState.play()
            }
            GifControlButton {
                visible: controls.isGif
                glyph: GifIcon.Pause
                tip: "暂停"
                checked: controls.isGif && controls.cardState.runState === GifCardState.Paused
                onClicked: controls.cardState.pause()
            }
            GifControlButton {
                visible: controls.isGif
                glyph: GifIcon.Loop
                tip: "循环"
                checked: controls.isGif && controls.cardState.runState === GifCardState.Looping
                onClicked: controls.cardState.loop()
            }
            GifControlButton {
                visible: controls.isGif
                glyph: GifIcon.Previous
                tip: "上一帧"
                onClicked: controls.cardState.previousFrame()
            }
            GifControlButton {
                visible: controls.isGif
                glyph: GifIcon.Next
                tip: "下一帧"
                onClicked: controls.cardState.nextFrame()
            }
            ComboBox {
                id: speedBox
                visible: controls.isGif
                implicitHeight: 36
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
                FocusOutline {
                    shown: speedBox.visualFocus
                }
            }
            TextField {
                id: frameField
                objectName: "frameField"
                visible: controls.isGif
                implicitWidth: 80
                implicitHeight: 36
                topPadding: 0
                bottomPadding: 0
                horizontalAlignment: TextInput.AlignRight
                inputMethodHints: Qt.ImhDigitsOnly
                text: controls.readout
                Accessible.name: "帧号"
                onAccepted: {
                    if (controls.entry.read(frameField.text, controls.cardState.frameCount)) {
                        controls.cardState.goToFrame(controls.entry.frame)
                        controls.followFrame()
                        controls.frameJumped()
                        controls.keysReturned()
                    } else {
                        controls.frameRefused(controls.entry.message)
                    }
                }
                Keys.onEscapePressed: {
                    controls.followFrame()
                    controls.keysReturned()
                }
            }
            Label {
                visible: controls.isGif
                height: 36
                verticalAlignment: Text.AlignVCenter
                text: "/ " + (controls.isGif ? controls.cardState.frameCount : 0)
            }
            Label {
                objectName: "runStateLabel"
                visible: controls.isGif
                height: 36
                verticalAlignment: Text.AlignVCenter
                text: !controls.isGif ? ""
                      : controls.cardState.runState === GifCardState.Looping ? "循环中"
                      : controls.cardState.runState === GifCardState.PlayingOnce ? "播放一次"
                      : "已暂停"
            }
            FlatButton {
                id: fitButton
                text: "适合"
                onClicked: controls.zoom.fit()
            }
            FlatButton {
                id: oneToOneButton
                text: "1:1"
                onClicked: controls.zoom.zoomCentred(1)
            }
            FlatButton {
                id: twiceButton
                text: "2×"
                onClicked: controls.zoom.zoomCentred(2)
            }
            FlatButton {
                id: zoomOutButton
                text: "−"
                Accessible.name: "缩小"
                onClicked: controls.zoom.zoomOut(controls.stageCentre)
            }
            FlatButton {
                id: zoomInButton
                text: "+"
                Accessible.name: "放大"
                onClicked: controls.zoom.zoomIn(controls.stageCentre)
            }
            Label {
                height: 36
                verticalAlignment: Text.AlignVCenter
                text: Math.round(controls.zoom.scale * 100) + "%"
            }
            CheckBox {
                id: onion
                visible: controls.isGif
                text: "洋葱皮"
                FocusOutline {
                    shown: onion.visualFocus
                }
            }
            CheckBox {
                id: onionNext
                visible: controls.isGif && onion.checked
                text: "下一帧"
                FocusOutline {
                    shown: onionNext.visualFocus
                }
            }
            Slider {
                id: onionStrength
                visible: controls.isGif && onion.checked
                implicitWidth: 100
                from: 0.1
                to: 0.9
                value: 0.4
                Accessible.name: "洋葱皮透明度"
                FocusOutline {
                    shown: onionStrength.visualFocus
                }
            }
            FlatButton {
                id: copyButton
                text: "复制"
                onClicked: controls.copyRequested()
            }
            FlatButton {
                id: saveButton
                text: "保存"
                onClicked: controls.saveRequested()
            }
            FlatButton {
                id: closeButton
                objectName: "studyCloseButton"
                text: "关闭"
                onClicked: controls.closeRequested()
            }
        }

        Label {
            objectName: "studyMessage"
            visible: controls.message !== ""
            text: controls.message
            color: controls.messageIsNote ? Material.foreground : Material.color(Material.Red)
        }
    }
}
