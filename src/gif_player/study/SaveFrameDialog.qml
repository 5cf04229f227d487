pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Tesserine.Common
import Tesserine.GifPlayer.Study

// Saving the picture on screen: the folder and the file name, in the app's language, with
// a Save button. The name offered and the picture saved were fixed when the save was asked
// for. An existing file is replaced only once the learner says so; a refused name or folder
// is said in the dialog, which stays open for another.
Dialog {
    id: dialog
    objectName: "saveFrameDialog"

    required property StudyViewState study

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 24 : 480, 520)
    height: Math.min(parent ? parent.height - 24 : 400, implicitHeight)
    modal: true
    focus: true
    title: "保存当前帧"
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        folderField.text = dialog.study.saveFolder
        nameField.text = dialog.study.saveName
    }
    onOpened: {
        nameField.forceActiveFocus()
        // The name without ".png", ready to be typed over.
        const dot = nameField.text.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : nameField.text.length)
    }
    onClosed: {
        if (dialog.study.saving)
            dialog.study.cancelSave()
    }

    function save() {
        dialog.study.saveTo(folderField.text, nameField.text)
    }

    Connections {
        target: dialog.study
        function onSaveChanged() {
            if (!dialog.study.saving && dialog.visible)
                dialog.close()
            else if (dialog.study.replacePath !== "")
                replaceQuestion.open()
        }
    }

    contentItem: ScrollView {
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            width: parent.width
            spacing: 6

            Label { text: "文件夹" }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    id: folderField
                    objectName: "saveFolderField"
                    Layout.fillWidth: true
                    selectByMouse: true
                    Accessible.name: "文件夹"
                    onAccepted: dialog.save()
                }
                FlatButton {
                    text: "浏览…"
                    onClicked: folderPicker.open()
                }
            }
            Label { text: "文件名" }
            TextField {
                id: nameField
                objectName: "saveNameField"
                Layout.fillWidth: true
                selectByMouse: true
                Accessible.name: "文件名"
                onAccepted: dialog.save()
            }
            Label {
                objectName: "saveError"
                Layout.fillWidth: true
                visible: dialog.study.saveError !== ""
                text: dialog.study.saveError
                wrapMode: Text.Wrap
                color: Material.color(Material.Red)
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        FlatButton {
            objectName: "saveFrameSave"
            text: "保存"
            onClicked: dialog.save()
        }
        FlatButton {
            objectName: "saveFrameCancel"
            text: "取消"
            onClicked: dialog.close()
        }
    }

    FolderDialog {
        id: folderPicker
        title: "选择文件夹"
        acceptLabel: "选择"
        rejectLabel: "取消"
        currentFolder: "file://" + folderField.text
        onAccepted: {
            const url = folderPicker.selectedFolder.toString()
            folderField.text = decodeURIComponent(url.replace(/^file:\/\//, ""))
        }
    }

    Dialog {
        id: replaceQuestion
        objectName: "replaceQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 24 : 400, 440)
        modal: true
        focus: true
        title: "替换文件？"
        closePolicy: Popup.CloseOnEscape
        onOpened: replaceButton.forceActiveFocus()
        onClosed: {
            if (dialog.study.replacePath !== "")
                dialog.study.keepExisting()
            if (dialog.visible)
                nameField.forceActiveFocus()
        }
        contentItem: Label {
            text: "已有文件 " + dialog.study.replacePath + "，要替换它吗？"
            wrapMode: Text.WrapAnywhere
        }
        footer: DialogButtonBox {
            alignment: Qt.AlignRight
            FlatButton {
                id: replaceButton
                objectName: "replaceConfirm"
                text: "替换"
                onClicked: {
                    dialog.study.replaceExisting()
                    replaceQuestion.close()
                }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
            FlatButton {
                objectName: "replaceKeep"
                text: "不替换"
                onClicked: replaceQuestion.close()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
}
