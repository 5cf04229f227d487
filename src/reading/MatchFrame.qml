import QtQuick
import QtQuick.Controls.Material
import Tesserine

// A picture whose description matches the words found is framed, in the current match's
// colour when the match is the current one.
Rectangle {
    id: mark
    required property Item target
    required property int piece
    required property LessonFind find

    readonly property bool current: find.currentPiece === piece
    objectName: "matchFrame"
    x: target.x - 3
    y: target.y - 3
    width: target.width + 6
    height: target.height + 6
    z: -1
    radius: 4
    color: "transparent"
    border.width: current ? 4 : 3
    border.color: current ? Material.color(Material.Orange) : "#c0fdd835"
    visible: find.highlighted !== "" && find.hasMatch(piece)
}
