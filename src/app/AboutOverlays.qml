import QtQuick
import Tesserine

// The About dialog and the licence page it opens. The dialog steps aside while the licence
// page is shown and comes back as the page closes. Stacked, the dialog would stay modal
// under the page, and Qt 6.4 then gives no wheel events to the popup above a modal one, so
// the page could not be scrolled.
Item {
    id: overlays
    readonly property alias aboutDialog: aboutDialog
    // The dialog closed and the licence page is not shown in its place.
    signal closed()

    AboutDialog {
        id: aboutDialog
        onViewLicensesRequested: {
            aboutDialog.close()
            licensePage.open()
        }
    }
    Connections {
        target: aboutDialog
        function onClosed() {
            if (!licensePage.visible)
                overlays.closed()
        }
    }
    LicensePage {
        id: licensePage
        onAboutToHide: aboutDialog.open()
    }
}
