#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>
#include <vector>

// One step of a drawing shown by a GIF: frames firstFrame .. lastFrame (0-based, both
// included) and the words that say what the step draws. Steps follow each other without gaps
// and cover every frame.
struct GifStep {
    qsizetype firstFrame = 0;
    qsizetype lastFrame = 0;
    QString caption;

    bool operator==(const GifStep &) const = default;
};

using GifSteps = QList<GifStep>;

// A comment extension met while reading a GIF: the frame that follows it (the frame count
// when no frame does) and its first bytes, its sub-blocks joined. `cut` tells that the
// comment went on past the bytes kept.
struct GifComment {
    qsizetype beforeFrame = 0;
    QByteArray text;
    bool cut = false;
};

namespace gifsteps
{

// A comment that ends a step reads "step:" and then the step's caption in UTF-8. It comes
// just before the step's last frame; the step starts after the previous step's last frame.
inline constexpr char commentMarker[] = "step:";
// A caption longer than this many bytes is cut, at a character, and ends in "…": a caption
// is a sentence or two under a picture, and the words of a hostile file take no more room.
inline constexpr qsizetype maxCaptionBytes = 1024;
// Bytes of a comment kept while reading: the marker, the longest caption and one more, to
// know that it was longer.
inline constexpr qsizetype keptCommentBytes =
    qsizetype(sizeof commentMarker - 1) + maxCaptionBytes + 1;
// Steps after this many are joined to the last one: more are no list a learner can follow.
inline constexpr qsizetype maxSteps = 999;
// Without step comments, a frame shown at least this long and at least `holdFactor` times
// the median frame ends a step: the pause a drawing makes when a step is done.
inline constexpr std::chrono::milliseconds minHold{500};
inline constexpr int holdFactor = 4;

} // namespace gifsteps

// The caption shown for step `number` (counted from 1) that has no words of its own.
QString numberedStepCaption(qsizetype number);

// The steps that the step comments of a GIF of `frameCount` frames mark, in the order met.
// A comment that is no step comment, that follows the last frame, or that ends a step on a
// frame where one has already ended is passed over. Frames after the last marked step belong
// to it. A caption that is not UTF-8 or holds nothing to read is refused: the step keeps its
// place, with numberedStepCaption(). Control characters read as spaces.
GifSteps stepsFromComments(const std::vector<GifComment> &comments, qsizetype frameCount);

// The steps that the pauses of a GIF make (see gifsteps::minHold), captioned
// numberedStepCaption(): none when they make fewer than two.
GifSteps stepsFromHolds(const QList<std::chrono::microseconds> &durations);

// A GIF's steps: those its comments mark, or else those its pauses make, or none.
GifSteps gifSteps(const std::vector<GifComment> &comments,
                  const QList<std::chrono::microseconds> &durations);
