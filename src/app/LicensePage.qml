pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine
import Tesserine.Common

// The page listing the licences of every component the application ships or links,
// headed by the application's name, version, icon and legal notice. A component's entry
// unfolds to the names of its licences and its full copyright file.
Popup {
    id: page
    objectName: "licensePage"
    // Keys go to the item holding the focus and rise to the popup around it, so the page
    // takes the focus while open: Escape then closes the page and nothing else.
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
                    tip: "Back"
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
            flickable: view
            // A plain column rather than a ListView: the handful of entries all stay
            // built, so an unfolded entry keeps its state when scrolled far away and Tab
            // reaches every row. Only the licence texts are heavy, and those exist only
            // while their entry is unfolded.
            Flickable {
                id: view
                anchors.fill: parent
                anchors.rightMargin: 12
                clip: true
                contentWidth: width
                contentHeight: column.height

                // Scrolls the least needed to show `item`, a row the keyboard moved to.
                function reveal(item) {
                    const top = item.mapToItem(column, 0, 0).y
                    if (top < contentY)
                        contentY = top
                    else if (top + item.height > contentY + height)
                        contentY = Math.min(top, top + item.height - height)
                }

                Column {
                    id: column
                    width: view.width

                    AboutHeading {
                        x: 24
                        width: parent.width - 48
                        topPadding: 24
                        bottomPadding: 16
                    }

                    Repeater {
                        model: licenses
                        delegate: Column {
                            id: entry
                            required property string name
                            required property string origin
                            required property string licenseText
                            required property var licenseNames
                            property bool unfolded: false
                            width: column.width

                            ItemDelegate {
                                id: row
                                objectName: "licenseRow"
                                width: parent.width
                                text: entry.name
                                Accessible.name: entry.name
                                leftPadding: 16
                                rightPadding: 16
                                // Delegates take no focus by default; these rows are
                                // the page's controls, so Tab must reach them.
                                focusPolicy: Qt.StrongFocus
                                onClicked: entry.unfolded = !entry.unfolded
                                Keys.onReturnPressed: entry.unfolded = !entry.unfolded
                                Keys.onEnterPressed: entry.unfolded = !entry.unfolded
                                onVisualFocusChanged: if (visualFocus) view.reveal(row)

                                contentItem: RowLayout {
                                    spacing: 16
                                    Column {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Label {
                                            width: parent.width
                                            text: row.text
                                            font.pixelSize: 16
                                            wrapMode: Text.Wrap
                                        }
                                        Label {
                                            width: parent.width
                                            text: entry.origin
                                            font.pixelSize: 12
                                            opacity: 0.6
                                            elide: Text.ElideRight
                                        }
                                    }
                                    Label {
                                        text: Icons.expandMore
                                        font.family: Icons.family
                                        Accessible.ignored: true // decoration
                                        font.pixelSize: 24
                                        opacity: 0.6
                                        rotation: entry.unfolded ? 180 : 0
                                        Behavior on rotation { NumberAnimation { duration: 150 } }
                                    }
                                }

                                // The focus mark of keyboard use: Material's own is a faint
                                // tint, hard to tell from hovering.
                                Rectangle {
                                    anchors.fill: parent
                                    color: "transparent"
                                    border.width: 2
                                    border.color: row.Material.accentColor
                                    visible: row.visualFocus
                                }
                            }

                            // The licence is built only while unfolded: the texts are long.
                            Repeater {
                                model: entry.unfolded ? 1 : 0
                                delegate: Column {
                                    x: 16
                                    width: entry.width - 32
                                    spacing: 8
                                    bottomPadding: 16
                                    Label {
                                        objectName: "licenseNames"
                                        width: parent.width
                                        visible: entry.licenseNames.length > 0
                                        text: entry.licenseNames.join(", ")
                                        font.pixelSize: 14
                                        font.weight: Font.Medium
                                        wrapMode: Text.Wrap
                                    }
                                    Rectangle {
                                        width: parent.width
                                        height: licenseText.height
                                        radius: 4
                                        color: Qt.rgba(0, 0, 0, 0.04)
                                        border.color: Qt.rgba(0, 0, 0, 0.1)
                                        // The copyright file as it is, in a monospace
                                        // font so that its indented paragraphs and
                                        // tables line up; wrapped to the page's width.
                                        TextEdit {
                                            id: licenseText
                                            objectName: "licenseText"
                                            width: parent.width
                                            padding: 12
                                            text: entry.licenseText
                                            textFormat: TextEdit.PlainText
                                            readOnly: true
                                            selectByMouse: true
                                            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
                                            font.family: "DejaVu Sans Mono"
                                            font.pixelSize: 12
                                            color: row.Material.foreground
                                            selectionColor: row.Material.accentColor
                                            selectedTextColor: "white"
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
