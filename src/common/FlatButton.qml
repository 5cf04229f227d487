import QtQuick
import QtQuick.Controls.Material

// A flat text button with the focus mark the keyboard sees. It is named by its text unless
// given another name: a button names itself only when a screen reader already runs as it is
// made, and this way it is named for one that starts later too.
Button {
    id: button
    flat: true
    Accessible.name: button.text
    // A screen reader's press is a click.
    Accessible.onPressAction: button.clicked()

    FocusOutline {
        anchors.fill: button.background
        shown: button.visualFocus
    }
}
