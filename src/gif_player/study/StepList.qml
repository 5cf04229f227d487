pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine.GifPlayer.Study

// The steps of the drawing beside or under the picture: the current step's words first, in
// large type so that they can be read while the picture plays, then every step with the
// current one marked; a click or Enter goes to a step. Without steps, what the picture shows.
Pane {
    id: pane
    objectName: "stepList"

    required property GifStepState stepState
    // The picture's description, shown when it has no steps.
    property string altText: ""
    // Under the picture in a narrow window: the current step's words take fewer lines.
    property bool compact: false
    // In a short window only the current step's words are shown, not the list.
    property bool listShown: true

    padding: 10
    Material.theme: Material.Dark
    background: Rectangle { color: "#292a2d" }

    readonly property bool hasSteps: pane.stepState.stepCount > 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        Label {
            objectName: "stepCurrentLabel"
            visible: pane.hasSteps
            text: pane.stepState.currentLabel
            font.bold: true
            color: pane.Material.accent
        }
        Label {
            objectName: "stepCurrentCaption"
            Layout.fillWidth: true
            visible: pane.hasSteps
            text: pane.stepState.currentCaption
            font.pixelSize: Math.round(pane.font.pixelSize * 1.25)
            wrapMode: Text.Wrap
            maximumLineCount: pane.compact ? 2 : 8
            elide: Text.ElideRight
        }
        Label {
            objectName: "stepAltText"
            Layout.fillWidth: true
            visible: !pane.hasSteps
            text: pane.altText
            wrapMode: Text.Wrap
            opacity: 0.85
        }

        ListView {
            id: list
            objectName: "stepListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: pane.hasSteps && pane.listShown
            clip: true
            spacing: 2
            model: pane.stepState.steps
            activeFocusOnTab: true
            keyNavigationEnabled: true
            highlightMoveDuration: 0
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            Accessible.name: "步骤"
            ScrollBar.vertical: ScrollBar {}

            // The list's own mark follows the step on screen; the arrows move it ahead of the
            // picture, and Enter goes there.
            Connections {
                target: pane.stepState
                function onCurrentStepChanged() {
                    list.currentIndex = pane.stepState.currentStep
                }
            }
            Component.onCompleted: list.currentIndex = pane.stepState.currentStep
            Keys.onReturnPressed: pane.stepState.goToStep(list.currentIndex)
            Keys.onEnterPressed: pane.stepState.goToStep(list.currentIndex)

            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "stepRow" + row.index
                width: list.width - 8
                readonly property bool isCurrent: row.index === pane.stepState.currentStep
                highlighted: row.isCurrent
                focusPolicy: Qt.NoFocus
                padding: 6
                text: row.modelData.number + ". " + row.modelData.caption
                contentItem: Label {
                    text: row.text
                    wrapMode: Text.Wrap
                    maximumLineCount: pane.compact ? 1 : 4
                    elide: Text.ElideRight
                    font.bold: row.isCurrent
                }
                background: Rectangle {
                    color: row.isCurrent ? Qt.rgba(0.54, 0.71, 0.97, 0.22) : "transparent"
                    border.width: list.activeFocus && list.currentIndex === row.index ? 2 : 0
                    border.color: pane.Material.accent
                    radius: 4
                }
                onClicked: pane.stepState.goToStep(row.index)
            }
        }
    }
}
