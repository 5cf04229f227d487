import QtQuick
import Tesserine
import Tesserine.Common

// Shows one pending result: the loading placeholder while it is pending, "Error: " and
// the failure's text once it failed, and `succeededComponent` once it succeeded.
Item {
    id: root

    required property PendingResult result
    property Component succeededComponent

    readonly property int status: result ? result.status : PendingResult.Pending

    LoadingPlaceholder {
        visible: root.status === PendingResult.Pending
        anchors.centerIn: parent
    }

    Text {
        visible: root.status === PendingResult.Failed
        anchors.left: parent.left
        anchors.top: parent.top
        width: parent.width
        wrapMode: Text.Wrap
        text: "Error: " + (root.result ? root.result.errorText : "")
    }

    Loader {
        anchors.fill: parent
        active: root.status === PendingResult.Succeeded
        sourceComponent: root.succeededComponent
    }
}
