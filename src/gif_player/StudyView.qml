pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Window
import Tesserine.GifPlayer

// The study view: a GIF card's animation, or a still picture, over the whole window, to
// zoom, pan, step, copy and save. A GIF shares its card's state and controller, so the view
// opens on the card's frame and run and leaves the card on the view's last frame.
Popup {
    id: view
    objectName: "studyView"

    // The GIF's card state; null for a still picture.
    property GifCardState cardState: null
    // The GIF's or the still's asset path, which names saved files.
    property string assetPath: ""
    // The still picture's address; unused for a GIF.
    property url stillUrl
    readonly property bool isGif: cardState !== null

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    ZoomPan {
        id: zoom
        imageSize: view.isGif ? Qt.size(gifImage.implicitWidth, gifImage.implicitHeight)
                              : Qt.size(still.implicitWidth, still.implicitHeight)
        viewportSize: Qt.size(stage.width, stage.height)
        devicePixelRatio: content.Screen.devicePixelRatio
    }

    FrameEntry { id: entry }

    property string message: ""
    // A message that reports a success rather than a refusal.
    property bool messageIsNote: false

    function frameNumber(): int {
        return view.isGif ? Math.trunc(view.cardState.currentFrame) : 0
    }

    function copyFrame() {
        message = FrameExport.copy(view.isGif ? gifImage : null, frameNumber(), view.stillUrl)
        messageIsNote = message === ""
        if (messageIsNote)
            message = "已复制"
    }

    function saveFrame() {
        saveDialog.currentFolder = FrameExport.defaultSaveFolder()
        saveDialog.selectedFile = FrameExport.defaultSaveUrl(view.assetPath, frameNumber())
        saveDialog.open()
        // Qt's own dialog opens without focus over this modal view; its file name field
        // takes the keys, so Enter saves under the default name and Escape cancels.
        KeyboardFocus.giveToDialogField(view.parent, "fileNameTextField")
    }

    function stageCentre(): point {
        return Qt.point(stage.width / 2, stage.height / 2)
    }

    function act(action: int): bool {
        const state = view.cardState
        switch (action) {
        case GifKeys.ZoomIn: zoom.zoomIn(stageCentre()); return true
        case GifKeys.ZoomOut: zoom.zoomOut(stageCentre()); return true
        case GifKeys.ZoomFit: zoom.fit(); return true
        case GifKeys.ZoomOneToOne: zoom.zoomCentred(1); return true
        case GifKeys.Copy: copyFrame(); return true
        case GifKeys.Save: saveFrame(); return true
        }
        if (!state)
            return false
        switch (action) {
        case GifKeys.PlayPause: state.togglePlayPause(); return true
        case GifKeys.Previous: state.previousFrame(); return true
        case GifKeys.Next: state.nextFrame(); return true
        case GifKeys.RangeFirst: state.goToRangeStart(); return true
        case GifKeys.RangeLast: state.goToRangeEnd(); return true
        case GifKeys.Loop: state.loop(); return true
        case GifKeys.RangeStartHere: state.setRangeStartHere(); return true
        case GifKeys.RangeEndHere: state.setRangeEndHere(); return true
        case GifKeys.OnionSkin: onion.checked = !onion.checked; return true
        case GifKeys.StartFrameEntry:
            frameField.forceActiveFocus()
            frameField.selectAll()
            return false // the digit goes on to the field
        }
        return false
    }

    onOpened: {
        zoom.fit()
        entry.clear()
        message = ""
        content.forceActiveFocus()
    }

    background: Rectangle { color: "#202124" }

    contentItem: Item {
        id: content
        objectName: "studyContent"
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "研习视图"
        Keys.onPressed: (event) => {
            const action = GifKeys.actionFor(event.key, event.modifiers, event.text, true)
            if (action === GifKeys.StartFrameEntry && view.isGif) {
                view.act(action)
                frameField.text = event.text
                event.accepted = true
                return
            }
            event.accepted = view.act(action)
        }

        // The back keys and the mouse's back button close the view, as they leave a page.
        Shortcut {
            sequence: "Alt+Left"
            onActivated: view.close()
        }
        Shortcut {
            sequence: "Backspace"
            enabled: !frameField.activeFocus
            onActivated: view.close()
        }
        TapHandler {
            acceptedButtons: Qt.BackButton
            onTapped: view.close()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            // The picture, zoomed and panned.
            Item {
                id: stage
                objectName: "studyStage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                GifImage {
                    id: gifImage
                    objectName: "studyGifImage"
                    visible: view.isGif
                    source: view.isGif ? view.assetPath : ""
                    controller: view.isGif ? view.cardState.controller : null
                    enlarge: true
                    x: zoom.offset.x
                    y: zoom.offset.y
                    width: implicitWidth * zoom.scale
                    height: implicitHeight * zoom.scale
                    Accessible.role: Accessible.Animation
                    Accessible.name: view.isGif ? view.cardState.pictureName : ""
                }
                OnionSkin {
                    objectName: "onionSkin"
                    visible: onion.checked && view.isGif
                    image: gifImage
                    x: gifImage.x
                    y: gifImage.y
                    width: gifImage.width
                    height: gifImage.height
                    currentFrame: view.frameNumber()
                    rangeStart: view.isGif ? Math.trunc(view.cardState.frameRangeStart) : 1
                    rangeEnd: view.isGif ? Math.trunc(view.cardState.frameRangeEnd) : 1
                    showNext: onionNext.checked
                    strength: onionStrength.value
                }
                Image {
                    id: still
                    visible: !view.isGif
                    source: view.isGif ? "" : view.stillUrl
                    x: zoom.offset.x
                    y: zoom.offset.y
                    width: implicitWidth * zoom.scale
                    height: implicitHeight * zoom.scale
                    smooth: !zoom.crisp
                    mipmap: zoom.scale < 0.5
                }

                WheelHandler {
                    id: wheelZoom
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: (event) => {
                        if (event.angleDelta.y > 0)
                            zoom.zoomIn(wheelZoom.point.position)
                        else if (event.angleDelta.y < 0)
                            zoom.zoomOut(wheelZoom.point.position)
                    }
                }
                DragHandler {
                    id: panDrag
                    target: null
                    property point last
                    onActiveChanged: panDrag.last = panDrag.centroid.position
                    onCentroidChanged: {
                        if (!panDrag.active)
                            return
                        const at = panDrag.centroid.position
                        zoom.panBy(Qt.point(at.x - panDrag.last.x, at.y - panDrag.last.y))
                        panDrag.last = at
                    }
                }
            }

            TimelineStrip {
                Layout.fillWidth: true
                visible: view.isGif
                cardState: view.cardState
                image: gifImage
            }

            // The controls.
            Pane {
                Layout.fillWidth: true
                padding: 8
                Material.background: "white"

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 4

                    RowLayout {
                        Layout.fillWidth: true
                        visible: view.isGif && view.cardState.frameCount > 2
                        Label { text: "范围" }
                        FrameRangeSlider {
                            Layout.fillWidth: true
                            frameCount: view.isGif ? view.cardState.frameCount : 1
                            first.value: view.isGif ? view.cardState.frameRangeStart : 1
                            second.value: view.isGif ? view.cardState.frameRangeEnd : 1
                            // The view's range applies to a running loop at once.
                            onRangeMoved: (start, end) => view.cardState.setRangeLive(start, end)
                        }
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 6

                        GifControlButton {
                            visible: view.isGif
                            glyph: GifIcon.Play
                            tip: "播放"
                            checked: view.isGif && view.cardState.runState === GifCardState.PlayingOnce
                            onClicked: view.cardState.play()
                        }
                        GifControlButton {
                            visible: view.isGif
                            glyph: GifIcon.Pause
                            tip: "暂停"
                            checked: view.isGif && view.cardState.runState === GifCardState.Paused
                            onClicked: view.cardState.pause()
                        }
                        GifControlButton {
                            visible: view.isGif
                            glyph: GifIcon.Loop
                            tip: "循环"
                            checked: view.isGif && view.cardState.runState === GifCardState.Looping
                            onClicked: view.cardState.loop()
                        }
                        GifControlButton {
                            visible: view.isGif
                            glyph: GifIcon.Previous
                            tip: "上一帧"
                            onClicked: view.cardState.previousFrame()
                        }
                        GifControlButton {
                            visible: view.isGif
                            glyph: GifIcon.Next
                            tip: "下一帧"
                            onClicked: view.cardState.nextFrame()
                        }
                        ComboBox {
                            id: speedBox
                            visible: view.isGif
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
                            readonly property real speed: view.isGif ? view.cardState.speed : 1
                            currentIndex: speedBox.speed === 0.25 ? 0 : speedBox.speed === 0.5 ? 1
                                          : speedBox.speed === 0.75 ? 2 : speedBox.speed === 1.5 ? 4
                                          : speedBox.speed === 2 ? 5 : speedBox.speed === 4 ? 6 : 3
                            onActivated: view.cardState.setSpeedChoice(speedBox.currentValue)
                            Accessible.name: "播放速度: " + speedBox.displayText
                        }
                        TextField {
                            id: frameField
                            objectName: "frameField"
                            visible: view.isGif
                            implicitWidth: 80
                            implicitHeight: 36
                            topPadding: 0
                            bottomPadding: 0
                            horizontalAlignment: TextInput.AlignRight
                            inputMethodHints: Qt.ImhDigitsOnly
                            text: view.isGif ? String(view.frameNumber()) : ""
                            Accessible.name: "帧号"
                            onAccepted: {
                                if (entry.read(frameField.text, view.cardState.frameCount)) {
                                    view.cardState.goToFrame(entry.frame)
                                    view.message = ""
                                    content.forceActiveFocus()
                                } else {
                                    view.messageIsNote = false
                                    view.message = entry.message
                                }
                            }
                            Keys.onEscapePressed: {
                                frameField.text = String(view.frameNumber())
                                content.forceActiveFocus()
                            }
                        }
                        Label {
                            visible: view.isGif
                            height: 36
                            verticalAlignment: Text.AlignVCenter
                            text: "/ " + (view.isGif ? view.cardState.frameCount : 0)
                        }
                        Label {
                            objectName: "runStateLabel"
                            visible: view.isGif
                            height: 36
                            verticalAlignment: Text.AlignVCenter
                            text: !view.isGif ? ""
                                  : view.cardState.runState === GifCardState.Looping ? "循环中"
                                  : view.cardState.runState === GifCardState.PlayingOnce ? "播放一次"
                                  : "已暂停"
                        }
                        Button {
                            text: "适合"
                            flat: true
                            onClicked: zoom.fit()
                        }
                        Button {
                            text: "1:1"
                            flat: true
                            onClicked: zoom.zoomCentred(1)
                        }
                        Button {
                            text: "2×"
                            flat: true
                            onClicked: zoom.zoomCentred(2)
                        }
                        Button {
                            text: "−"
                            flat: true
                            Accessible.name: "缩小"
                            onClicked: zoom.zoomOut(view.stageCentre())
                        }
                        Button {
                            text: "+"
                            flat: true
                            Accessible.name: "放大"
                            onClicked: zoom.zoomIn(view.stageCentre())
                        }
                        Label {
                            height: 36
                            verticalAlignment: Text.AlignVCenter
                            text: Math.round(zoom.scale * 100) + "%"
                        }
                        CheckBox {
                            id: onion
                            visible: view.isGif
                            text: "洋葱皮"
                        }
                        CheckBox {
                            id: onionNext
                            visible: view.isGif && onion.checked
                            text: "下一帧"
                        }
                        Slider {
                            id: onionStrength
                            visible: view.isGif && onion.checked
                            implicitWidth: 100
                            from: 0.1
                            to: 0.9
                            value: 0.4
                            Accessible.name: "洋葱皮透明度"
                        }
                        Button {
                            text: "复制"
                            flat: true
                            onClicked: view.copyFrame()
                        }
                        Button {
                            text: "保存"
                            flat: true
                            onClicked: view.saveFrame()
                        }
                        Button {
                            objectName: "studyCloseButton"
                            text: "关闭"
                            flat: true
                            onClicked: view.close()
                        }
                    }

                    Label {
                        objectName: "studyMessage"
                        visible: view.message !== ""
                        text: view.message
                        color: view.messageIsNote ? Material.foreground : Material.color(Material.Red)
                    }
                }
            }
        }
    }

    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        nameFilters: ["PNG (*.png)"]
        defaultSuffix: "png"
        onAccepted: {
            view.message = FrameExport.save(view.isGif ? gifImage : null, view.frameNumber(),
                                            view.stillUrl, saveDialog.selectedFile)
            view.messageIsNote = view.message === ""
            if (view.messageIsNote)
                view.message = "已保存"
            content.forceActiveFocus()
        }
        onRejected: content.forceActiveFocus()
    }
}
