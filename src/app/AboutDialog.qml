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
    // The title names the dialog to a screen reader; it is not shown, as the about box
    // has no title line.
    title: "关于 Tesserine"
    header: null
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

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        // Its buttons are the dialog's; the box itself would read as a list of page tabs.
        Accessible.ignored: true
        FlatButton {
            id: viewLicensesButton
            text: "VIEW LICENSES"
            onClicked: dialog.viewLicensesRequested()
        }
        FlatButton {
            id: closeButton
            text: "CLOSE"
            onClicked: dialog.close()
        }
    }
}
