import QtQuick
import Tesserine
import Tesserine.Common

// Shows one pending result: the loading placeholder while it is pending, and "Error: " and
// the failure's text once it failed. What shows once it succeeded is the caller's: a child
// built while `succeeded` holds (a Repeater of one), declared in the caller's file so that
// it may use that file's ids. (Qt 6.4 refuses such components in a Loader.)
Item {
    id: root

    required property PendingResult result

    readonly property int status: result ? result.status : PendingResult.Pending
    readonly property bool succeeded: status === PendingResult.Succeeded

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
}
