// SPDX-License-Identifier: MIT
#include "copy/rangecopier.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace Fonctions {

namespace {

// How often the calling thread looks at the helper's progress; the pacer
// decides from there whether the host is due.
constexpr std::chrono::milliseconds kPoll{ 2 };

struct Cancelled { };
// The helper failed: this thread stops what it does alongside and throws
// the helper's error instead.
struct HelperFailed { };

} // namespace

RangeCopier::RangeCopier(EventPacer& pacer, const Environment& environment, AfterWrite afterWrite)
    : pacer_(pacer),
      settings_{ environment.portableCopy, environment.copyCallDelay },
      afterWrite_(std::move(afterWrite))
{
    try {
        helper_ = std::thread([this] { HelperLoop(); });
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
    wake_.notify_one();
    helper_.join();
}

void RangeCopier::HelperLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasJob_ || quit_; });
        if (quit_)
            return;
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
            failed_.store(true);
        }
        lock.lock();
        hasJob_ = false;
        jobDone_ = true;
        tally_ = tally;
        error_ = error;
        finished_.notify_one();
    }
}

void RangeCopier::Hash(File& from, std::uint64_t offset, std::uint64_t length, std::uint32_t& crc, const Report& report)
{
    HashRange(from, offset, length, crc, hashBuffer_, [&](std::uint64_t) { report(); });
}

void RangeCopier::CopyPart(int index, File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                           std::uint64_t length, const AfterChunk& afterChunk)
{
    std::uint64_t end = toOffset;
    CopyRange(
        from, fromOffset, to, toOffset, length, buffer_,
        [&](std::uint64_t bytes) {
            end += bytes;
            if (afterWrite_)
                afterWrite_(index);
            written_.store(end);
            afterChunk(bytes);
        },
        settings_);
}

std::uint64_t RangeCopier::Landed(int index, std::uint64_t offset, std::uint64_t length) const
{
    if (partsDone_.load() > index)
        return length;
    if (partsBegun_.load() <= index)
        return 0;
    // Read between two looks at partsDone_: while it stays at or below
    // index, written_ is part index's (the next part resets it only once
    // this one is done).
    const std::uint64_t end = written_.load();
    if (partsDone_.load() > index)
        return length;
    return end > offset ? std::min(end - offset, length) : 0;
}

void RangeCopier::HashWritten(int index, File& to, std::uint64_t offset, std::uint64_t length,
                              const std::function<void(const char* data, std::size_t size)>& consume,
                              const Report& report)
{
    while (length > 0) {
        std::uint64_t ready;
        while ((ready = Landed(index, offset, length)) == 0) {
            report();
            std::this_thread::sleep_for(kPoll);
        }
        HashRange(to, offset, ready, consume, hashBuffer_, [&](std::uint64_t) { report(); });
        offset += ready;
        length -= ready;
    }
}

void RangeCopier::CopyPartsHere(int count, const PartStep& step, const Alongside& alongside)
{
    const AfterChunk advance = [this](std::uint64_t bytes) { pacer_.Advance(bytes); };
    for (int i = 0; i < count; ++i) {
        pacer_.PartStart();
        written_.store(0);
        partsBegun_.store(i + 1);
        step(i, [&](File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset, std::uint64_t length) {
            CopyPart(i, from, fromOffset, to, toOffset, length, advance);
        });
        partsDone_.store(i + 1);
        if (alongside)
            alongside(i, [] {});
    }
}

void RangeCopier::CopyParts(int count, const PartStep& step, const Alongside& alongside, Pace pace)
{
    written_.store(0);
    partsBegun_.store(0);
    partsDone_.store(0);
    partsChecked_.store(0);
    if (!helper_.joinable())
        return CopyPartsHere(count, step, alongside);

    // The first part starts here, before the helper touches anything: the
    // host hears of the operation before a byte moves.
    const bool after = alongside && pace == Pace::AfterCopy;
    partsBegun_.store(1);
    int started = 0;
    if (count > 0) {
        pacer_.PartStart();
        started = 1;
    }
    Hand(
        [&](const AfterChunk& afterChunk) {
            for (int i = 0; i < count; ++i) {
                afterChunk(0); // a cancel stops the helper between parts too
                while (after && i - partsChecked_.load() >= kAhead) {
                    std::this_thread::sleep_for(kPoll);
                    afterChunk(0);
                }
                written_.store(0);
                partsBegun_.store(i + 1);
                step(i,
                     [&](File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset, std::uint64_t length) {
                         CopyPart(i, from, fromOffset, to, toOffset, length, afterChunk);
                     });
                partsDone_.store(i + 1);
            }
            return CopyTally{};
        },
        [&](const Report& report) {
            if (!alongside)
                return;
            for (int i = 0; i < count; ++i) {
                while (after && partsDone_.load() <= i) {
                    report();
                    std::this_thread::sleep_for(kPoll);
                }
                alongside(i, report);
                partsChecked_.store(i + 1);
            }
        },
        [&] {
            // Every part the helper has begun starts in the pacer, in order.
            const int begun = partsBegun_.load(std::memory_order_relaxed);
            for (; started < begun; ++started)
                pacer_.PartStart();
        });
    // Parts without a byte to copy may end before this thread looked.
    for (; started < count; ++started)
        pacer_.PartStart();
}

void RangeCopier::Run(const Work& work)
{
    Hand([&](const AfterChunk& afterChunk) {
        work([&] { afterChunk(0); });
        return CopyTally{};
    });
}

void RangeCopier::Start(Job job)
{
    moved_.store(0);
    cancel_.store(false);
    failed_.store(false);
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        hasJob_ = true;
        jobDone_ = false;
        error_ = nullptr;
    }
    wake_.notify_one();
}

void RangeCopier::Follow(const Meanwhile& meanwhile, const Report& report)
{
    try {
        if (meanwhile) {
            try {
                meanwhile(report);
            } catch (const HelperFailed&) {
                // Waited for below; its error is thrown there.
            }
        }
        for (;;) {
            bool done;
            {
                std::unique_lock lock(mutex_);
                done = finished_.wait_for(lock, kPoll, [this] { return jobDone_; });
            }
            try {
                report();
            } catch (const HelperFailed&) {
            }
            if (done)
                break;
        }
    } catch (...) {
        // The host gave up, or this side failed: the helper stops after
        // its current call, and must be done with the files before the
        // caller cleans them up.
        cancel_.store(true);
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return jobDone_; });
        throw;
    }
}

CopyTally RangeCopier::Hand(Job job, const Meanwhile& meanwhile, const Report& beforeReport)
{
    if (!helper_.joinable()) {
        const CopyTally tally = job([this](std::uint64_t bytes) { pacer_.Advance(bytes); });
        if (meanwhile)
            meanwhile([] {});
        return tally;
    }
    Start(std::move(job));
    std::uint64_t reported = 0;
    const Report report = [&] {
        if (beforeReport)
            beforeReport();
        const std::uint64_t moved = moved_.load(std::memory_order_relaxed);
        pacer_.Advance(moved - reported);
        reported = moved;
        if (failed_.load(std::memory_order_relaxed))
            throw HelperFailed{};
    };
    Follow(meanwhile, report);
    std::lock_guard lock(mutex_);
    if (error_)
        std::rethrow_exception(error_);
    return tally_;
}

} // namespace Fonctions
