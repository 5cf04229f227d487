pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Tesserine
import Tesserine.Common

// One grid cell: a raised card with the stretched 16 : 9 cover and the numbered title.
// Each newly built cell slides down into place from 100 above over 600 ms.
Item {
    id: cell
    required property int index
    required property string label
    required property string coverPath
    required property string desc
    signal tapped()
    // An arrow key pressed on the card, for the grid to move the focus by.
    signal arrowPressed(int key)
    // The card, to be given the focus when the grid moves to this cell.
    readonly property alias card: card

    transform: Translate { id: slide; y: 0 }
    NumberAnimation {
        id: entry
        target: slide
        property: "y"
        from: -100
        to: 0
        duration: 600
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
    }
    Component.onCompleted: entry.start()

    AbstractButton {
        id: card
        objectName: "tutorialCard"
        anchors.fill: parent
        anchors.margins: 1 + 4 // the cell's own inset, then the card's default margin
        hoverEnabled: true
        onClicked: cell.tapped()
        Accessible.name: cell.label
        Accessible.description: cell.desc
        Accessible.onPressAction: cell.tapped()
        ToolTip.visible: card.hovered && cell.desc !== ""
        ToolTip.text: cell.desc
        ToolTip.delay: Application.styleHints.mousePressAndHoldInterval

        // Space opens the card as any button; Enter too, and the arrows move between cards.
        Keys.onReturnPressed: cell.tapped()
        Keys.onEnterPressed: cell.tapped()
        Keys.onPressed: (event) => {
            if (event.modifiers === Qt.NoModifier
                    && (event.key === Qt.Key_Left || event.key === Qt.Key_Right
                        || event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
                cell.arrowPressed(event.key)
                event.accepted = true
            }
        }

        HoverHandler { cursorShape: Qt.PointingHandCursor }

        background: Item {
            CardShadow {
                id: shadow
                anchors.fill: parent
                anchors.margins: -shadow.reach
            }
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: "white"
            }
        }

        // The content keeps within the card's rounded shape, with anti-aliased corners: the
        // cover clips its own top corners, the hover and press feedback are rounded alike.
        contentItem: Item {
            TutorialInfoContent {
                anchors.fill: parent
                label: cell.label
                coverPath: cell.coverPath
                cornerRadius: 4
            }
            // The toolkit's hover feedback; a press shows only the ripple's wave, with no
            // highlight of the whole card.
            Rectangle {
                anchors.fill: parent
                radius: 4
                visible: card.hovered
                color: card.Material.rippleColor
            }
            Ripple {
                anchors.fill: parent
                clipRadius: 4
                pressed: card.pressed
                anchor: card
                active: false
                color: Qt.rgba(0, 0, 0, 0.12)
            }
        }

        // The keyboard's focus mark, as on every focusable control, drawn over the cover.
        Rectangle {
            z: 1
            anchors.fill: parent
            radius: 4
            color: "transparent"
            border.width: 2
            border.color: card.Material.accentColor
            visible: card.visualFocus
        }
    }
}
