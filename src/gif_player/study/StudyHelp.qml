pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine.Common
import Tesserine.GifPlayer.Playback

// The study view's keys, opened by its help button or F1. Each key sits above what it
// does, so that the list reads at the window's smallest size too.
Dialog {
    id: dialog
    objectName: "studyHelp"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 16 : 400, 520)
    height: Math.min(parent ? parent.height - 16 : 300, implicitHeight)
    modal: true
    focus: true
    title: "研习视图的按键"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    topPadding: 8
    bottomPadding: 8

    contentItem: ScrollView {
        id: scroll
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            width: scroll.availableWidth
            spacing: 2
            Repeater {
                model: GifKeys.helpRows(true)
                delegate: ColumnLayout {
                    id: helpRow
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        text: helpRow.modelData[0]
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        text: helpRow.modelData[1]
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        FlatButton {
            objectName: "studyHelpClose"
            text: "关闭"
            onClicked: dialog.close()
        }
    }
}
