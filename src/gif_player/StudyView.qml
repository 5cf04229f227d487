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
        // takes the keys once it is shown, so Enter saves under the default name and
        // Escape cancels.
        KeyboardFocus.giveToDialogFieldWhenShown(view.parent, "fileNameTextField")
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
        case GifKeys.OnionSkin: controls.toggleOnionSkin(); return true
        }
        return false
    }

    // Cleared before the view shows, not once it is shown: a key typed while it opens keeps
    // what it did.
    onAboutToShow: {
        entry.clear()
        message = ""
    }
    onOpened: {
        zoom.fit()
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
                controls.startFrameEntry(event.text)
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
            enabled: !controls.typingFrame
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
                    visible: controls.onionSkinShown && view.isGif
                    image: gifImage
                    x: gifImage.x
                    y: gifImage.y
                    width: gifImage.width
                    height: gifImage.height
                    currentFrame: view.frameNumber()
                    rangeStart: view.isGif ? Math.trunc(view.cardState.frameRangeStart) : 1
                    rangeEnd: view.isGif ? Math.trunc(view.cardState.frameRangeEnd) : 1
                    showNext: controls.onionSkinShowsNext
                    strength: controls.onionSkinStrength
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

            // In a short window the picture keeps the room: the timeline goes, and the
            // controls take at most half the height and scroll within it.
            TimelineStrip {
                Layout.fillWidth: true
                visible: view.isGif && view.height >= 480
                cardState: view.cardState
                image: gifImage
            }

            ScrollView {
                id: controlsScroll
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(controls.implicitHeight, view.height / 2)
                contentWidth: availableWidth
                contentHeight: controls.implicitHeight

                StudyControls {
                    id: controls
                    width: controlsScroll.availableWidth
                    isGif: view.isGif
                    cardState: view.cardState
                    zoom: zoom
                    entry: entry
                    frameNumber: view.frameNumber()
                    stageCentre: view.stageCentre()
                    message: view.message
                    messageIsNote: view.messageIsNote
                    onCopyRequested: view.copyFrame()
                    onSaveRequested: view.saveFrame()
                    onCloseRequested: view.close()
                    onKeysReturned: content.forceActiveFocus()
                    onFrameRefused: (message) => {
                        view.messageIsNote = false
                        view.message = message
                    }
                    onFrameJumped: view.message = ""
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
