/*
 * Spreads a list of moments over several pipelines, each on its own thread, with the calling
 * thread driving the one that open() made. They share a Search, whose atomic counter hands out
 * indices, so a fast pipeline simply takes more moments. find() returns only after all helpers
 * have joined, since they use its locals by reference.
 */
#include "engine/media/frames/FrameFinder.h"

#include <sched.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// What the pipelines share while they find one request's pictures.
struct Search {
    const std::vector<gint64> &momentsNs;
    std::vector<QImage> &pictures;
    const std::atomic<bool> *cancel;
    std::atomic<std::size_t> next{0};
    std::mutex failureLock;
    HRESULT failure = S_OK;

    bool stopped() const { return cancel && cancel->load(); }
    void fail(HRESULT hr)
    {
        const std::lock_guard lock(failureLock);
        // The first failure is kept; later ones from other pipelines don't replace it.
        if (SUCCEEDED(failure))
            failure = hr;
        next = momentsNs.size(); // the others stop after their current one
    }
};

void findWith(FramePipeline &pipeline, Search &search)
{
    // The increment claims an index for one thread alone. Cancelling is noticed between pictures,
    // not during one.
    for (std::size_t i = search.next++; i < search.momentsNs.size() && !search.stopped(); i = search.next++) {
        HRESULT hr = S_OK;
        QImage picture = pipeline.pictureAt(search.momentsNs[i], hr);
        if (FAILED(hr)) {
            search.fail(hr);
            return;
        }
        // No lock is needed: the vector already has its full size and each index has one writer.
        search.pictures[i] = std::move(picture);
    }
}

} // namespace

int UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

HRESULT FrameFinder::open(const QString &path)
{
    path_ = path;
    first_ = std::make_unique<FramePipeline>();
    // Each pipeline decodes on one thread: the pipelines themselves spread
    // over the cores, which costs no decoder any waiting on another thread.
    const HRESULT hr = first_->open(path, 1);
    if (FAILED(hr)) {
        first_.reset();
        return hr;
    }
    facts_ = {first_->format(), first_->durationNs()};
    return S_OK;
}

std::vector<QImage> FrameFinder::find(const std::vector<gint64> &momentsNs, QSize pictureSize, int pipelines,
                                      HRESULT &hr, const std::atomic<bool> *cancel)
{
    std::vector<QImage> pictures(momentsNs.size());
    hr = first_ ? S_OK : E_UNEXPECTED;
    if (!first_ || momentsNs.empty())
        return pictures;
    const int wanted = pipelines > 0 ? pipelines : UsableProcessors();
    const auto count = static_cast<std::size_t>(std::max(1, wanted));
    // The calling thread counts as one pipeline: 8 wanted for 3 moments gives min(8, 3) - 1 = 2
    // helpers.
    const std::size_t helpers = std::min(count, momentsNs.size()) - 1;

    Search search{momentsNs, pictures, cancel, {}, {}, S_OK};
    first_->setPictureSize(pictureSize);
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t h = 0; h < helpers; ++h) {
        threads.emplace_back([this, pictureSize, &search] {
            FramePipeline pipeline;
            // A helper that can't open the film fails the whole search, even if the others could
            // finish.
            if (const HRESULT opened = pipeline.open(path_, 1); FAILED(opened)) {
                search.fail(opened);
                return;
            }
            pipeline.setPictureSize(pictureSize);
            findWith(pipeline, search);
        });
    }
    findWith(*first_, search);
    for (std::thread &thread : threads)
        thread.join();
    // Read without the lock, as the joins are done. After a cancel this can be S_OK with null
    // pictures left.
    hr = search.failure;
    return pictures;
}
