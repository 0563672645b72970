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
// The calls of a copy read back as it goes: small enough that what one
// wrote is still in the processor's cache when it is read.
constexpr std::size_t kFedCall = std::size_t{ 256 } << 10;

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

void RangeCopier::CopyPartFed(int index, File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                              std::uint64_t length, const AfterChunk& afterChunk,
                              const std::function<void(const char* data, std::size_t size)>& consume)
{
    CopySettings settings = settings_;
    settings.largestCall = kFedCall;
    std::uint64_t end = toOffset;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration checking{ 0 };
    CopyRange(
        from, fromOffset, to, toOffset, length, buffer_,
        [&](std::uint64_t bytes) {
            const std::uint64_t at = end;
            end += bytes;
            if (afterWrite_)
                afterWrite_(index);
            written_.store(end);
            const auto before = std::chrono::steady_clock::now();
            HashRange(to, at, bytes, consume, hashBuffer_, [](std::uint64_t) {});
            checking += std::chrono::steady_clock::now() - before;
            afterChunk(bytes);
        },
        settings);
    // A digest slower than the copy runs beside it from the next part on,
    // judged over enough bytes that a pause of this thread does not count.
    fedBytes_ += length;
    fedChecking_ += checking;
    fedTime_ += std::chrono::steady_clock::now() - start;
    slowCheck_ = fedBytes_ >= kJudgedBytes && 2 * fedChecking_ > fedTime_;
}

void RangeCopier::HashWritten(int index, File& to, std::uint64_t offset, std::uint64_t length,
                              const std::function<void(const char* data, std::size_t size)>& consume,
                              const Report& report)
{
    if (std::this_thread::get_id() == helper_.get_id() && fused_.index == index && !fused_.copied) {
        // Called from alongside(index) on the helper: the copy happens here.
        fused_.copied = true;
        bool fed = false;
        (*fused_.step)(
            index, [&](File& from, std::uint64_t fromOffset, File& dest, std::uint64_t toOffset, std::uint64_t size) {
                if (&dest == &to && toOffset == offset && size == length && !fed) {
                    fed = true;
                    CopyPartFed(index, from, fromOffset, dest, toOffset, size, *fused_.afterChunk, consume);
                } else {
                    CopyPart(index, from, fromOffset, dest, toOffset, size, *fused_.afterChunk);
                }
            });
        // A step that wrote elsewhere than asked: what stands there now is
        // read back whole.
        if (!fed)
            HashRange(to, offset, length, consume, hashBuffer_, [](std::uint64_t) {});
        return;
    }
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

int RangeCopier::CopyPartsFused(int count, const PartStep& step, const Alongside& alongside, int& started)
{
    int stopped = count;
    slowCheck_ = false;
    fedBytes_ = 0;
    fedChecking_ = fedTime_ = {};
    Hand(
        [&](const AfterChunk& afterChunk) {
            for (int i = 0; i < count; ++i) {
                afterChunk(0); // a cancel stops the helper between parts too
                if (slowCheck_) {
                    stopped = i;
                    break;
                }
                written_.store(0);
                partsBegun_.store(i + 1);
                fused_ = { i, &step, &afterChunk, false };
                alongside(i, [&afterChunk] { afterChunk(0); });
                const bool copied = fused_.copied;
                fused_ = {};
                if (!copied) // a check that did not ask for this part's bytes
                    step(
                        i,
                        [&](File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                            std::uint64_t length) { CopyPart(i, from, fromOffset, to, toOffset, length, afterChunk); });
                partsDone_.store(i + 1);
                partsChecked_.store(i + 1);
            }
            return CopyTally{};
        },
        {}, StartParts(started));
    return stopped;
}

RangeCopier::Report RangeCopier::StartParts(int& started)
{
    // Every part the helper has begun starts in the pacer, in order.
    return [this, &started] {
        const int begun = partsBegun_.load(std::memory_order_relaxed);
        for (; started < begun; ++started)
            pacer_.PartStart();
    };
}

void RangeCopier::CopyPartsBeside(int first, int count, const PartStep& step, const Alongside& alongside, Pace pace,
                                  int& started)
{
    const bool after = alongside && pace == Pace::AfterCopy;
    Hand(
        [&](const AfterChunk& afterChunk) {
            for (int i = first; i < count; ++i) {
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
            for (int i = first; i < count; ++i) {
                while (after && partsDone_.load() <= i) {
                    report();
                    std::this_thread::sleep_for(kPoll);
                }
                alongside(i, report);
                partsChecked_.store(i + 1);
            }
        },
        StartParts(started));
}

void RangeCopier::CopyParts(int count, const PartStep& step, const Alongside& alongside, Pace pace)
{
    written_.store(0);
    partsBegun_.store(0);
    partsDone_.store(0);
    partsChecked_.store(0);
    fused_ = {};
    if (!helper_.joinable())
        return CopyPartsHere(count, step, alongside);

    // The first part starts here, before the helper touches anything: the
    // host hears of the operation before a byte moves.
    partsBegun_.store(1);
    int started = 0;
    if (count > 0) {
        pacer_.PartStart();
        started = 1;
    }
    int first = 0;
    if (alongside && pace == Pace::AsWritten)
        first = CopyPartsFused(count, step, alongside, started);
    // What is left once a check proved slower than the copy.
    if (first < count)
        CopyPartsBeside(first, count, step, alongside, pace, started);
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
            // A plain sleep between looks, not a timed wait on finished_:
            // some clock shims (libfaketime, which the package build's
            // reproducibility run uses) turn a timed wait into one that
            // lasts until the helper is done, and the window would freeze.
            bool done;
            {
                std::lock_guard lock(mutex_);
                done = jobDone_;
            }
            if (!done)
                std::this_thread::sleep_for(kPoll);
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
