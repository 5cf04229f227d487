pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQml.Models
import Tesserine.Common
import Tesserine.GifPlayer.Study

// The onion skin's controls in the study view's row: on and off, what it shows, the next
// frame's ghost and how strongly it veils the picture. All but the first wait for it to
// be on, disabled rather than hidden, so that turning it on moves nothing.
ObjectModel {
    id: onion

    required property GifStudyState study

    StudyButton {
        id: onionButton
        objectName: "onionSkinButton"
        text: "洋葱皮"
        tip: "洋葱皮"
        keyHint: "O"
        checkable: true
        checked: onion.study.onionSkinOn
        onToggled: onion.study.onionSkinOn = onionButton.checked
    }
    ComboBox {
        id: onionMode
        focusPolicy: Qt.TabFocus
        objectName: "onionSkinMode"
        enabled: onion.study.onionSkinOn
        implicitWidth: 120
        implicitHeight: 36
        topInset: 0
        bottomInset: 0
        textRole: "text"
        valueRole: "value"
        model: [
            { text: "本帧新增", value: OnionSkin.Changes },
            { text: "前后帧", value: OnionSkin.Ghost }
        ]
        currentIndex: count > 0 ? indexOfValue(onion.study.onionSkinMode) : -1
        onActivated: onion.study.onionSkinMode = onionMode.currentValue
        Accessible.name: "洋葱皮显示: " + onionMode.displayText
        FocusOutline {
            shown: onionMode.visualFocus
        }
    }
    CheckBox {
        id: onionNext
        focusPolicy: Qt.TabFocus
        enabled: onion.study.onionSkinOn && onion.study.onionSkinMode === OnionSkin.Ghost
        implicitHeight: 36
        topInset: 0
        bottomInset: 0
        text: "下一帧"
        checked: onion.study.onionSkinShowsNext
        onToggled: onion.study.onionSkinShowsNext = onionNext.checked
        FocusOutline {
            shown: onionNext.visualFocus
        }
    }
    Slider {
        id: onionStrength
        focusPolicy: Qt.TabFocus
        enabled: onion.study.onionSkinOn
        implicitWidth: 100
        implicitHeight: 36
        from: 0.1
        to: 0.9
        value: onion.study.onionSkinStrength
        onMoved: onion.study.onionSkinStrength = onionStrength.value
        Accessible.name: "洋葱皮强度"
        FocusOutline {
            shown: onionStrength.visualFocus
        }
    }
}
