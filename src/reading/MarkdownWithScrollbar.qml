import QtQuick
import QtQuick.Window
import Tesserine
import QtQuick.Controls
import QtQuick.Controls.Material

// A tutorial's Markdown document, built whole in one column inside the wheel-scrolled frame.
Control {
    id: root
    required property string markdownText

    MarkdownWithScrollbarState {
        id: viewState
        markdownText: root.markdownText
        themeFont: root.font
        textColor: root.Material.foreground
        darkTheme: root.Material.theme === Material.Dark
        windowSize: Qt.size(root.Window.width, root.Window.height)
        devicePixelRatio: root.Screen.devicePixelRatio
    }

    contentItem: ScrollFrame {
        flickable: frame

        Flickable {
            id: frame
            objectName: "documentFrame"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: column.implicitHeight + 20
            boundsBehavior: Flickable.StopAtBounds

            // The reading position: the piece at the top of the view and the character (text)
            // or the fraction of its height (pictures) there. When the width changes, the text
            // above reflows; the same place is then scrolled back to the top.
            property int anchorPiece: 0
            property int anchorCharacter: -1
            property real anchorOffset: 0
            property bool restorePending: false
            property bool restoring: false

            function captureAnchor() {
                const y = contentY - column.y
                for (let i = 0; i < pieceViews.count; ++i) {
                    const piece = pieceViews.itemAt(i) as Loader
                    if (!piece || piece.y + piece.height <= y)
                        continue
                    const inside = y - piece.y
                    anchorPiece = i
                    const text = piece.item as TextEdit
                    if (text) {
                        anchorCharacter = text.positionAt(0, inside)
                        anchorOffset = inside - text.positionToRectangle(anchorCharacter).y
                    } else {
                        anchorCharacter = -1
                        anchorOffset = piece.height > 0 ? inside / piece.height : 0
                    }
                    return
                }
            }

            function restoreAnchor() {
                restorePending = false
                const piece = pieceViews.itemAt(anchorPiece) as Loader
                if (!piece)
                    return
                let y = piece.y
                const text = piece.item as TextEdit
                if (anchorCharacter >= 0 && text)
                    y += text.positionToRectangle(anchorCharacter).y + anchorOffset
                else if (anchorCharacter < 0)
                    y += anchorOffset * piece.height
                restoring = true
                contentY = Math.max(0, Math.min(column.y + y, contentHeight - height))
                restoring = false
            }

            // The anchor is restored once the width change has reflowed every piece.
            Timer {
                id: restoreAfterLayout
                interval: 0
                onTriggered: frame.restoreAnchor()
            }

            onContentYChanged: {
                if (!restoring && !restorePending)
                    captureAnchor()
            }

            Column {
                id: column
                // The document is as wide as its widest piece, at most the frame's width.
                property real naturalWidth: {
                    let widest = 0;
                    for (let i = 0; i < children.length; ++i)
                        widest = Math.max(widest, children[i].implicitWidth);
                    return widest;
                }
                x: Math.max(10, (frame.width - width) / 2)
                y: 10
                width: Math.max(0, Math.min(naturalWidth, frame.width - 20))
                onWidthChanged: {
                    frame.restorePending = true
                    restoreAfterLayout.restart()
                }

                Repeater {
                    id: pieceViews
                    model: viewState.pieces
                    delegate: Loader {
                        id: piece
                        required property var modelData
                        required property int index
                        width: column.width
                        sourceComponent: modelData.kind === "text" ? textPiece
                                       : modelData.kind === "gif" ? gifPiece
                                       : modelData.kind === "rule" ? rulePiece : imagePiece
                        onLoaded: {
                            if (modelData.kind === "text") {
                                if (modelData.breakAnywhere)
                                    item.wrapMode = TextEdit.WrapAnywhere;
                                viewState.fillText(index, item.textDocument);
                            }
                            else if (modelData.kind !== "rule")
                                item.path = modelData.path;
                        }
                    }
                }
            }
        }
    }

    Component {
        id: textPiece
        TextEdit {
            objectName: "markdownText"
            // Only text near the visible part of the frame is drawn: drawing a long document's
            // every glyph each frame would make scrolling cost its whole length.
            visible: parent !== null && parent.y + height >= frame.contentY - frame.height
                     && parent.y <= frame.contentY + 2 * frame.height
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            textMargin: 0
            font: root.font
            color: root.Material.foreground
            selectionColor: root.Material.accent
            selectedTextColor: "white"
            onLinkActivated: (link) => viewState.activateLink(link)

            HoverHandler {
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }
    }

    Component {
        id: imagePiece
        Item {
            property string path
            implicitWidth: picture.implicitWidth + 2
            implicitHeight: picture.height + 2
            Image {
                id: picture
                source: Assets.url(parent.path)
                x: Math.max(1, (parent.width - width) / 2)
                y: 1
                width: Math.min(implicitWidth, Math.max(0, parent.width - 2))
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                fillMode: Image.PreserveAspectFit
            }
        }
    }

    Component {
        id: rulePiece
        Item {
            implicitHeight: 17
            Rectangle {
                y: 8
                width: parent.width
                height: 1
                color: root.Material.dividerColor
            }
        }
    }

    Component {
        id: gifPiece
        Item {
            property string path
            implicitWidth: card.item ? (card.item as Item).implicitWidth : 0
            implicitHeight: card.item ? (card.item as Item).implicitHeight : 0
            onPathChanged: card.setSource("qrc:/qt/qml/Tesserine/GifPlayer/GifCard.qml", { assetPath: path })
            Loader {
                id: card
                x: Math.max(0, (parent.width - width) / 2)
                width: Math.min(implicitWidth, parent.width)
            }
        }
    }

    LinkCopyDialog {
        id: copyDialog
        href: viewState.copyDialogHref
        onCancelRequested: viewState.cancelCopyDialog()
        onCopyRequested: viewState.confirmCopyDialog()
        onClosed: viewState.cancelCopyDialog()
    }

    Connections {
        target: viewState
        function onCopyDialogChanged() {
            if (viewState.copyDialogOpen)
                copyDialog.open();
            else
                copyDialog.close();
        }
    }
}
