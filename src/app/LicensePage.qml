import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine

// The page listing the licences of every component the application ships or links,
// headed by the application's name, version, icon and legal notice. A component's entry
// unfolds to its full licence text.
Popup {
    id: page
    objectName: "licensePage"
    // Keys go to the item holding the focus and rise to the popup around it, so the page
    // takes the focus while it is on top: Escape then closes the page, not the About
    // dialog below, and closing hands the focus back to that dialog.
    focus: true
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Rectangle { color: Material.backgroundColor }

    LicenseList { id: licenses }

    contentItem: ColumnLayout {
        spacing: 0
        ToolBar {
        Material.foreground: "white"
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                IconToolButton {
                    iconText: Icons.arrowBack
                    Accessible.name: "Back"
                    onClicked: page.close()
                }
                Label {
                    text: "Licenses"
                    font.pixelSize: 20
                    color: Material.foreground
                    Layout.fillWidth: true
                }
            }
        }

        ScrollFrame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            flickable: list
            ListView {
                id: list
                anchors.fill: parent
                anchors.rightMargin: 12
                clip: true
                model: licenses
                header: Column {
                    width: list.width
                    padding: 24
                    spacing: 16
                    AboutHeading { width: list.width - 48 }
                }
                delegate: Column {
                    id: entry
                    required property string name
                    required property string debianPackage
                    required property string licenseText
                    property bool unfolded: false
                    width: list.width

                    ItemDelegate {
                        width: parent.width
                        text: entry.name
                        font.pixelSize: 16
                        onClicked: entry.unfolded = !entry.unfolded
                        Label {
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Debian package " + entry.debianPackage
                            font.pixelSize: 12
                            opacity: 0.6
                        }
                    }
                    TextEdit {
                        visible: entry.unfolded
                        width: parent.width - 32
                        x: 16
                        text: entry.unfolded ? entry.licenseText : ""
                        readOnly: true
                        selectByMouse: true
                        wrapMode: Text.Wrap
                        font.family: "DejaVu Sans Mono"
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
