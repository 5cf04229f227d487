pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQml.Models
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback
import Tesserine.GifPlayer.Study

// The study view's controls under the picture: zoom, copy, save, help and close, which
// every picture has, and the places where a kind of picture puts its own (a GIF's range,
// run, speed, frame readout and onion skin). Every control keeps its place and size
// whatever is switched on, so that nothing the learner does here moves or rescales the
// picture: a control that does not apply is disabled, never hidden.
Pane {
    id: controls

    required property StudyViewState study
    // Rows above the buttons.
    property ObjectModel rows: null
    // Controls before the zoom buttons, in the same flowing row.
    property ObjectModel leading: null
    // Controls between the zoom and copy, in the same flowing row.
    property ObjectModel afterZoom: null

    signal helpRequested

    padding: 8
    Material.background: "white"

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        // An ObjectModel's items are placed where their Repeater stands, so that the
        // row flows, and Tab goes, as if they were written here.
        Repeater {
            model: controls.rows
        }

        Flow {
            Layout.fillWidth: true
            spacing: 6

            Repeater {
                model: controls.leading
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
            Repeater {
                model: controls.afterZoom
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
