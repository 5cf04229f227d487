#pragma once

#include <QtGlobal>

#include <atomic>
#include <memory>

#include "process_instance.h"

// What decoded GIFs may take. Each GIF may hold at most perGifLimit() in its frames plus
// kScreensPerGif composited screens; all GIFs decoded in the run together at most totalLimit() in
// their frames, which the cache keeps for the rest of the run. The process's own budget allows 512
// MiB a GIF and 1 GiB in all: the collection takes about 15 MiB, and a 1920 x 1080 screen recording
// of 600 frames stored as its changes far less than a GIF's limit. Taking and giving back bytes is
// thread-safe (decoders run on worker threads); instance() is UI-thread only, as for every process
// instance.
class GifMemoryBudget : public ProcessInstance<GifMemoryBudget>
{
public:
    static constexpr qint64 kMebibyte = 1024 * 1024;
    static constexpr qint64 kDefaultPerGif = 512 * kMebibyte;
    static constexpr qint64 kDefaultTotal = 1024 * kMebibyte;
    // Whole screens, 4 bytes a pixel, that one GIF may have composited at once: the
    // decoder's, the card's, the frame lookup's, the study view's and one for each of the
    // two timeline batches that may overlap. Each is made when it is first needed, so they
    // are counted when the GIF is decoded: a screen the limit allows is one all of them fit.
    static constexpr qint64 kScreensPerGif = 6;

    explicit GifMemoryBudget(qint64 perGif = kDefaultPerGif, qint64 total = kDefaultTotal);

    qint64 perGifLimit() const { return m_perGif; }
    qint64 totalLimit() const { return m_total; }
    // Bytes held now by all GIFs decoded (or decoding) under this budget.
    qint64 held() const { return m_held->load(std::memory_order_relaxed); }

    // Bytes held for one GIF's frames, given back when the hold ends (with its store).
    // Outlives the budget safely.
    class Hold
    {
    public:
        Hold() = default;
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

        qint64 bytes() const { return m_bytes; }
        // Takes `more` bytes from the budget, all or none.
        bool grow(qint64 more);
        // Gives `less` of the bytes held back (at most all of them).
        void shrink(qint64 less);

    private:
        friend class GifMemoryBudget;
        std::shared_ptr<std::atomic<qint64>> m_held;
        qint64 m_total = 0;
        qint64 m_bytes = 0;
    };

    // A hold of nothing yet, on this budget.
    std::unique_ptr<Hold> open() const;

private:
    qint64 m_perGif;
    qint64 m_total;
    std::shared_ptr<std::atomic<qint64>> m_held = std::make_shared<std::atomic<qint64>>(0);
};
