import QtQuick
import Tesserine

// The content of every tutorial page pushed onto the navigation stack.
TutorialContent {
}
