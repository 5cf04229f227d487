pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Window
import QtQml.Models
import Tesserine.Common
import Tesserine.GifPlayer.Study

// The study view's frame, over the whole window: the stage that zooms and pans the picture,
// the controls, the one message line, the save dialog and the help. A picture's kind of view
// (GifStudyView, StillStudyView) puts its picture on the stage and adds its own pieces; what
// the view does lives in its StudyViewState, and this file lays it out.
Popup {
    id: view
    objectName: "studyView"

    required property StudyViewState study
    // The GIF's or the still's asset path, which names saved files.
    property string assetPath: ""
    // The picture's own size, which the zoom fits to the stage.
    property size pictureSize
    // The picture and what is drawn over it, on the stage.
    property alias stageItems: stage.data
    // What goes beside the picture in a wide window (besideShown) and under it otherwise.
    property alias besidePicture: pictureRow.data
    readonly property bool besideShown: view.width >= 760
    // Rows between the picture and the controls.
    property ObjectModel underPicture: null
    // The kind's own controls, in the places StudyControls keeps for them.
    property ObjectModel controlRows: null
    property ObjectModel leadingControls: null
    property ObjectModel controlsAfterZoom: null

    readonly property ZoomPan zoom: view.study.zoom
    Binding {
        target: view.zoom
        property: "imageSize"
        value: view.pictureSize
    }
    Binding {
        target: view.zoom
        property: "viewportSize"
        value: Qt.size(stage.width, stage.height)
    }
    Binding {
        target: view.zoom
        property: "devicePixelRatio"
        value: content.Screen.devicePixelRatio
    }

    Connections {
        target: view.study
        function onCloseRequested() { view.close() }
        // Said to a screen reader as it appears (a frame the learner steps to is said by
        // the card, whose state a GIF's view shares).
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

        // The back keys and the mouse's back button close the view, as they leave a page; the
        // button's press is taken whole, or the window's own back button would leave the page
        // under the view as well.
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
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: view.close()
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            GridLayout {
                id: pictureRow
                Layout.fillWidth: true
                Layout.fillHeight: true
                columns: view.besideShown ? 2 : 1
                columnSpacing: 0
                rowSpacing: 0

                // The picture, zoomed and panned.
                Item {
                    id: stage
                    objectName: "studyStage"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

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
            }

            // An ObjectModel's items are placed where their Repeater stands.
            Repeater {
                model: view.underPicture
            }

            // In a short window the picture keeps the room: the controls take at most half
            // the height and scroll within it.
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
                    rows: view.controlRows
                    leading: view.leadingControls
                    afterZoom: view.controlsAfterZoom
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
