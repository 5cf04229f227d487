#pragma once

#include <QList>
#include <QString>

// One catalogue entry. Immutable once made.
struct TutorialInfo {
    QString coverPath;    // "content" + "/cover.jpg"
    QString title;        // exactly as in the catalogue
    QString markdownPath; // "content" + "/t.md"

    friend bool operator==(const TutorialInfo &, const TutorialInfo &) = default;
};

// The process-wide, ordered catalogue. Tutorial number N as shown to the user is
// tuts()[N - 1]. Only the catalogue load appends to it; everything else only reads.
QList<TutorialInfo> &tuts();
