pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine
import Tesserine.Common

// A tutorial page: back, menu and home buttons, the title and the About button in the
// title bar; the tutorial's document as the body; the drawer listing every tutorial.
Page {
    id: page
    required property string markdownPath
    signal aboutRequested()
    Accessible.name: title
    // The document takes the keys as soon as the page is shown.
    focus: true
    StackView.onActivated: forceActiveFocus()

    // Written while the page's own bindings are set up, before any of its content is built:
    // a document already read is shown during the page's creation, and its lines follow.
    readonly property bool buildLogged: {
        Log.debug("build a tutorial content page")
        return true
    }

    header: TitleBar {
        Material.foreground: "white"
        RowLayout {
            anchors.fill: parent
            spacing: 0
            Row {
                Layout.preferredWidth: 150
                Layout.alignment: Qt.AlignVCenter
                IconToolButton {
                    objectName: "backButton"
                    iconText: Icons.arrowBack
                    name: "返回"
                    onClicked: Navigation.pop()
                }
                IconToolButton {
                    objectName: "menuButton"
                    iconText: Icons.menu
                    name: "教程列表"
                    onClicked: drawer.open()
                }
                IconToolButton {
                    objectName: "homeButton"
                    iconText: Icons.home
                    name: "首页"
                    onClicked: Navigation.popToHome()
                }
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                elide: Text.ElideRight
                font.pixelSize: 20
                font.weight: Font.Medium
                color: Material.foreground
            }
            IconToolButton {
                iconText: Icons.info
                tip: "关于"
                onClicked: page.aboutRequested()
            }
        }
    }

    // What the course search asks this page to find, taken as the page is made.
    property var findRequest: ({})
    Component.onCompleted: findRequest = CourseSearch.takeFindRequest(markdownPath)

    // The document's text, read once per run and shared by every page of this tutorial.
    readonly property PendingResult markdownLoad: Assets.loadDocument(markdownPath)

    PendingView {
        id: documentView
        anchors.fill: parent
        result: page.markdownLoad

        // The document, built once its text is in.
        Repeater {
            model: documentView.succeeded ? 1 : 0
            delegate: MarkdownWithScrollbar {
                anchors.fill: documentView
                markdownText: page.markdownLoad.value
                findWords: page.findRequest.words ?? ""
                findOccurrence: page.findRequest.occurrence ?? 0
            }
        }
    }

    TutsListDrawer {
        id: drawer
        currentTitle: page.title
        // The page's height includes its title bar: the drawer spans the whole window.
        height: page.height
    }
}
