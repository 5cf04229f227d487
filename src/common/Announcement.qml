import QtQuick
import Tesserine.Common

// Where a view says what a learner's action did, for a screen reader to speak once: call
// say(message). It takes no room and draws nothing.
Announcer {
    id: announcement
    width: 0
    height: 0
    Accessible.role: Accessible.Notification
    Accessible.name: announcement.text
}
