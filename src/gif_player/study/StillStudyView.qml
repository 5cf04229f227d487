pragma ComponentBehavior: Bound
import QtQuick
import Tesserine.GifPlayer.Study

// A still picture of a document in the study view: one picture to zoom, pan, copy and save.
StudyView {
    id: view

    // The picture's address.
    required property url stillUrl

    StillStudyState {
        id: stillStudy
        source: view.stillUrl
        assetPath: view.assetPath
    }
    study: stillStudy
    pictureSize: Qt.size(still.implicitWidth, still.implicitHeight)

    stageItems: Image {
        id: still
        source: view.stillUrl
        x: view.zoom.offset.x
        y: view.zoom.offset.y
        width: implicitWidth * view.zoom.scale
        height: implicitHeight * view.zoom.scale
        smooth: !view.zoom.crisp
        mipmap: view.zoom.scale < 0.5
    }
}
