pragma Singleton
import QtQuick
import Tesserine

// The About dialog's fixed content.
QtObject {
    readonly property string applicationName: ApplicationInfo.name
    readonly property string version: ApplicationInfo.version
    readonly property string iconPath: "assets/images/app_icon.ico"
    // The project's two licences (LICENSES/), as the README states them.
    readonly property string legalNotice: "© 2026 Tesserine 开发者。程序代码以 MIT 许可证发布；教程的文字与插图以 CC BY-SA 4.0 许可证发布。"
    readonly property string compilerCredit: "编译、翻译与制作：Tesserine 开发组"
    readonly property string authorCredit: "教程原作者：Tesserine 教程编写组"
}
