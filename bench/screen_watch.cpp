#include "screen_watch.h"

#include <cstring>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

struct ScreenWatch::Display {
    ::Display *display = nullptr;
    XImage *image = nullptr;
    XShmSegmentInfo segment{};
    bool attached = false;
};

ScreenWatch::ScreenWatch() : m_display(std::make_unique<Display>())
{
    Display &d = *m_display;
    d.display = XOpenDisplay(nullptr);
    if (!d.display || !XShmQueryExtension(d.display))
        return;
    const int screen = DefaultScreen(d.display);
    d.image = XShmCreateImage(d.display, DefaultVisual(d.display, screen),
                              unsigned(DefaultDepth(d.display, screen)), ZPixmap, nullptr,
                              &d.segment, unsigned(DisplayWidth(d.display, screen)),
                              unsigned(DisplayHeight(d.display, screen)));
    if (!d.image || d.image->bits_per_pixel != 32)
        return;
    d.segment.shmid = shmget(IPC_PRIVATE, size_t(d.image->bytes_per_line) * size_t(d.image->height),
                             IPC_CREAT | 0600);
    if (d.segment.shmid < 0)
        return;
    d.segment.shmaddr = d.image->data = static_cast<char *>(shmat(d.segment.shmid, nullptr, 0));
    d.segment.readOnly = False;
    d.attached = XShmAttach(d.display, &d.segment);
    XSync(d.display, False);
    // Removed now, it goes away with the last process that has it attached, even after a crash.
    shmctl(d.segment.shmid, IPC_RMID, nullptr);
}

ScreenWatch::~ScreenWatch()
{
    Display &d = *m_display;
    if (d.attached)
        XShmDetach(d.display, &d.segment);
    if (d.segment.shmaddr)
        shmdt(d.segment.shmaddr);
    if (d.image) {
        d.image->data = nullptr;
        XDestroyImage(d.image);
    }
    if (d.display)
        XCloseDisplay(d.display);
}

bool ScreenWatch::isOpen() const
{
    return m_display->attached;
}

QRect ScreenWatch::screenRect() const
{
    if (!m_display->image)
        return {};
    return QRect(0, 0, m_display->image->width, m_display->image->height);
}

void ScreenWatch::grab(Pixels *pixels)
{
    Display &d = *m_display;
    const size_t width = size_t(d.image->width);
    const size_t height = size_t(d.image->height);
    pixels->resize(width * height);
    XShmGetImage(d.display, DefaultRootWindow(d.display), d.image, 0, 0, AllPlanes);
    for (size_t y = 0; y < height; ++y)
        std::memcpy(pixels->data() + y * width, d.image->data + y * size_t(d.image->bytes_per_line),
                    width * sizeof(std::uint32_t));
}

void ScreenWatch::clickButton(unsigned button)
{
    XTestFakeButtonEvent(m_display->display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display->display, button, False, CurrentTime);
    XFlush(m_display->display);
}

void ScreenWatch::movePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display->display, -1, x, y, CurrentTime);
    XSync(m_display->display, False);
}

QRect changedRect(const ScreenWatch::Pixels &before, const ScreenWatch::Pixels &after, int width)
{
    if (before.size() != after.size() || width <= 0)
        return {};
    QRect changed;
    const int height = int(after.size()) / width;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t *a = before.data() + size_t(y) * size_t(width);
        const std::uint32_t *b = after.data() + size_t(y) * size_t(width);
        if (std::memcmp(a, b, size_t(width) * sizeof(std::uint32_t)) == 0)
            continue;
        int left = 0;
        while (a[left] == b[left])
            ++left;
        int right = width - 1;
        while (a[right] == b[right])
            --right;
        changed |= QRect(left, y, right - left + 1, 1);
    }
    return changed;
}
