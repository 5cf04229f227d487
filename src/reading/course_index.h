#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "load_result.h"
#include "tutorial_info.h"

// One tutorial as the course search reads it: the findable text of each piece of its
// document, in the order and as the lesson's own find reads them, so that the n-th match
// here is the n-th match on its page.
struct CourseText {
    QString title;
    QString markdownPath;
    QStringList pieces;
};

// The findable texts of a document's pieces (find_text.h), without laying anything out.
QStringList findableTextsOf(const QString &markdown);

// Every tutorial's text, each document read by `read`; a document that cannot be read is
// left out, as nothing of it can be found.
using ReadText = std::function<LoadResult<QString>(const QString &assetPath)>;
std::vector<CourseText> buildCourseIndex(const QList<TutorialInfo> &tutorials,
                                         const ReadText &read);

// A sentence of a tutorial where the words occur, and which match of the tutorial it holds.
struct CourseSentence {
    QString text;
    int occurrence = 0;

    friend bool operator==(const CourseSentence &, const CourseSentence &) = default;
};

struct CourseHit {
    QString title;
    QString markdownPath;
    int count = 0;                   // every match in the tutorial
    QList<CourseSentence> sentences; // the first few of them, one per sentence
};

// The tutorials where `needle` (a findNeedle()) occurs, in the course's order, each with at
// most `sentencesEach` of its sentences.
QList<CourseHit> searchCourse(const std::vector<CourseText> &index, const QString &needle,
                              int sentencesEach);

// The sentence of `text` around the match at `at`: from the end of the sentence before to
// the end of its own, shortened with "…" on either side to about `room` characters.
QString sentenceAround(QStringView text, qsizetype at, qsizetype length, qsizetype room = 80);
