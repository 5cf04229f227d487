pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine.Common

// The window listing every keyboard shortcut, opened by F1 or Ctrl + ?.
Dialog {
    id: dialog
    objectName: "shortcutsDialog"
    focus: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 560)
    height: Math.min(parent.height - 48, implicitHeight)
    modal: true
    title: "键盘快捷键"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    readonly property var rows: [
        ["Tab / Shift+Tab", "在控件间移动焦点"],
        ["← ↑ → ↓, Enter / Space", "首页：在卡片间移动，打开教程"],
        ["↑ ↓, PgUp PgDn, Space / Shift+Space, Home End", "滚动文档"],
        ["Alt+← / Backspace / 鼠标后退键", "返回"],
        ["Alt+Home", "回到首页"],
        ["Ctrl+= / Ctrl+- / Ctrl+0", "放大、缩小、还原文档文字"],
        ["Ctrl+Q", "退出"],
        ["F1 / Ctrl+?", "显示本窗口"],
        ["GIF 卡片 Space", "播放 / 暂停"],
        ["GIF 卡片 ← → 或 , .", "上一帧 / 下一帧"],
        ["GIF 卡片 Home / End", "范围的第一帧 / 最后一帧"],
        ["GIF 卡片 L", "循环"],
        ["GIF 卡片 [ / ]", "把当前帧设为范围的开始 / 结束"],
        ["GIF 卡片 Enter / F", "打开研习视图"],
        ["研习视图 + / - / 0 / 1", "放大、缩小、适合窗口、1 : 1"],
        ["研习视图 O", "洋葱皮"],
        ["研习视图 2–9", "开始输入帧号，Enter 跳转"],
        ["研习视图 Ctrl+C / Ctrl+S", "复制当前帧 / 保存为 PNG"],
        ["研习视图 Esc", "关闭"]
    ]

    contentItem: ScrollView {
        clip: true
        contentWidth: availableWidth
        GridLayout {
            width: parent.width
            columns: 2
            columnSpacing: 16
            rowSpacing: 6
            Repeater {
                model: dialog.rows.length * 2
                delegate: Label {
                    required property int index
                    Layout.fillWidth: index % 2 === 1
                    Layout.maximumWidth: index % 2 === 0 ? 260 : -1
                    text: dialog.rows[Math.floor(index / 2)][index % 2]
                    font.bold: index % 2 === 0
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // Named here, not only by its text: see AboutDialog.
    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        FlatButton {
            id: closeButton
            objectName: "shortcutsClose"
            text: "关闭"
            onClicked: dialog.close()
        }
    }
}
