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

    MyAppState { id: state }

    TutorialListModel { id: tutorials }

    header: ToolBar {
        Material.foreground: "white"
        // The bar's shadow is drawn through layers as wide as the window and its margins:
        // a page covered by another keeps none.
        Material.elevation: page.visible ? 4 : 0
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

    PendingView {
        id: catalogueView
        anchors.fill: parent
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
                    delegate: TappableTutorialInfoItem {
                        id: cell
                        width: grid.cellWidth
                        height: grid.cellHeight
                        onTapped: tutorials.openFromCard(cell.index)
                        onArrowPressed: (key) => grid.focusCard(
                            HomeGrid.neighbourIndex(cell.index, grid.count,
                                                    HomeGrid.columnsFor(grid.width), key))
                        Connections {
                            target: cell.card
                            function onActiveFocusChanged() {
                                if (cell.card.activeFocus)
                                    gridFrame.reveal(cell.y, cell.height)
                            }
                        }
                    }

                    // Brings the card into view through the frame's scroll, then focuses it.
                    function focusCard(index: int) {
                        const row = Math.floor(index / HomeGrid.columnsFor(width))
                        gridFrame.reveal(row * cellHeight, cellHeight)
                        if (!itemAtIndex(index))
                            positionViewAtIndex(index, GridView.Contain)
                        focusCell(itemAtIndex(index) as TappableTutorialInfoItem)
                    }

                    function focusCell(target: TappableTutorialInfoItem) {
                        if (target)
                            target.card.forceActiveFocus(Qt.TabFocusReason)
                    }
                }
            }
        }
    }
}
