#pragma once

#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

// The X server's screen as a viewer sees it: its pixels copied through shared memory, so
// that a benchmark can tell when a frame has actually reached the screen, whatever process
// drew it. Needs a display (DISPLAY, e.g. under xvfb-run) with the MIT-SHM extension.
class ScreenWatch
{
public:
    using Pixels = std::vector<std::uint32_t>;

    ScreenWatch();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Whether the display and its shared memory could be opened; nothing else works without.
    bool isOpen() const;
    QRect screenRect() const;

    // Copies the whole screen as it is now into `pixels` (one 32-bit pixel each, row by row).
    void grab(Pixels *pixels);

    // Presses and releases the pointer's button (4 scrolls up, 5 down) through the XTest
    // extension, as a mouse wheel does, at the pointer's place.
    void clickButton(unsigned button);
    void movePointer(int x, int y);

private:
    struct Display;
    std::unique_ptr<Display> m_display;
};

// The bounding rectangle of the pixels that differ between two grabs of the same screen,
// empty when none does.
QRect changedRect(const ScreenWatch::Pixels &before, const ScreenWatch::Pixels &after, int width);
