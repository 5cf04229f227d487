pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Tesserine
import Tesserine.Common

ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: windowTitle.text
    font.family: "NotoSans"
    Material.theme: Material.Light
    Material.primary: Theme.brand
    Material.accent: Theme.brand
    // Everything in the window is then drawn under a clip, as the page's scrolled list or
    // grid is: one set of shaders serves both, where items inside and outside a clip would
    // each need their own, compiled before the first frame.
    contentItem.clip: true

    WindowTitle { id: windowTitle }

    property ShortcutsDialog shortcutsDialog: null

    function openAboutDialog() {
        aboutOverlays.active = true
        const overlays = aboutOverlays.item as AboutOverlays
        overlays.aboutDialog.open()
    }

    function openShortcutsDialog() {
        if (!shortcutsDialog)
            shortcutsDialog = shortcutsDialogComponent.createObject(window) as ShortcutsDialog
        shortcutsDialog.open()
    }

    // A dialog closed: the keys go back to the page, so that its own keys work at once.
    function focusPage() {
        if (stack.currentItem)
            stack.currentItem.forceActiveFocus()
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: MyApp {
            objectName: "/"
            onAboutRequested: window.openAboutDialog()
        }
        // A page covered or closed lets go of its layers and pictures; once the page on top
        // has settled, that memory goes back to the system.
        onBusyChanged: if (!busy) heapTrim.afterNextFrame()
    }
    HeapTrim {
        id: heapTrim
        window: window
    }

    // The tutorial page is not compiled before the home page's first frame: it compiles in
    // the background once that frame is shown, long before a learner can pick a tutorial.
    readonly property url tutorialRouteUrl: Qt.resolvedUrl("../reading/OpenTutorialContentRoute.qml")
    property Component tutorialRouteWarmUp: null
    Connections {
        target: window
        enabled: !window.tutorialRouteWarmUp // once, not on every frame of the window's life
        function onFrameSwapped() {
            window.tutorialRouteWarmUp = Qt.createComponent(window.tutorialRouteUrl,
                                                            Component.Asynchronous)
        }
    }

    // The navigation stack lives in C++; the StackView only shows and animates it.
    Connections {
        target: Navigation
        function onPushed(markdownPath, title) {
            const page = stack.push(window.tutorialRouteUrl, {markdownPath: markdownPath, title: title})
            page.aboutRequested.connect(window.openAboutDialog)
        }
        function onPopped(count) {
            const target = stack.get(Math.max(0, stack.depth - 1 - count), StackView.ForceLoad)
            stack.pop(target)
        }
    }

    // Built when first asked for: nothing of it slows the start.
    Loader {
        id: aboutOverlays
        active: false
        source: "AboutOverlays.qml"
    }
    Connections {
        target: aboutOverlays.item
        function onClosed() { window.focusPage() }
    }
    Component {
        id: shortcutsDialogComponent
        ShortcutsDialog {
            onClosed: window.focusPage()
        }
    }

    // Shortcuts of the whole window. Backspace goes back only while no text can be typed.
    // Quitting, the shortcuts window and the text zoom work over the dialogs and the study
    // view too: the window's own shortcuts would be blocked by their modality.
    Shortcut {
        sequence: "Alt+Left"
        onActivated: Navigation.pop()
    }
    Shortcut {
        sequence: "Backspace"
        enabled: !(window.activeFocusItem instanceof TextInput)
                 && !(window.activeFocusItem instanceof TextEdit
                      && !(window.activeFocusItem as TextEdit).readOnly)
        onActivated: Navigation.pop()
    }
    Shortcut {
        sequence: "Alt+Home"
        onActivated: Navigation.popToHome()
    }
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: Qt.quit()
    }
    Shortcut {
        sequences: ["F1", "Ctrl+?"]
        context: Qt.ApplicationShortcut
        onActivated: window.openShortcutsDialog()
    }
    Shortcut {
        sequences: ["Ctrl+=", "Ctrl++"]
        context: Qt.ApplicationShortcut
        onActivated: TextZoom.zoomIn()
    }
    Shortcut {
        sequence: "Ctrl+-"
        context: Qt.ApplicationShortcut
        onActivated: TextZoom.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        context: Qt.ApplicationShortcut
        onActivated: TextZoom.reset()
    }
    // Find across the course, from anywhere by Ctrl+Shift+F, from the home page also by
    // Ctrl+F and its button, and from a lesson's find bar.
    property CourseSearchDialog courseSearchDialog: null
    Connections {
        target: CourseSearch
        function onOpenRequested() {
            if (!window.courseSearchDialog)
                window.courseSearchDialog = courseSearchComponent.createObject(window) as CourseSearchDialog
            window.courseSearchDialog.open()
        }
    }
    Component {
        id: courseSearchComponent
        CourseSearchDialog {
            onClosed: window.focusPage()
        }
    }
    Shortcut {
        sequence: "Ctrl+Shift+F"
        onActivated: CourseSearch.requestOpen("")
    }
    Shortcut {
        sequence: "Ctrl+F"
        enabled: Navigation.depth === 1
        onActivated: CourseSearch.requestOpen("")
    }
    RaisedRoundButton {
        objectName: "courseSearchButton"
        visible: Navigation.depth === 1 && !stack.busy
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 28
        anchors.bottomMargin: 20
        Material.background: Theme.brand
        Material.foreground: "white"
        font.family: Icons.family
        font.pixelSize: 26
        text: Icons.search
        focusPolicy: Qt.TabFocus
        Accessible.name: "在全部教程中查找"
        Accessible.onPressAction: clicked()
        onClicked: CourseSearch.requestOpen("")
        FocusOutline {
            anchors.margins: -3
            radius: width / 2
            shown: parent.visualFocus
        }
    }

    // The mouse's back button.
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Navigation.pop()
    }
}
