pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt.labs.qmlmodels
import Tesserine
import Tesserine.Common
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Study

// A tutorial's Markdown document in the wheel-scrolled frame: a list of its pieces, of which
// only those near the view are built, each laid out at the document's width.
Control {
    id: root
    required property string markdownText
    // Words to find as soon as the document is shown, and which of their matches to show
    // (a tutorial opened from the course search); "" for none.
    property string findWords: ""
    property int findOccurrence: 0
    Component.onCompleted: {
        if (findWords !== "") {
            find.showMatch(findWords, findOccurrence)
            findBar.focusField()
        }
    }

    MarkdownWithScrollbarState {
        id: viewState
        markdownText: root.markdownText
        themeFont: root.font
        textScale: TextZoom.percent / 100
        textColor: root.Material.foreground
        darkTheme: root.Material.theme === Material.Dark
        windowSize: Qt.size(root.Window.width, root.Window.height)
        devicePixelRatio: root.Screen.devicePixelRatio
        textWidth: frame.textWidth
        pictureRoom: frame.pictureRoom
    }

    // The scrollbar measures the document by the pieces' expected heights, which stay as
    // they are while the list builds pieces and learns their real ones.
    DocumentScrollMeasure {
        id: scrollMeasure
        list: frame
        heights: viewState.pieceHeights
    }
    Connections {
        target: scrollFrame.thumb
        // The reader's own move, however small the last step of it: the place reached is
        // the one kept.
        function onDragged(position: real) {
            scrollMeasure.moveTo(position)
            frame.captureAnchor()
        }
    }

    // The text piece whose text the mouse has selected. Text pieces never take the focus, so
    // that a click leaves the window's shortcuts working; the view copies the selection.
    property TextEdit selectionOwner: null
    Shortcut {
        sequence: "Ctrl+C"
        enabled: root.visible && root.selectionOwner !== null
                 && root.selectionOwner.selectedText !== ""
        onActivated: root.selectionOwner.copy()
    }

    // Find in the lesson: Ctrl+F opens the bar over the page (or puts the keyboard back in
    // it), Enter and F3 step on, with Shift back; Escape closes it and the keys come back to
    // the document.
    readonly property LessonFind find: viewState.find
    Shortcut {
        sequence: "Ctrl+F"
        enabled: root.visible && !viewState.loading
        onActivated: root.openFind()
    }
    Shortcut {
        sequences: ["F3"]
        enabled: root.visible && root.find.active
        onActivated: root.find.next()
    }
    Shortcut {
        sequences: ["Shift+F3"]
        enabled: root.visible && root.find.active
        onActivated: root.find.previous()
    }
    function openFind() {
        if (!find.active)
            find.setOrigin(frame.topPiece())
        find.active = true
        findBar.focusField()
    }
    function closeFind() {
        find.active = false
        root.forceActiveFocus()
    }
    // The current match is brought into view with room above and below it, by the frame's
    // own scroll. A match in a piece the list has not built is reached by building the piece
    // first, by index.
    function revealMatch() {
        const piece = find.currentPiece
        if (!find.active || piece < 0 || piece >= frame.count)
            return
        let item = frame.itemAtIndex(piece)
        if (!item) {
            frame.positionViewAtIndex(piece, ListView.Center)
            item = frame.itemAtIndex(piece)
        }
        if (!item)
            return
        const area = item.matchArea(find.currentOccurrence)
        const at = item.mapToItem(frame.contentItem, area.x, area.y)
        const room = Math.max(0, Math.min(frame.height / 3, (frame.height - area.height) / 2))
        scrollFrame.reveal(at.y - frame.originY + frame.topMargin - room, area.height + 2 * room)
    }
    Connections {
        target: root.find
        function onCurrentChanged() {
            root.revealMatch()
        }
    }

    // The outline: Ctrl+Shift+O or the button at the bottom of the page opens the lesson's
    // headings, the one the reader is under marked; a heading chosen is scrolled to the top.
    readonly property LessonOutline outline: viewState.outline
    Shortcut {
        sequence: "Ctrl+Shift+O"
        enabled: root.visible && !viewState.loading && root.outline.count > 0
        onActivated: root.openOutline()
    }
    function openOutline() {
        outlinePanel.current = Qt.binding(() => root.headingAtTop(frame.contentY))
        outlinePanel.open()
    }
    // The heading of the part at the top of the view: the last one that starts above a line
    // a little below the top, so that a heading just scrolled to is the reader's. `contentY`
    // is there so that it is found anew as the document scrolls.
    function headingAtTop(contentY: real): int {
        const y = contentY + Math.min(frame.height / 4, 100)
        let piece = frame.indexAt(frame.width / 2, y)
        if (piece < 0)
            piece = frame.topPiece()
        const above = root.headingsAboveIn(frame.itemAtIndex(piece), y)
        return outline.headingAt(piece, above)
    }
    // Only text pieces hold headings.
    function headingsAboveIn(piece: var, y: real): int {
        if (!piece || piece.objectName !== "textPiece")
            return 0
        return piece.headingsAbove(y - piece.y)
    }
    function goToHeading(row: int) {
        outlinePanel.close()
        root.forceActiveFocus()
        const piece = outline.pieceOf(row)
        if (piece < 0 || piece >= frame.count)
            return
        let item = frame.itemAtIndex(piece)
        if (!item) {
            frame.positionViewAtIndex(piece, ListView.Beginning)
            item = frame.itemAtIndex(piece)
        }
        if (!item)
            return
        const y = item.objectName === "textPiece" ? Math.max(0, item.headingY(outline.ordinalOf(row)))
                                                  : 0
        const at = item.mapToItem(frame.contentItem, 0, y)
        // Taller than the view: the frame scrolls it to the top.
        scrollFrame.reveal(at.y - frame.originY + frame.topMargin, frame.height + 1)
    }
    OutlinePanel {
        id: outlinePanel
        outline: root.outline
        x: parent.width - width - 20
        y: 8
        onHeadingChosen: (row) => root.goToHeading(row)
        onClosed: {
            current = -1
            if (!root.find.active)
                root.forceActiveFocus()
        }
    }
    RoundButton {
        id: outlineButton
        objectName: "outlineButton"
        visible: !viewState.loading && root.outline.count > 0
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 24
        anchors.bottomMargin: 16
        z: 2
        width: 48
        height: 48
        Material.elevation: 4
        Material.background: root.Material.dialogColor
        font.family: Icons.family
        font.pixelSize: 24
        text: Icons.toc
        focusPolicy: Qt.TabFocus
        Accessible.name: "目录"
        Accessible.onPressAction: clicked()
        onClicked: root.openOutline()
        FocusOutline {
            anchors.margins: -3
            radius: width / 2
            shown: outlineButton.visualFocus
        }
    }

    FindBar {
        id: findBar
        find: root.find
        z: 2
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 20
        width: Math.min(440, parent.width - 28)
        onCloseRequested: root.closeFind()
    }

    LoadingPlaceholder {
        objectName: "documentLoading"
        anchors.centerIn: parent
        visible: viewState.loading
    }

    // The document scrolls by key as by the wheel; a focused control inside (a GIF card)
    // takes its own keys first.
    focus: true
    Keys.onPressed: (event) => {
        event.accepted = scrollFrame.scrollForKey(event.key, event.modifiers)
        if (event.accepted && (event.key === Qt.Key_Home || event.key === Qt.Key_End))
            frame.anchorAtAnEnd(event.key === Qt.Key_Home)
    }

    contentItem: ScrollFrame {
        id: scrollFrame
        flickable: frame
        visible: !viewState.loading
        thumb.position: scrollMeasure.position
        thumb.share: scrollMeasure.share
        thumb.movesFlickable: false

        ListView {
            id: frame
            objectName: "documentFrame"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            // Pieces a screen above and below the view are built too, so that a wheel step
            // lands on pieces already laid out. Once the page has settled, pieces four screens
            // each way are built ahead as well: the list builds them a slice at a time in the
            // idle time between frames, and their text is laid out and its glyphs drawn then,
            // not on the frame of the scroll that brings them in.
            property bool settled: false
            cacheBuffer: Math.max(0, Math.round(height * (settled ? 4 : 1)))
            Timer {
                interval: 500
                running: !viewState.loading && !frame.settled
                onTriggered: frame.settled = true
            }
            model: viewState.pieces

            // The piece at the top of the view.
            function topPiece(): int {
                const piece = indexAt(width / 2, contentY + 1)
                return piece >= 0 ? piece : 0
            }

            // The document is as wide as its widest piece, at most the frame's width less a
            // margin of 10 on each side, and centred.
            readonly property real documentWidth: Math.max(0, Math.min(viewState.naturalWidth,
                                                                       width - 20))
            readonly property real documentX: Math.max(10, (width - documentWidth) / 2)
            // Text keeps to a comfortable measure inside that column, centred; pictures and
            // GIF cards are as wide as they are, up to the frame.
            readonly property real textWidth: Math.min(documentWidth, viewState.textMeasure)
            readonly property real textX: Math.max(10, (width - textWidth) / 2)
            readonly property real pictureRoom: Math.max(0, width - 20)

            // A margin of 10 above and below the document, scrolled with it.
            topMargin: 10
            bottomMargin: 10

            // The reading position: the piece at the top of the view and the character (text)
            // there, or the top of the document, or its end (see ReadingAnchorKeeper). Pieces
            // are laid out as they are built, and reflow when the width changes: whenever the
            // layout changes, the same place is scrolled back to the top on the next turn of
            // the event loop, so that what is read stays put while pieces around it change
            // size.
            ReadingAnchorKeeper {
                id: anchor
                list: frame
            }
            // The width changed: until the pieces have reflowed, a scroll is the list's own.
            property bool reflowPending: false
            property bool restoring: false
            // Where the anchor was last taken or restored. The list nudges its position by
            // less than a pixel as it lays pieces out; only a real move takes a new anchor.
            property real anchoredY: 0

            function captureAnchor() {
                anchoredY = contentY
                anchor.capture()
            }

            // Home and End hold the view at that end from now on, even when the pieces built
            // there change the document's width: a reflow then keeps the end, not the place
            // the view was at before the key.
            function anchorAtAnEnd(top: bool) {
                anchor.holdAtEnd(top)
                anchoredY = contentY
            }

            function restoreAnchor() {
                reflowPending = false
                restoring = true
                // A far move to a position lands on a guess and builds every piece between the
                // guess and the view; the piece is reached by index, and then measured.
                let y = anchor.restoredY()
                if (isNaN(y)) {
                    const piece = anchor.pieceToBuild()
                    if (piece >= 0 && piece < count) {
                        positionViewAtIndex(piece, ListView.Beginning)
                        y = anchor.restoredY()
                    }
                }
                if (!isNaN(y))
                    contentY = y
                anchoredY = contentY
                restoring = false
            }

            // The anchor is restored once the pieces in view are laid out anew.
            Timer {
                id: restoreAfterLayout
                interval: 0
                onTriggered: frame.restoreAnchor()
            }

            function reflow() {
                reflowPending = true
                restoreAfterLayout.restart()
            }
            onTextWidthChanged: reflow()
            onPictureRoomChanged: reflow()
            onContentHeightChanged: restoreAfterLayout.restart()
            onOriginYChanged: restoreAfterLayout.restart()
            onContentYChanged: {
                if (restoring || reflowPending || Math.abs(contentY - anchoredY) < 1)
                    return
                // A step while a change of layout still waits for its restore (a piece above
                // the view grew and pushed what is in view down): the reading position is put
                // back first and the step made from there, or the capture would take the push
                // for the reader's own move. A jump (an end, the thumb) is taken as it lands.
                if (restoreAfterLayout.running && Math.abs(contentY - anchoredY) < height / 2) {
                    const moved = contentY - anchoredY
                    restoreAfterLayout.stop()
                    restoreAnchor()
                    restoring = true
                    contentY += moved
                    restoring = false
                }
                captureAnchor()
            }

            // Each piece is a row as wide as the frame, with its content in the document's
            // column. A text piece is filled once built, and laid out only at its width.
            delegate: DelegateChooser {
                role: "kind"

                DelegateChoice {
                    roleValue: MarkdownPieceModel.Text
                    Item {
                        id: textPiece
                        objectName: "textPiece"
                        required property int index
                        required property bool breakAnywhere
                        width: frame.width
                        implicitHeight: edit.implicitHeight
                        Component.onCompleted: viewState.fillText(index, edit.textDocument)

                        function headingsAbove(y: real): int {
                            return root.outline.headingsAbove(edit.textDocument, y)
                        }
                        function headingY(ordinal: int): real {
                            return root.outline.headingY(edit.textDocument, ordinal)
                        }
                        // Where match `occurrence` is in this piece.
                        function matchArea(occurrence: int): rect {
                            const at = highlight.matchPosition(occurrence)
                            if (at < 0)
                                return Qt.rect(0, 0, width, height)
                            const area = edit.positionToRectangle(at)
                            return Qt.rect(edit.x + area.x, area.y, area.width, area.height)
                        }

                        TextEdit {
                            id: edit
                            objectName: "markdownText"
                            x: frame.textX
                            width: frame.textWidth
                            readOnly: true
                            selectByMouse: true
                            activeFocusOnPress: false
                            // Kept when the focus moves: the piece never has it.
                            persistentSelection: true
                            textFormat: TextEdit.RichText
                            wrapMode: textPiece.breakAnywhere ? TextEdit.WrapAnywhere
                                                              : TextEdit.Wrap
                            textMargin: 0
                            font: viewState.themeFont
                            color: root.Material.foreground
                            selectionColor: root.Material.accent
                            selectedTextColor: "white"
                            onLinkActivated: (link) => viewState.activateLink(link)
                            // One selection in the document: a new one clears the last.
                            onSelectedTextChanged: {
                                if (selectedText === "")
                                    return
                                if (root.selectionOwner && root.selectionOwner !== edit)
                                    root.selectionOwner.deselect()
                                root.selectionOwner = edit
                            }

                            HoverHandler {
                                cursorShape: edit.hoveredLink !== "" ? Qt.PointingHandCursor
                                                                    : Qt.IBeamCursor
                            }
                        }

                        // Under the text, which is drawn over the marks.
                        FindHighlight {
                            id: highlight
                            objectName: "findHighlight"
                            z: -1
                            x: edit.x
                            width: edit.width
                            height: edit.height
                            shownTop: frame.contentY - textPiece.y
                            shownHeight: frame.height
                            document: edit.textDocument
                            needle: root.find.highlighted !== ""
                                    && root.find.hasMatch(textPiece.index)
                                    ? root.find.highlighted : ""
                            current: root.find.currentPiece === textPiece.index
                                     ? root.find.currentOccurrence : -1
                            currentColor: root.Material.color(Material.Orange)
                            matchColor: root.Material.theme === Material.Dark ? "#c0d4c35a"
                                                                              : "#a0ffeb3b"
                        }

                        // To a screen reader the run is its blocks, each an element over its
                        // lines that reads as text, with the links inside it; a link is also
                        // a stop of the Tab key, and Enter on it does what a click does.
                        MarkdownTextOutline {
                            id: outline
                            document: edit.textDocument
                        }
                        // Under the text item, which keeps the mouse. A block's text is read
                        // through a text element inside it, drawn in no colour: only a text
                        // element has a Text interface.
                        Repeater {
                            model: outline.blocks
                            delegate: Item {
                                id: block
                                required property var modelData
                                z: -1
                                readonly property rect area: textPiece.areaOf(
                                    modelData.start, modelData.end, edit.width, edit.contentHeight)
                                x: edit.x + area.x
                                y: area.y
                                width: area.width
                                height: area.height
                                Accessible.role: modelData.role
                                Accessible.name: modelData.text
                                Accessible.description: modelData.level > 0
                                                        ? "第 " + modelData.level + " 级标题" : ""

                                TextEdit {
                                    anchors.fill: parent
                                    readOnly: true
                                    selectByMouse: false
                                    activeFocusOnPress: false
                                    textFormat: TextEdit.PlainText
                                    text: block.modelData.text
                                    color: "transparent"
                                    wrapMode: TextEdit.Wrap
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: block.modelData.text
                                }

                                Repeater {
                                    model: block.modelData.links
                                    delegate: Item {
                                        id: link
                                        required property var modelData
                                        readonly property rect area: textPiece.areaOf(
                                            modelData.start, modelData.end, edit.width,
                                            edit.contentHeight)
                                        function activate() {
                                            viewState.activateLink(link.modelData.anchor)
                                        }
                                        x: area.x - block.area.x
                                        y: area.y - block.area.y
                                        width: area.width
                                        height: area.height
                                        activeFocusOnTab: true
                                        Accessible.role: Accessible.Link
                                        Accessible.name: modelData.text
                                        Accessible.description: viewState.linkAddress(modelData.anchor)
                                        Accessible.focusable: true
                                        Accessible.onPressAction: link.activate()
                                        Keys.onPressed: (event) => {
                                            if (event.key === Qt.Key_Return
                                                    || event.key === Qt.Key_Enter
                                                    || event.key === Qt.Key_Space) {
                                                event.accepted = true
                                                link.activate()
                                            }
                                        }
                                        FocusOutline {
                                            anchors.margins: -2
                                            shown: link.activeFocus
                                        }
                                    }
                                }
                            }
                        }

                        // The rectangle of the lines from `start` to `end` in the text item;
                        // the width and height are there so that it is found anew on reflow.
                        // While a zoom refills the piece its text is shorter for a moment, and
                        // the area is found again once the text is back.
                        function areaOf(start: int, end: int, width: real, height: real): rect {
                            if (end > edit.length)
                                return Qt.rect(0, 0, 0, 0)
                            const first = edit.positionToRectangle(start)
                            const last = edit.positionToRectangle(end)
                            if (Math.abs(first.y - last.y) < 1)
                                return Qt.rect(first.x, first.y, Math.max(1, last.x - first.x),
                                               Math.max(first.height, last.height))
                            return Qt.rect(0, first.y, Math.max(1, width),
                                           Math.min(height, last.y + last.height) - first.y)
                        }
                    }
                }

                DelegateChoice {
                    roleValue: MarkdownPieceModel.Picture
                    Item {
                        id: picturePiece
                        required property int index
                        required property string path
                        required property string alt
                        width: frame.width
                        implicitHeight: picture.height + 2
                                        + (pictureError.visible ? pictureError.implicitHeight : 0)
                        function matchArea(occurrence: int): rect {
                            return Qt.rect(picture.x, picture.y, picture.width, picture.height)
                        }
                        MatchFrame {
                            target: picture
                            piece: picturePiece.index
                            find: root.find
                        }
                        Image {
                            id: picture
                            source: Assets.url(picturePiece.path)
                            x: Math.max(11, (frame.width - width) / 2)
                            y: 1
                            width: Math.min(implicitWidth, Math.max(0, frame.pictureRoom - 2))
                            // Until the column has a width, a picture keeps its own height,
                            // so that the list does not build hundreds of empty pieces.
                            height: implicitWidth <= 0 ? 0
                                    : width > 0 ? width * implicitHeight / implicitWidth
                                    : implicitHeight
                            fillMode: Image.PreserveAspectFit
                            Accessible.role: Accessible.Graphic
                            Accessible.name: picturePiece.alt !== "" ? picturePiece.alt : "图片"
                            Accessible.onPressAction: picture.openStudy()
                            function openStudy() {
                                const study = stillStudyComponent.createObject(picturePiece) as StillStudyView
                                study.open()
                            }

                            // A click opens the picture in the study view.
                            TapHandler {
                                onTapped: picture.openStudy()
                            }
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                        }
                        // A picture that cannot be shown says why, as a GIF's card does.
                        Text {
                            id: pictureError
                            objectName: "pictureError"
                            visible: picture.status === Image.Error
                            x: frame.documentX
                            y: picture.height + 1
                            width: frame.documentWidth
                            wrapMode: Text.Wrap
                            text: visible ? "Error: " + Assets.pictureProblem(picturePiece.path)
                                          : ""
                        }
                        Component {
                            id: stillStudyComponent
                            StillStudyView {
                                id: stillStudy
                                assetPath: picturePiece.path
                                stillUrl: picture.source
                                onClosed: stillStudy.destroy()
                            }
                        }
                    }
                }

                DelegateChoice {
                    roleValue: MarkdownPieceModel.Gif
                    Item {
                        id: gifPiece
                        required property int index
                        required property string path
                        required property string alt
                        function matchArea(occurrence: int): rect {
                            return Qt.rect(card.x, card.y, card.width, card.height)
                        }
                        MatchFrame {
                            target: card
                            piece: gifPiece.index
                            find: root.find
                        }
                        // The document's, so that what the reader set on the card is kept
                        // when the list drops this piece as it scrolls.
                        required property GifPlayer player
                        width: frame.width
                        implicitHeight: card.implicitHeight
                        GifCard {
                            id: card
                            assetPath: gifPiece.path
                            altText: gifPiece.alt
                            player: gifPiece.player
                            studyView: Component { GifStudyView {} }
                            x: Math.max(10, (frame.width - width) / 2)
                            width: Math.min(implicitWidth, frame.pictureRoom)
                            onImplicitWidthChanged: viewState.noteGifCardWidth(implicitWidth)
                            Component.onCompleted: viewState.noteGifCardWidth(implicitWidth)
                        }
                    }
                }

                DelegateChoice {
                    roleValue: MarkdownPieceModel.Rule
                    Item {
                        width: frame.width
                        implicitHeight: 17
                        Rectangle {
                            x: frame.textX
                            y: 8
                            width: frame.textWidth
                            height: 1
                            color: root.Material.dividerColor
                        }
                    }
                }
            }
        }
    }

    // Whatever in the document takes the keyboard's focus (a link, a card or one of its
    // controls), by Tab or by Shift+Tab, is brought into view as the wheel scrolls.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            let inside = item
            while (inside && inside !== frame.contentItem)
                inside = inside.parent
            if (!item || !inside)
                return
            const at = item.mapToItem(frame.contentItem, 0, 0)
            scrollFrame.reveal(at.y - frame.originY + frame.topMargin, item.height)
        }
    }

    LinkCopyDialog {
        id: copyDialog
        objectName: "copyDialog"
        href: viewState.links.copyDialogHref
        onCancelRequested: viewState.links.cancelCopyDialog()
        onCopyRequested: viewState.links.confirmCopyDialog()
        onClosed: {
            viewState.links.cancelCopyDialog()
            root.forceActiveFocus()
        }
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
