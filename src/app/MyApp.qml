pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Tesserine
import Tesserine.Common

// The home page: title bar with the About button, and the catalogue's cards once loaded.
Page {
    id: page
    signal aboutRequested()
    Accessible.name: "首页"
    // The window is filled with the same colour: a background of its own would only be one
    // more shader to compile before the first frame.
    background: null

    MyAppState { id: state }

    TutorialListModel { id: tutorials }

    // The card opened last, which has the keys again when the page is shown again.
    property int currentCard: 0
    property GridView grid: null
    // Back on the page by a key or a button: the card left behind is marked where it is, so
    // that the arrows and Enter go on from where the reader was.
    StackView.onActivated: {
        if (page.grid)
            page.focusCell(page.grid.itemAtIndex(page.currentCard) as TappableTutorialInfoItem,
                           Qt.ShortcutFocusReason)
    }

    function focusCell(target: TappableTutorialInfoItem, reason: int) {
        if (!target)
            return
        target.card.forceActiveFocus(reason)
        // A card that kept the focus of its page has it back without a change of focus: its
        // reason is set, and with it its mark.
        target.card.focusReason = reason
    }

    header: TitleBar {
        Material.foreground: "white"
        Label {
            text: "Tesserine"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 20
            font.weight: Font.Medium
            color: Material.foreground
        }
        IconToolButton {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconText: Icons.info
            tip: "关于"
            onClicked: page.aboutRequested()
        }
    }

    // Entries of the catalogue that could not be read are named here; the others are listed.
    Text {
        id: catalogueNotice
        objectName: "catalogueNotice"
        visible: state.catalogueNotice !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        padding: visible ? 8 : 0
        height: visible ? implicitHeight : 0
        wrapMode: Text.Wrap
        text: visible ? "Error: " + state.catalogueNotice : ""
    }

    PendingView {
        id: catalogueView
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: catalogueNotice.bottom
        result: state.loadFuture

        // The cards, built once the catalogue is in.
        Repeater {
            model: catalogueView.succeeded ? 1 : 0
            delegate: ScrollFrame {
                id: gridFrame
                anchors.fill: catalogueView
                flickable: grid
                GridView {
                    id: grid
                    objectName: "homeGrid"
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.topMargin: 4
                    anchors.rightMargin: 12
                    anchors.bottomMargin: 2
                    clip: true
                    model: tutorials
                    cellWidth: HomeGrid.cellWidthFor(width)
                    cellHeight: HomeGrid.cellHeightFor(width)
                    Component.onCompleted: page.grid = grid
                    // The cards take the focus themselves: a current item would take it from
                    // them whenever the grid gains it.
                    currentIndex: -1
                    // The first card has the keys from the start, unmarked until they move.
                    property bool startFocusGiven: false

                    delegate: TappableTutorialInfoItem {
                        id: cell
                        width: grid.cellWidth
                        height: grid.cellHeight
                        onTapped: {
                            page.currentCard = cell.index
                            tutorials.openFromCard(cell.index)
                        }
                        Component.onCompleted: {
                            if (cell.index === 0 && !grid.startFocusGiven) {
                                grid.startFocusGiven = true
                                page.focusCell(cell, Qt.OtherFocusReason)
                            }
                        }
                        onArrowPressed: (key) => grid.focusCard(
                            HomeGrid.neighbourIndex(cell.index, grid.count,
                                                    HomeGrid.columnsFor(grid.width), key),
                            Qt.TabFocusReason)
                        // Brought into view when Tab reaches it; content moves under the
                        // mouse only by the wheel and the scrollbar.
                        Connections {
                            target: cell.card
                            function onActiveFocusChanged() {
                                if (cell.card.activeFocus
                                        && (cell.card.focusReason === Qt.TabFocusReason
                                            || cell.card.focusReason === Qt.BacktabFocusReason))
                                    gridFrame.reveal(cell.y, cell.height)
                            }
                        }
                    }

                    // Brings the card into view through the frame's scroll, then focuses it.
                    function focusCard(index: int, reason: int) {
                        const row = Math.floor(index / HomeGrid.columnsFor(width))
                        gridFrame.reveal(row * cellHeight, cellHeight)
                        if (!itemAtIndex(index))
                            positionViewAtIndex(index, GridView.Contain)
                        page.focusCell(itemAtIndex(index) as TappableTutorialInfoItem, reason)
                    }
                }
            }
        }
    }
}
