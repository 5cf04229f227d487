pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import Tesserine.Common
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback
import Tesserine.GifPlayer.Study

// The study view: a GIF card's animation, or a still picture, over the whole window, to
// zoom, pan, step, copy and save. A GIF shares its card's state and controller, so the view
// opens on the card's frame and run and leaves the card on the view's last frame. What the
// view does lives in its StudyViewState; this file lays it out.
Popup {
    id: view
    objectName: "studyView"

    // The GIF's player, which the view shows and steps; null for a still picture.
    property GifPlayer player: null
    // The GIF's card state; null for a still picture.
    property GifCardState cardState: player ? player.cardState : null
    // The GIF's or the still's asset path, which names saved files.
    property string assetPath: ""
    // The still picture's address; unused for a GIF.
    property url stillUrl
    // What the picture shows, in words: shown beside a GIF that has no steps.
    property string altText: ""
    readonly property bool isGif: cardState !== null

    GifStudyState {
        id: gifStudy
        player: view.player
        assetPath: view.assetPath
    }
    StillStudyState {
        id: stillStudy
        source: view.isGif ? "" : view.stillUrl
        assetPath: view.assetPath
    }
    readonly property StudyViewState study: view.isGif ? gifStudy : stillStudy
    readonly property GifStepState steps: gifStudy.steps
    // The steps go beside the picture in a wide window, under it in a narrow one.
    readonly property bool stepsBeside: view.width >= 760
    readonly property bool stepsShown:
        view.isGif && (view.steps.stepCount > 0 || view.altText !== "")

    Binding {
        target: view.study.zoom
        property: "imageSize"
        value: view.isGif ? Qt.size(gifImage.implicitWidth, gifImage.implicitHeight)
                          : Qt.size(still.implicitWidth, still.implicitHeight)
    }
    Binding {
        target: view.study.zoom
        property: "viewportSize"
        value: Qt.size(stage.width, stage.height)
    }
    Binding {
        target: view.study.zoom
        property: "devicePixelRatio"
        value: content.Screen.devicePixelRatio
    }
    readonly property ZoomPan zoom: view.study.zoom

    Connections {
        target: view.study
        function onCloseRequested() { view.close() }
        // Said to a screen reader as it appears (a frame the learner steps to is said by
        // the card, whose state this view shares).
        function onMessageChanged() { announcement.say(view.study.message) }
        function onSaveDialogRequested() { saveDialog.open() }
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    // Escape goes through the view's state, which ends a typed number or a refusal first.
    closePolicy: Popup.NoAutoClose

    // Cleared before the view shows, not once it is shown: a key typed while it opens keeps
    // what it did.
    onAboutToShow: {
        view.study.entry.clear()
        view.study.clearMessage()
    }
    onOpened: {
        view.zoom.fit()
        content.forceActiveFocus()
    }
    // Draw-along ends with the view and gives back the range it found.
    onClosed: view.steps.stopDrawAlong()

    background: Rectangle { color: "#202124" }

    contentItem: Item {
        id: content
        objectName: "studyContent"
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "研习视图"

        Announcement {
            id: announcement
            objectName: "studyAnnouncement"
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_F1 && event.modifiers === Qt.NoModifier) {
                help.open()
                event.accepted = true
                return
            }
            event.accepted = view.study.keyPressed(event.key, event.modifiers, event.text)
        }

        // The back keys and the mouse's back button close the view, as they leave a page.
        Shortcut {
            sequence: "Alt+Left"
            onActivated: view.close()
        }
        Shortcut {
            sequence: "Backspace"
            enabled: !view.study.entry.typing
            onActivated: view.close()
        }
        TapHandler {
            acceptedButtons: Qt.BackButton
            onTapped: view.close()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            GridLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                columns: view.stepsBeside ? 2 : 1
                columnSpacing: 0
                rowSpacing: 0

                // The picture, zoomed and panned.
                Item {
                    id: stage
                    objectName: "studyStage"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    StepBanner {
                        z: 1
                        stepState: view.steps
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 12
                    }

                    GifImage {
                        id: gifImage
                        objectName: "studyGifImage"
                        visible: view.isGif
                        player: view.player
                        source: view.isGif ? view.assetPath : ""
                        controller: view.isGif ? view.cardState.controller : null
                        enlarge: true
                        x: view.zoom.offset.x
                        y: view.zoom.offset.y
                        width: implicitWidth * view.zoom.scale
                        height: implicitHeight * view.zoom.scale
                        Accessible.role: Accessible.Animation
                        Accessible.name: view.isGif ? view.cardState.pictureName : ""
                    }
                    OnionSkin {
                        objectName: "onionSkin"
                        visible: view.study.onionSkinOn && view.isGif
                        player: view.player
                        x: gifImage.x
                        y: gifImage.y
                        width: gifImage.width
                        height: gifImage.height
                        currentFrame: gifStudy.frameNumber
                        rangeStart: view.isGif ? Math.trunc(view.cardState.frameRangeStart) : 1
                        rangeEnd: view.isGif ? Math.trunc(view.cardState.frameRangeEnd) : 1
                        mode: view.study.onionSkinMode
                        showNext: view.study.onionSkinShowsNext
                        strength: view.study.onionSkinStrength
                    }
                    Image {
                        id: still
                        visible: !view.isGif
                        source: view.isGif ? "" : view.stillUrl
                        x: view.zoom.offset.x
                        y: view.zoom.offset.y
                        width: implicitWidth * view.zoom.scale
                        height: implicitHeight * view.zoom.scale
                        smooth: !view.zoom.crisp
                        mipmap: view.zoom.scale < 0.5
                    }

                    WheelHandler {
                        id: wheelZoom
                        acceptedModifiers: Qt.ControlModifier
                        onWheel: (event) => {
                            if (event.angleDelta.y > 0)
                                view.zoom.zoomIn(wheelZoom.point.position)
                            else if (event.angleDelta.y < 0)
                                view.zoom.zoomOut(wheelZoom.point.position)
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
                            view.zoom.panBy(Qt.point(at.x - panDrag.last.x, at.y - panDrag.last.y))
                            panDrag.last = at
                        }
                    }
                }

                StepList {
                    id: stepList
                    visible: view.stepsShown
                    stepState: view.steps
                    altText: view.altText
                    compact: !view.stepsBeside
                    listShown: view.stepsBeside || view.height >= 480
                    Layout.fillHeight: view.stepsBeside
                    Layout.fillWidth: !view.stepsBeside
                    Layout.preferredWidth: view.stepsBeside ? Math.min(360, view.width * 0.3) : -1
                    Layout.preferredHeight: view.stepsBeside ? -1
                                            : stepList.listShown
                                              ? Math.max(stepList.implicitHeight, view.height * 0.3)
                                              : stepList.implicitHeight
                }
            }

            // In a short window the picture keeps the room: the timeline goes, and the
            // controls take at most half the height and scroll within it.
            TimelineStrip {
                Layout.fillWidth: true
                visible: view.isGif && view.height >= 480
                study: view.isGif ? gifStudy : null
                player: view.player
                steps: view.steps.steps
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
                    study: view.study
                    gif: view.isGif ? gifStudy : null
                    onHelpRequested: help.open()
                }
            }

            // The view's one message, under the controls that scroll in a short window so
            // that it is always in sight. It keeps its line when there is none, so that no
            // message moves the picture; a saved file's path can be selected and copied.
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 24
                color: "white"
                TextEdit {
                    objectName: "studyMessage"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    readOnly: true
                    selectByMouse: true
                    activeFocusOnPress: false
                    clip: true
                    verticalAlignment: TextEdit.AlignVCenter
                    text: view.study.message
                    font.pixelSize: 14
                    color: view.study.messageKind === StudyViewState.Refusal
                           ? Material.color(Material.Red) : "#DE000000"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    // An empty line is nothing to read; a message is also announced.
                    Accessible.ignored: text === ""
                }
            }
        }
    }

    SaveFrameDialog {
        id: saveDialog
        study: view.study
        onClosed: content.forceActiveFocus()
    }

    StudyHelp {
        id: help
        onClosed: content.forceActiveFocus()
    }
}
