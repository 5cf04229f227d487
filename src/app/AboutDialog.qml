import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine
import Tesserine.Common

// The application's about box. A click outside it closes it too.
Dialog {
    id: dialog
    objectName: "aboutDialog"
    // Takes the keyboard focus from the page while open, so that Escape reaches it.
    focus: true
    signal viewLicensesRequested()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 480)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24

    contentItem: ColumnLayout {
        spacing: 0
        AboutHeading {
            Layout.fillWidth: true
        }
        Item { Layout.preferredHeight: 16 }
        Repeater {
            model: [AboutInfo.compilerCredit, AboutInfo.authorCredit]
            delegate: Item {
                required property string modelData
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    text: parent.modelData
                    elide: Text.ElideRight
                }
            }
        }
    }

    // Buttons name themselves by their text only when a screen reader already runs as they
    // are made; named here, they are named for one that starts later too.
    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            id: viewLicensesButton
            FocusOutline {
                anchors.fill: viewLicensesButton.background
                shown: viewLicensesButton.visualFocus
            }
            text: "VIEW LICENSES"
            flat: true
            Accessible.name: text
            onClicked: dialog.viewLicensesRequested()
        }
        Button {
            id: closeButton
            FocusOutline {
                anchors.fill: closeButton.background
                shown: closeButton.visualFocus
            }
            text: "CLOSE"
            flat: true
            Accessible.name: text
            onClicked: dialog.close()
        }
    }
}
