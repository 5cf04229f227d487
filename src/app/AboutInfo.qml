pragma Singleton
import QtQuick

// The About dialog's fixed content.
QtObject {
    readonly property string applicationName: "Tesserine"
    readonly property string version: "1.0.0"
    readonly property string iconPath: "assets/images/app_icon.ico"
    readonly property string legalNotice: "© 2026 Tesserine。教程文字与插图均为本应用原创，仅供个人学习使用。"
    readonly property string compilerCredit: "编译、翻译与制作：Tesserine 开发组"
    readonly property string authorCredit: "教程原作者：Tesserine 教程编写组"
}
