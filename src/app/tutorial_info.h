#pragma once

#include <QList>
#include <QString>

// One catalogue entry. Immutable once made.
struct TutorialInfo {
    QString coverPath;    // "content" + "/cover.jpg"
    QString title;        // exactly as in the catalogue
    QString markdownPath; // "content" + "/t.md"
    // One sentence on what it teaches; may be empty. Defaulted, so that an entry may be
    // written with the first three alone.
    QString desc = {};

    friend bool operator==(const TutorialInfo &, const TutorialInfo &) = default;
};

// The application's catalogue, TutorialCatalogue::instance(), as its ordered entries:
// tutorial number N as shown to the user is tuts()[N - 1]. Read-only: only the catalogue
// changes them, and it says so with TutorialCatalogue::entriesChanged.
const QList<TutorialInfo> &tuts();
