import QtQuick
import QtQuick.Controls.Material
import Tesserine

// The icon beside the application's name, version and legal notice.
Row {
    id: heading
    spacing: 24

    Image {
        width: 100
        height: 100
        source: "image://asset/" + AboutInfo.iconPath
        sourceSize.width: 200
        sourceSize.height: 200
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Column {
        width: Math.max(0, heading.width - 124)
        spacing: 8
        anchors.verticalCenter: parent.verticalCenter
        Label {
            text: AboutInfo.applicationName
            font.pixelSize: 24
        }
        Label {
            text: AboutInfo.version
            font.pixelSize: 14
        }
        Label {
            width: parent.width
            text: AboutInfo.legalNotice
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
}
