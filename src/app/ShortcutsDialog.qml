pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine.Common
import Tesserine.GifPlayer

// The window listing every keyboard shortcut, opened by F1 or Ctrl + ?.
Dialog {
    id: dialog
    objectName: "shortcutsDialog"
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 16, 560)
    height: Math.min(parent.height - 16, implicitHeight)
    modal: true
    title: "键盘快捷键"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // The window's own keys.
    readonly property var rows: [
        ["Tab / Shift+Tab", "在控件间移动焦点"],
        ["← ↑ → ↓, Enter / Space", "首页：在卡片间移动，打开教程"],
        ["↑ ↓, PgUp PgDn, Space / Shift+Space, Home End", "滚动文档"],
        ["Alt+← / Backspace / 鼠标后退键", "返回"],
        ["Alt+Home", "回到首页"],
        ["Ctrl+= / Ctrl+- / Ctrl+0", "放大、缩小、还原文档文字"],
        ["Ctrl+F", "在本课中查找（首页：在全部教程中查找）"],
        ["Enter / F3, Shift+Enter / Shift+F3", "下一个、上一个匹配项"],
        ["Ctrl+Shift+F", "在全部教程中查找"],
        ["Ctrl+Shift+O", "打开本课目录"],
        ["Ctrl+Q", "退出"],
        ["F1 / Ctrl+?", "显示本窗口"]
    ]
    // The GIF card's and the study view's keys, as their key map lists them.
    readonly property var gifRows: GifKeys.shortcutRows()

    component ShortcutRow: ColumnLayout {
        id: shortcutRow
        required property var modelData
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        spacing: 0
        Label {
            Layout.fillWidth: true
            text: shortcutRow.modelData[0]
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: shortcutRow.modelData[1]
            wrapMode: Text.Wrap
        }
    }

    // Each key above what it does: two columns squeeze the descriptions to a few
    // characters a line in a small window.
    contentItem: ScrollView {
        id: scroll
        clip: true
        contentWidth: availableWidth
        ColumnLayout {
            width: scroll.availableWidth
            spacing: 2
            Repeater {
                model: dialog.rows
                delegate: ShortcutRow {}
            }
            Repeater {
                model: dialog.gifRows
                delegate: ShortcutRow {}
            }
        }
    }

    // Named here, not only by its text: see AboutDialog.
    footer: DialogButtonBox {
        // Its buttons are the dialog's; the box itself would read as a list of page tabs.
        Accessible.ignored: true
        alignment: Qt.AlignRight
        FlatButton {
            id: closeButton
            objectName: "shortcutsClose"
            text: "关闭"
            onClicked: dialog.close()
        }
    }
}
