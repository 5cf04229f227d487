pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Tesserine.Common
import Tesserine.GifPlayer
import Tesserine.GifPlayer.Playback

// An animated GIF of a tutorial in its player: the picture, and below it a panel with the
// frame-range slider (GIFs of more than two frames) and the controls. All behaviour lives
// in the GIF's player, which the document owns; this file only lays it out.
Item {
    id: card

    required property string assetPath
    // What the animation shows, in words; the study view shows it when there are no steps.
    property string altText: ""
    // The document's player of this GIF; a card shown on its own makes one of its own.
    property GifPlayer player: GifPlayers.ownedBy(card, card.assetPath)
    readonly property GifCardState cardState: card.player.cardState

    readonly property real innerWidth: Math.max(0, width - 2)

    implicitWidth: Math.max(image.implicitWidth, 450) + 2
    implicitHeight: content.implicitHeight + 2

    // Out of view the card's frame number is not redrawn, as its picture is not, and its
    // player sleeps: the picture tells the player whether it is seen (GifImage), and a card
    // taken down leaves its player unseen until another card shows it.

    // Focused by Tab or by a click on the animation, the card takes the frame keys.
    activeFocusOnTab: true
    Accessible.role: Accessible.Pane
    Accessible.name: "动画：" + (card.altText !== "" ? card.altText : card.assetPath)
    Accessible.description: card.cardState.pictureName
    Accessible.focusable: true

    // A frame the learner stepped, jumped or dragged to is said once; frames the animation
    // plays on its own are not. A step stops the run before it moves the frame, and both
    // are done before the next turn of the event loop, where the frame is said.
    Announcement {
        id: announcement
        objectName: "announcement"
    }
    Connections {
        target: card.cardState
        function onCurrentFrameChanged() { announceFrame.restart() }
    }
    Timer {
        id: announceFrame
        interval: 0
        onTriggered: {
            if (card.cardState.runState === GifCardState.Paused)
                announcement.say(card.cardState.pictureName)
        }
    }
    Keys.onPressed: (event) => {
        const action = GifKeys.actionFor(event.key, event.modifiers, event.text, false)
        if (action === GifKeys.OpenStudy) {
            card.openStudyView()
            event.accepted = true
        } else {
            event.accepted = card.player.perform(action)
        }
    }

    // The study view this card opens, from the layer above (this one cannot name it): a
    // Popup with the properties `player`, `assetPath` and `altText`. It exists only while
    // open, so nothing of it runs while it is closed. Without one, the card opens nothing.
    property Component studyView: null

    function openStudyView() {
        if (image.status !== GifImage.Succeeded || card.studyView === null)
            return
        const study = card.studyView.createObject(card, {
            player: card.player,
            assetPath: card.assetPath,
            altText: card.altText
        }) as Popup
        studyClosing.target = study
        study.open()
    }

    // Made with the card, and so gone before a view still open when the card goes.
    Connections {
        id: studyClosing
        target: null
        function onClosed() {
            const study = studyClosing.target
            studyClosing.target = null
            card.forceActiveFocus(Qt.OtherFocusReason)
            study.destroy()
        }
    }

    Column {
        id: content
        y: 1
        anchors.horizontalCenter: parent.horizontalCenter
        width: card.innerWidth
        spacing: 6

        Item {
            id: pictureArea
            objectName: "pictureArea"
            readonly property real fit: image.implicitWidth > card.innerWidth
                                          ? card.innerWidth / image.implicitWidth : 1
            anchors.horizontalCenter: parent.horizontalCenter
            // The picture takes its place as soon as its first frame is decoded.
            width: image.hasPicture ? image.width
                   : image.status === GifImage.Failed ? card.innerWidth : 50
            height: image.hasPicture ? image.height
                    : image.status === GifImage.Failed ? errorText.implicitHeight : 50

            GifImage {
                id: image
                player: card.player
                visible: hasPicture
                width: implicitWidth * pictureArea.fit
                height: implicitHeight * pictureArea.fit
                Accessible.role: Accessible.Animation
                Accessible.name: card.altText !== "" ? card.altText : "动画"
                Accessible.description: card.cardState.pictureName

                TapHandler {
                    onTapped: {
                        card.forceActiveFocus(Qt.MouseFocusReason)
                        card.openStudyView()
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            // The keyboard's focus mark, around the picture.
            Rectangle {
                objectName: "cardFocusMark"
                anchors.fill: parent
                anchors.margins: -1
                color: "transparent"
                radius: 2
                border.width: 2
                border.color: card.Material.accentColor
                visible: card.activeFocus
            }
            LoadingPlaceholder {
                objectName: "loadingPlaceholder"
                width: 50
                height: 50
                visible: image.status === GifImage.Pending && !image.hasPicture
            }
            Text {
                id: errorText
                objectName: "errorText"
                width: pictureArea.width
                visible: image.status === GifImage.Failed
                text: "Error: " + image.errorText
                wrapMode: Text.Wrap
            }
        }

        Item {
            id: panelArea
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(450, card.innerWidth)
            height: panel.height

            RectangularGlow {
                anchors.fill: panel
                glowRadius: 4
                spread: 0
                cornerRadius: panel.radius + glowRadius
                color: Theme.panelShadow
            }
            Rectangle {
                id: panel
                width: parent.width
                height: panelColumn.implicitHeight
                radius: 4
                color: "white"

                Column {
                    id: panelColumn
                    width: parent.width

                    // Built only for GIFs of more than two frames.
                    Repeater {
                        model: card.cardState.frameCount > 2 ? 1 : 0
                        delegate: RowLayout {
                            objectName: "rangeRow"
                            width: panelColumn.width
                            spacing: 0

                            GifTextBox {
                                objectName: "rangeBox"
                                minimumWidth: 130
                                text: card.cardState.rangeText
                            }
                            FrameRangeSlider {
                                Layout.fillWidth: true
                                frameCount: card.cardState.frameCount
                                first.value: card.cardState.frameRangeStart
                                second.value: card.cardState.frameRangeEnd
                                onRangeMoved: (start, end) => card.cardState.setRange(start, end)
                            }
                        }
                    }

                    CentredWrap {
                        id: controls
                        readonly property real lineHeight: 36
                        width: parent.width
                        height: implicitHeight
                        spacing: 4

                        GifControlButton {
                            glyph: GifIcon.Play
                            tip: "播放"
                            onClicked: card.cardState.play()
                        }
                        GifControlButton {
                            glyph: GifIcon.Pause
                            tip: "暂停"
                            onClicked: card.cardState.pause()
                        }
                        GifControlButton {
                            glyph: GifIcon.Loop
                            tip: "循环"
                            onClicked: card.cardState.loop()
                        }
                        GifControlButton {
                            glyph: GifIcon.Previous
                            tip: "上一帧"
                            onClicked: card.cardState.previousFrame()
                        }
                        GifControlButton {
                            glyph: GifIcon.Next
                            tip: "下一帧"
                            onClicked: card.cardState.nextFrame()
                        }
                        Item {
                            width: speedBox.implicitWidth
                            height: controls.lineHeight

                            ComboBox {
                                id: speedBox
                                anchors.verticalCenter: parent.verticalCenter
                                implicitHeight: 30
                                topInset: 0
                                bottomInset: 0
                                flat: true
                                textRole: "text"
                                valueRole: "value"
                                model: [
                                    { text: "2倍", value: 2 },
                                    { text: "正常", value: 1 },
                                    { text: "半速", value: 0.5 }
                                ]
                                objectName: "speedBox"
                                // The item of the chosen speed, once the items are there.
                                currentIndex: count > 0 ? indexOfValue(card.cardState.speed)
                                                        : -1
                                // A speed chosen in the study view that is none of these
                                // is shown as that view shows it.
                                displayText: currentIndex >= 0 ? currentText
                                                               : card.cardState.speed + "×"
                                onActivated: card.cardState.setSpeedChoice(currentValue)
                                Accessible.name: "播放速度: " + displayText
                                // The chosen speed as plain text, as the style's text field
                                // lays it out: that field, never editable here, would be an
                                // unnamed edit box to a screen reader, which hears the
                                // speed in the box's name instead.
                                contentItem: Label {
                                    padding: 6
                                    leftPadding: 12
                                    text: speedBox.displayText
                                    font: speedBox.font
                                    verticalAlignment: Text.AlignVCenter
                                    Accessible.ignored: true
                                }
                                FocusOutline { shown: speedBox.visualFocus }
                                ToolTip.visible: hovered
                                ToolTip.text: "播放速度"
                                // The platform's press-and-hold interval, as tooltips usually wait.
                                ToolTip.delay: Application.styleHints.mousePressAndHoldInterval
                            }
                        }
                        Item {
                            width: currentFrameBox.implicitWidth
                            height: controls.lineHeight

                            GifTextBox {
                                id: currentFrameBox
                                objectName: "currentFrameBox"
                                anchors.verticalCenter: parent.verticalCenter
                                width: implicitWidth
                                minimumWidth: 90
                                text: card.cardState.currentFrameText
                                // While the animation plays the number is not read out frame
                                // by frame.
                                accessibleName: card.cardState.runState === GifCardState.Paused
                                                ? text.trim() : "当前：播放中"
                            }
                        }
                    }
                }
            }
        }
    }
}
