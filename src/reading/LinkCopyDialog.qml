import QtQuick
import Tesserine.Common
import QtQuick.Controls
import QtQuick.Controls.Material

// Offers a link's address for copying. The address is shown as plain text and never opened.
Dialog {
    id: dialog
    required property string href
    signal cancelRequested()
    signal copyRequested()

    modal: true
    // Takes the keyboard focus from the document while open, so that Escape reaches it.
    focus: true
    anchors.centerIn: Overlay.overlay
    // As wide as the address on one line, at most the window's width; long addresses wrap.
    width: Math.min(Math.max(280, addressMetrics.advanceWidth + leftPadding + rightPadding + 2),
                    (Overlay.overlay ? Overlay.overlay.width : 400) - 40)

    TextMetrics {
        id: addressMetrics
        font: dialog.font
        text: dialog.href
    }
    title: "请复制下方链接:"

    contentItem: Label {
        objectName: "copyDialogContent"
        text: dialog.href
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
    }

    footer: DialogButtonBox {
        // Its buttons are the dialog's; the box itself would read as a list of page tabs.
        Accessible.ignored: true
        alignment: Qt.AlignRight
        FlatButton {
            id: cancelButton
            objectName: "copyDialogCancel"
            text: "取消"
            Material.foreground: Theme.dialogAction
            onClicked: dialog.cancelRequested()
        }
        FlatButton {
            id: copyButton
            objectName: "copyDialogCopy"
            text: "复制到剪切板"
            Material.foreground: Theme.dialogAction
            onClicked: dialog.copyRequested()
        }
    }
}
