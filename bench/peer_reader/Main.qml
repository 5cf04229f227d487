import QtQuick
import QtQuick.Controls.Material

// A stock reader of the collection: home grid of covers, a page per tutorial.
ApplicationWindow {
    id: window
    width: 1280
    height: 800
    visible: true
    title: "Peer reader"
    font.family: "Noto Sans CJK SC"
    Material.theme: Material.Light
    Material.primary: "#1565C0"
    Material.accent: "#1565C0"

    property int openAtStart: 0

    Component.onCompleted: {
        if (openAtStart > 0)
            stack.push(readerPage, {index: openAtStart - 1})
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Page {
            header: ToolBar {
                Label {
                    text: "Tesserine"
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    font.pixelSize: 20
                    color: "white"
                }
            }
            GridView {
                id: grid
                anchors.fill: parent
                anchors.margins: 4
                anchors.rightMargin: 12
                clip: true
                model: library.tutorials()
                readonly property int columns: Math.max(1, Math.ceil(width / 250))
                cellWidth: width / columns
                cellHeight: cellWidth * 3 / 4
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: ItemDelegate {
                    id: card
                    required property int index
                    required property var modelData
                    width: grid.cellWidth
                    height: grid.cellHeight
                    padding: 5
                    onClicked: stack.push(readerPage, {index: card.index})
                    contentItem: Column {
                        Image {
                            width: parent.width
                            height: width * 9 / 16
                            source: card.modelData.cover
                            fillMode: Image.Stretch
                            sourceSize.width: 250
                            asynchronous: true
                        }
                        Label {
                            width: parent.width
                            leftPadding: 8
                            rightPadding: 8
                            text: (card.index + 1) + ". " + card.modelData.title
                            font.pixelSize: 16
                            font.bold: true
                            color: "#8A000000"
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    Component {
        id: readerPage
        Page {
            id: reader
            property int index: 0
            header: ToolBar {
                ToolButton {
                    id: back
                    text: "<"
                    onClicked: stack.pop()
                }
                Label {
                    anchors.left: back.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: (reader.index + 1) + ". " + library.tutorials()[reader.index].title
                    font.pixelSize: 20
                    color: "white"
                }
            }
            ListView {
                id: document
                objectName: "document"
                anchors.fill: parent
                focus: true
                clip: true
                model: library.pieces(reader.index)
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: Loader {
                    id: piece
                    required property var modelData
                    width: document.width
                    sourceComponent: modelData.kind === "text" ? textPiece
                                   : modelData.kind === "gif" ? gifPiece : imagePiece
                    Component {
                        id: textPiece
                        TextEdit {
                            width: document.width
                            leftPadding: 24
                            rightPadding: 24
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.MarkdownText
                            text: piece.modelData.text
                            font.pixelSize: 16
                        }
                    }
                    Component {
                        id: gifPiece
                        Item {
                            width: document.width
                            height: gif.height + 16
                            AnimatedImage {
                                id: gif
                                x: 24
                                y: 8
                                width: Math.min(implicitWidth, document.width - 48)
                                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                                source: piece.modelData.source
                            }
                        }
                    }
                    Component {
                        id: imagePiece
                        Item {
                            width: document.width
                            height: still.height + 16
                            Image {
                                id: still
                                x: 24
                                y: 8
                                width: Math.min(implicitWidth, document.width - 48)
                                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                                source: piece.modelData.source
                            }
                        }
                    }
                }
            }
        }
    }
}
