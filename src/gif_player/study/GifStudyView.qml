pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQml.Models
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback
import Tesserine.GifPlayer.Study

// A GIF card's animation in the study view, to step, type a frame number, compare frames
// through the onion skin, browse the timeline and follow the steps. It shares its card's
// state and controller, so that the view opens on the card's frame and run and leaves the
// card on the view's last frame.
StudyView {
    id: view

    // The GIF's player, which the view shows and steps.
    required property GifPlayer player
    readonly property GifCardState cardState: view.player.cardState
    // What the picture shows, in words: shown beside a GIF that has no steps.
    property string altText: ""

    GifStudyState {
        id: gifStudy
        player: view.player
        assetPath: view.assetPath
    }
    study: gifStudy
    readonly property GifStepState steps: gifStudy.steps
    readonly property bool stepsShown: view.steps.stepCount > 0 || view.altText !== ""

    pictureSize: Qt.size(gifImage.implicitWidth, gifImage.implicitHeight)
    // Draw-along ends with the view and gives back the range it found.
    onClosed: view.steps.stopDrawAlong()

    stageItems: [
        StepBanner {
            z: 1
            stepState: view.steps
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
        },
        GifImage {
            id: gifImage
            objectName: "studyGifImage"
            player: view.player
            source: view.assetPath
            controller: view.cardState.controller
            enlarge: true
            x: view.zoom.offset.x
            y: view.zoom.offset.y
            width: implicitWidth * view.zoom.scale
            height: implicitHeight * view.zoom.scale
            Accessible.role: Accessible.Animation
            Accessible.name: view.cardState.pictureName
        },
        OnionSkin {
            objectName: "onionSkin"
            visible: gifStudy.onionSkinOn
            player: view.player
            x: gifImage.x
            y: gifImage.y
            width: gifImage.width
            height: gifImage.height
            currentFrame: gifStudy.frameNumber
            rangeStart: Math.trunc(view.cardState.frameRangeStart)
            rangeEnd: Math.trunc(view.cardState.frameRangeEnd)
            mode: gifStudy.onionSkinMode
            showNext: gifStudy.onionSkinShowsNext
            strength: gifStudy.onionSkinStrength
        }
    ]

    // The steps go beside the picture in a wide window, under it in a narrow one.
    besidePicture: StepList {
        id: stepList
        visible: view.stepsShown
        stepState: view.steps
        altText: view.altText
        compact: !view.besideShown
        listShown: view.besideShown || view.height >= 480
        Layout.fillHeight: view.besideShown
        Layout.fillWidth: !view.besideShown
        Layout.preferredWidth: view.besideShown ? Math.min(360, view.width * 0.3) : -1
        Layout.preferredHeight: view.besideShown ? -1
                                : stepList.listShown
                                  ? Math.max(stepList.implicitHeight, view.height * 0.3)
                                  : stepList.implicitHeight
    }

    // In a short window the picture keeps the room: the timeline goes.
    underPicture: ObjectModel {
        TimelineStrip {
            Layout.fillWidth: true
            visible: view.height >= 480
            study: gifStudy
            player: view.player
            steps: view.steps.steps
        }
    }

    controlRows: ObjectModel {
        GifRangeRow {
            Layout.fillWidth: true
            cardState: view.cardState
        }
    }
    leadingControls: GifRunControls {
        gif: gifStudy
    }
    controlsAfterZoom: OnionSkinControls {
        study: gifStudy
    }
}
