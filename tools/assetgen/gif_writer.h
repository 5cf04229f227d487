#pragma once

#include "scene_renderer.h"

#include <QString>

#include <vector>

struct GifSummary {
    int width = 0;
    int height = 0;
    std::vector<int> delaysMs; // as stored: whole hundredths of a second
    std::vector<SceneStep> steps;
};

// The text of the comment that ends a step: this marker, then the caption in UTF-8.
inline constexpr char kStepCommentMarker[] = "step:";

// Writes the frames as a looping GIF89a: one palette for the whole animation with a reserved
// transparent entry, the first frame in full, every later frame only as the rectangle that
// changed, with unchanged pixels transparent and every frame kept for the next one.
// Transparent source pixels (alpha < 128) become the transparent entry. Each step's
// caption is a comment extension just before the step's last frame.
bool writeGif(const QString &path, const std::vector<RenderedFrame> &frames,
              const std::vector<SceneStep> &steps, GifSummary *summary, QString *error);
