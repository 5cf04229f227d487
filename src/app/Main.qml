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

    WindowTitle { id: windowTitle }

    function openAboutDialog() {
        aboutDialog.open()
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: MyApp {
            objectName: "/"
            onAboutRequested: window.openAboutDialog()
        }
    }

    Component {
        id: tutorialRoute
        OpenTutorialContentRoute {
            onAboutRequested: window.openAboutDialog()
        }
    }

    // The navigation stack lives in C++; the StackView only shows and animates it.
    Connections {
        target: Navigation
        function onPushed(markdownPath, title) {
            stack.push(tutorialRoute, {markdownPath: markdownPath, title: title})
        }
        function onPopped(count) {
            const target = stack.get(Math.max(0, stack.depth - 1 - count), StackView.ForceLoad)
            stack.pop(target)
        }
    }

    // The dialog steps aside while the licence page is shown and comes back as the page
    // closes. Stacked, the dialog would stay modal under the page, and Qt 6.4 then gives
    // no wheel events to the popup above a modal one, so the page could not be scrolled.
    AboutDialog {
        id: aboutDialog
        onViewLicensesRequested: {
            aboutDialog.close()
            licensePage.open()
        }
    }

    ShortcutsDialog {
        id: shortcutsDialog
    }

    // Shortcuts of the whole window. Backspace goes back only while no text can be typed.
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
        onActivated: Qt.quit()
    }
    Shortcut {
        sequences: ["F1", "Ctrl+?"]
        onActivated: shortcutsDialog.open()
    }
    Shortcut {
        sequences: ["Ctrl+=", "Ctrl++"]
        onActivated: TextZoom.zoomIn()
    }
    Shortcut {
        sequence: "Ctrl+-"
        onActivated: TextZoom.zoomOut()
    }
    Shortcut {
        sequence: "Ctrl+0"
        onActivated: TextZoom.reset()
    }
    // The mouse's back button.
    TapHandler {
        acceptedButtons: Qt.BackButton
        onTapped: Navigation.pop()
    }

    LicensePage {
        id: licensePage
        onAboutToHide: aboutDialog.open()
    }
}
