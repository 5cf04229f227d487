pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tesserine
import Tesserine.Common

// Find across the course: the words, then every tutorial that has them, each with the
// sentences around them. Down goes from the words to the sentences, Enter or a click opens
// the tutorial at the sentence's match, Escape closes.
Dialog {
    id: dialog
    objectName: "courseSearch"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent.width - 16, 640)
    height: Math.min(parent.height - 16, 560)
    modal: true
    title: "在全部教程中查找"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 12
    topPadding: 4
    onOpened: {
        field.text = CourseSearch.query
        field.forceActiveFocus()
        field.selectAll()
    }

    function openRow(row: int) {
        const entry = CourseSearch.rows[row]
        if (!entry)
            return
        dialog.close()
        CourseSearch.openResult(entry.result, entry.sentence)
    }

    contentItem: ColumnLayout {
        spacing: 4
        TextField {
            id: field
            objectName: "courseSearchField"
            Layout.fillWidth: true
            placeholderText: "要查找的字词"
            selectByMouse: true
            onTextChanged: CourseSearch.query = text
            Accessible.name: "查找内容"
            Accessible.description: CourseSearch.status
            Keys.onDownPressed: {
                if (results.count > 0) {
                    results.currentIndex = 0
                    results.forceActiveFocus()
                }
            }
            Keys.onReturnPressed: dialog.openRow(0)
            Keys.onEnterPressed: dialog.openRow(0)
        }
        Label {
            objectName: "courseSearchStatus"
            Layout.fillWidth: true
            text: CourseSearch.status
            color: dialog.Material.secondaryTextColor
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ScrollFrame {
            Layout.fillWidth: true
            Layout.fillHeight: true
            flickable: results
            ListView {
                id: results
                objectName: "courseResults"
                anchors.fill: parent
                anchors.rightMargin: 12
                clip: true
                model: CourseSearch.rows
                currentIndex: -1
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: "查找结果"
                Keys.onReturnPressed: dialog.openRow(currentIndex)
                Keys.onEnterPressed: dialog.openRow(currentIndex)
                Keys.onUpPressed: (event) => {
                    if (currentIndex <= 0)
                        field.forceActiveFocus()
                    else
                        event.accepted = false
                }

                // A tutorial's first sentence comes under its title.
                delegate: Column {
                    id: row
                    required property int index
                    required property var modelData
                    width: ListView.view.width
                    Label {
                        visible: row.modelData.first
                        width: parent.width
                        topPadding: 10
                        bottomPadding: 2
                        text: row.modelData.title + "（" + row.modelData.count + " 处）"
                        font.bold: true
                        font.pixelSize: 17
                        elide: Text.ElideRight
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    ItemDelegate {
                        id: sentence
                        width: parent.width
                        highlighted: row.ListView.isCurrentItem && results.activeFocus
                        focusPolicy: Qt.NoFocus
                        leftPadding: 16
                        contentItem: Label {
                            text: row.modelData.text
                            textFormat: Text.StyledText
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                        }
                        FocusOutline {
                            shown: sentence.highlighted
                        }
                        Accessible.name: row.modelData.title + "：" + row.modelData.plain
                        onClicked: dialog.openRow(row.index)
                    }
                }
            }
        }
    }
}
