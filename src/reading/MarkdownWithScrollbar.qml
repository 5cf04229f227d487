pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.qmlmodels
import Tesserine
import Tesserine.GifPlayer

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

            // The text item of a text piece; null for other pieces.
            function textOf(piece: Item): TextEdit {
                return piece && piece.children.length > 0 ? piece.children[0] as TextEdit : null
            }

            function captureAnchor() {
                const y = contentY - column.y
                for (let i = 0; i < pieceViews.count; ++i) {
                    const piece = pieceViews.itemAt(i)
                    if (!piece || piece.y + piece.height <= y)
                        continue
                    const inside = y - piece.y
                    anchorPiece = i
                    const text = textOf(piece)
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
                const piece = pieceViews.itemAt(anchorPiece)
                if (!piece)
                    return
                let y = piece.y
                const text = textOf(piece)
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
                    // Each piece is an item as wide as the column; a text item inside it may
                    // hide (far from view) without leaving the column's layout.
                    delegate: DelegateChooser {
                        role: "kind"

                        DelegateChoice {
                            roleValue: MarkdownPieceModel.Text
                            Item {
                                id: textPiece
                                required property int index
                                required property bool breakAnywhere
                                width: column.width
                                implicitWidth: edit.implicitWidth
                                implicitHeight: edit.implicitHeight
                                Component.onCompleted: viewState.fillText(index, edit.textDocument)

                                TextEdit {
                                    id: edit
                                    objectName: "markdownText"
                                    width: parent.width
                                    // Only text near the visible part of the frame is drawn:
                                    // drawing a long document's every glyph each frame would
                                    // make scrolling cost its whole length.
                                    visible: textPiece.y + height >= frame.contentY - frame.height
                                             && textPiece.y <= frame.contentY + 2 * frame.height
                                    readOnly: true
                                    selectByMouse: true
                                    persistentSelection: false
                                    textFormat: TextEdit.RichText
                                    wrapMode: textPiece.breakAnywhere ? TextEdit.WrapAnywhere
                                                                      : TextEdit.Wrap
                                    textMargin: 0
                                    font: root.font
                                    color: root.Material.foreground
                                    selectionColor: root.Material.accent
                                    selectedTextColor: "white"
                                    onLinkActivated: (link) => viewState.activateLink(link)

                                    HoverHandler {
                                        cursorShape: edit.hoveredLink !== "" ? Qt.PointingHandCursor
                                                                            : Qt.IBeamCursor
                                    }
                                }
                            }
                        }

                        DelegateChoice {
                            roleValue: MarkdownPieceModel.Picture
                            Item {
                                id: picturePiece
                                required property string path
                                width: column.width
                                implicitWidth: picture.implicitWidth + 2
                                implicitHeight: picture.height + 2
                                Image {
                                    id: picture
                                    source: Assets.url(picturePiece.path)
                                    x: Math.max(1, (picturePiece.width - width) / 2)
                                    y: 1
                                    width: Math.min(implicitWidth, Math.max(0, picturePiece.width - 2))
                                    height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                                    fillMode: Image.PreserveAspectFit
                                }
                            }
                        }

                        DelegateChoice {
                            roleValue: MarkdownPieceModel.Gif
                            Item {
                                id: gifPiece
                                required property string path
                                width: column.width
                                implicitWidth: card.implicitWidth
                                implicitHeight: card.implicitHeight
                                GifCard {
                                    id: card
                                    assetPath: gifPiece.path
                                    x: Math.max(0, (gifPiece.width - width) / 2)
                                    width: Math.min(implicitWidth, gifPiece.width)
                                }
                            }
                        }

                        DelegateChoice {
                            roleValue: MarkdownPieceModel.Rule
                            Item {
                                width: column.width
                                implicitHeight: 17
                                Rectangle {
                                    y: 8
                                    width: parent.width
                                    height: 1
                                    color: root.Material.dividerColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    LinkCopyDialog {
        id: copyDialog
        href: viewState.links.copyDialogHref
        onCancelRequested: viewState.links.cancelCopyDialog()
        onCopyRequested: viewState.links.confirmCopyDialog()
        onClosed: viewState.links.cancelCopyDialog()
    }

    Connections {
        target: viewState.links
        function onCopyDialogChanged() {
            if (viewState.links.copyDialogOpen)
                copyDialog.open();
            else
                copyDialog.close();
        }
    }
}
