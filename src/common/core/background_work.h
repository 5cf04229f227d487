#pragma once

// Work handed to the thread pool may still run when the application ends, and some of it
// needs the GUI half of Qt (text is measured in its fonts) that goes with the application
// object. Long loops ask stopRequested() as they go and end early, with nothing useful made,
// once it is true; the application's end asks them to stop and waits for them before the
// application object goes. Once asked, the stop holds for the rest of the process.
namespace background_work
{

bool stopRequested();

// Asks every worker to stop and waits until the global pool has no work left.
void stopAndWait();

} // namespace background_work

// Stops the workers when it goes out of scope: declared right after the application object,
// it goes just before it.
class BackgroundWorkStop
{
public:
    BackgroundWorkStop() = default;
    ~BackgroundWorkStop() { background_work::stopAndWait(); }
    BackgroundWorkStop(const BackgroundWorkStop &) = delete;
    BackgroundWorkStop &operator=(const BackgroundWorkStop &) = delete;
};
