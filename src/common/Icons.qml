pragma Singleton
import QtQuick

// Code points of the Material Icons font packaged with the application, for the title bars
// and lists. The GIF card draws its own control icons (GifIcon).
QtObject {
    readonly property string family: "Material Icons"
    readonly property string info: "\ue88e"
    readonly property string menu: "\ue5d2"
    readonly property string home: "\ue88a"
    readonly property string arrowBack: "\ue5c4"
    readonly property string arrowRight: "\ue5df"
    readonly property string expandMore: "\ue5cf"
    readonly property string expandLess: "\ue5ce"
    readonly property string close: "\ue5cd"
    readonly property string search: "\ue8b6"
    readonly property string toc: "\ue8de"
}
