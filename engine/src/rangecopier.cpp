/*
 * Copies file ranges on one helper thread while the calling thread polls it every kPoll and feeds
 * the pacer. Hand posts a job under mutex_ and wakes the helper through wake_. Work runs the job
 * and posts tally_ and error_, then signals finished_. Progress crosses threads through the atomic
 * moved_. An exception on the calling side sets cancel_, and the helper's afterChunk then throws
 * Cancelled.
 */
#include "rangecopier.h"

#include <chrono>
#include <system_error>

namespace Fonctions {

namespace {

// How often the calling thread looks at the helper's progress; the pacer
// decides from there whether the host is due.
constexpr std::chrono::milliseconds kPoll{2};

// Thrown from afterChunk to unwind a job after a cancel; Work swallows it, so the caller's own
// exception is the one that surfaces.
struct Cancelled {};

} // namespace

RangeCopier::RangeCopier(EventPacer& pacer) : pacer_(pacer)
{
    try {
        helper_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // No thread to be had: Copy() then copies on the calling thread.
    }
}

RangeCopier::~RangeCopier()
{
    if (!helper_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    // quit_ was set under the lock, so the helper cannot miss it between its predicate check and
    // its wait.
    wake_.notify_one();
    helper_.join();
}

void RangeCopier::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasJob_ || quit_; });
        if (quit_)
            return;
        // Moved out so the lock can be dropped while the job runs.
        const Job job = std::move(job_);
        lock.unlock();
        CopyTally tally;
        std::exception_ptr error;
        try {
            tally = job([this](std::uint64_t bytes) {
                moved_.fetch_add(bytes, std::memory_order_relaxed);
                if (cancel_.load(std::memory_order_relaxed))
                    throw Cancelled{};
            });
        } catch (const Cancelled&) {
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // jobDone_, tally_ and error_ change together under the lock, so Hand reads one job's
        // results whole.
        hasJob_ = false;
        jobDone_ = true;
        tally_ = tally;
        error_ = error;
        finished_.notify_one();
    }
}

CopyTally RangeCopier::Copy(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                            std::uint64_t length, std::uint32_t* crc)
{
    const auto copy = [&](const std::function<void(std::uint64_t)>& afterChunk) {
        return CopyRange(from, fromOffset, to, toOffset, length, buffer_, afterChunk);
    };
    if (!crc)
        return Hand(copy);
    // The hash runs on this thread while the helper copies, and each hashed chunk also passes
    // progress to the pacer.
    return Hand(copy, [&](const std::function<void()>& report) {
        HashRange(from, fromOffset, length, *crc, hashBuffer_, [&](std::uint64_t) { report(); });
    });
}

void RangeCopier::Run(const std::function<void(const std::function<void()>& checkpoint)>& work)
{
    Hand([&](const std::function<void(std::uint64_t)>& afterChunk) {
        // checkpoint reports no bytes; it lets afterChunk throw and stop the work.
        work([&] { afterChunk(0); });
        return CopyTally{};
    });
}

CopyTally RangeCopier::Hand(Job job, const Meanwhile& meanwhile)
{
    if (!helper_.joinable()) {
        // Without a helper, bytes reach the pacer directly and meanwhile runs afterwards, with a
        // report that does nothing.
        const CopyTally tally = job([this](std::uint64_t bytes) { pacer_.Advance(bytes); });
        if (meanwhile)
            meanwhile([] {});
        return tally;
    }

    // Reset before the job is posted under the lock, so the helper never sees the previous job's
    // counters.
    moved_.store(0);
    cancel_.store(false);
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        hasJob_ = true;
        jobDone_ = false;
        error_ = nullptr;
    }
    wake_.notify_one();

    std::uint64_t reported = 0;
    const auto report = [&] {
        const std::uint64_t moved = moved_.load(std::memory_order_relaxed);
        // Only the growth since the last call is passed on: 3 MiB moved, then 5 MiB, advances the
        // pacer by 3 MiB, then by 2 MiB.
        pacer_.Advance(moved - reported);
        reported = moved;
    };
    try {
        if (meanwhile)
            meanwhile(report);
        for (;;) {
            bool done;
            {
                std::unique_lock lock(mutex_);
                // Waking at least every kPoll keeps the pacer fed even while one write stalls.
                done = finished_.wait_for(lock, kPoll, [this] { return jobDone_; });
            }
            report();
            if (done)
                break;
        }
    } catch (...) {
        // The host gave up: the helper stops after its current call, and
        // must be done with the files before the caller cleans them up.
        cancel_.store(true);
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return jobDone_; });
        throw;
    }

    std::lock_guard lock(mutex_);
    // A failure of the job itself is rethrown here, on the calling thread.
    if (error_)
        std::rethrow_exception(error_);
    return tally_;
}

} // namespace Fonctions
