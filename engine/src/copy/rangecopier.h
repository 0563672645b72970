// SPDX-License-Identifier: MIT
// Copies ranges on a helper thread while the calling thread keeps pumping
// events. A disk that stalls one write for a tenth of a second (write-back,
// memory reclaim) would otherwise freeze the window for as long: here the
// host still hears from the engine every EventPacer::kInterval.
//
// Only the copying moves to the helper; the host is called from the
// calling thread alone, so a nested operation started from the pump runs
// there too, with a helper of its own.
#pragma once

#include "copy/eventpacer.h"
#include "copy/rangecopy.h"
#include "platform/file.h"
#include <fonctions/environment.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Fonctions {

class RangeCopier {
public:
    // Runs on the copying thread each time a step of CopyParts has written
    // a chunk of part index, before a check of Pace::AsWritten may read
    // it: a test pauses there to change the files in between.
    using AfterWrite = std::function<void(int index)>;

    // Copies the way environment says (portableCopy, copyCallDelay).
    RangeCopier(EventPacer& pacer, const Environment& environment, AfterWrite afterWrite = {});
    ~RangeCopier();
    RangeCopier(const RangeCopier&) = delete;
    RangeCopier& operator=(const RangeCopier&) = delete;

    // Reports the helper's progress to the pacer (from the calling thread).
    using Report = std::function<void()>;
    // Between the steps of work handed to Run: stops it after a cancel.
    using Checkpoint = std::function<void()>;
    // How a step of CopyParts copies: CopyRange through the helper's buffer,
    // its bytes counted towards the pacer.
    using CopyFunction = std::function<void(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                                            std::uint64_t length)>;
    // One part of CopyParts on the helper: opens (or has), copies, closes.
    using PartStep = std::function<void(int index, const CopyFunction& copy)>;
    // What is done with a part meanwhile (hashing it): on the calling
    // thread, or for Pace::AsWritten on the helper (see CopyParts).
    using Alongside = std::function<void(int index, const Report& report)>;
    // Work for Run.
    using Work = std::function<void(const Checkpoint& checkpoint)>;

    // When alongside(i) may run: once step(i) is over (it reads what the
    // step wrote; the helper stays at most kAhead parts ahead, so that it
    // is still in memory), or while step(i) copies, reading with
    // HashWritten only what the copy has written so far. There, a check
    // as fast as the copy (a CRC) runs on the helper itself, each small
    // chunk read back the moment it is written, while the processor's
    // cache holds it, which spares reading the whole output from memory
    // again; once the check has proven slower than the copy over
    // kJudgedBytes (a digest), the parts that follow go back to this
    // thread, and the helper is never held back: the check reads what
    // the disk already has, and the final flush finds nothing left.
    enum class Pace { AfterCopy, AsWritten };
    static constexpr int kAhead = 4;
    static constexpr std::uint64_t kJudgedBytes = std::uint64_t{ 16 } << 20;

    // The parts of a whole set handed to the helper at once: it runs
    // step(0, copy) .. step(count - 1, copy) in a row, with no hand-over
    // between parts. This thread starts the first part in the pacer before
    // the helper begins, and each later one as the helper reaches it (one
    // event pump per part, as ever; the host also hears of the bytes every
    // EventPacer::kInterval), and, when given, runs alongside(0 .. count -
    // 1) in order meanwhile, reporting the helper's progress from there.
    // The first failure, on either side, stops both and is thrown; so is a
    // cancel.
    void CopyParts(int count, const PartStep& step, const Alongside& alongside = {}, Pace pace = Pace::AfterCopy);

    // Extends crc with length bytes of from at offset, read again from this
    // thread (for alongside of Pace::AfterCopy): the bytes come from the
    // system's cache, so the check costs a second core rather than time.
    void Hash(File& from, std::uint64_t offset, std::uint64_t length, std::uint32_t& crc, const Report& report);

    // For alongside(index) of Pace::AsWritten: hands consume, in order,
    // length bytes of to at offset as the copy of part index writes them
    // there, read back through to (on the helper: the copy itself, run
    // from here). A step of that pace writes its part
    // with one call of copy, front to back from offset, so that what is
    // checked is what landed in to, whatever happens to the source.
    void HashWritten(int index, File& to, std::uint64_t offset, std::uint64_t length,
                     const std::function<void(const char* data, std::size_t size)>& consume, const Report& report);

    // Runs work (flushes, say) on the helper while the host is paced from
    // here. Work calls checkpoint() between its steps: after a cancel, that
    // call stops it (by an exception work must let through).
    void Run(const Work& work);

private:
    // Hears of the bytes the helper moved; may throw to stop it.
    using AfterChunk = std::function<void(std::uint64_t bytes)>;
    // What the helper runs.
    using Job = std::function<CopyTally(const AfterChunk& afterChunk)>;
    // What this thread does meanwhile, given a way to report the helper's
    // progress to the pacer.
    using Meanwhile = std::function<void(const Report& report)>;

    void HelperLoop();
    // How many of the length bytes at offset part index has written (see
    // HashWritten).
    std::uint64_t Landed(int index, std::uint64_t offset, std::uint64_t length) const;
    // The copy for a step of part index: CopyRange, then the seam, then
    // the end of what it wrote published in written_.
    void CopyPart(int index, File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                  std::uint64_t length, const AfterChunk& afterChunk);
    void CopyPartsHere(int count, const PartStep& step, const Alongside& alongside);
    // Pace::AsWritten on the helper: alongside(i) runs there, and its
    // HashWritten copies part i itself, each small chunk read back as soon
    // as it is written, while the processor's cache still holds it. Stops
    // before the part that follows one whose check took longer than its
    // copy (a digest: it runs best beside the copy); returns where.
    // started: the parts started in the pacer so far.
    int CopyPartsFused(int count, const PartStep& step, const Alongside& alongside, int& started);
    // Parts first .. count - 1 copied on the helper, alongside running on
    // this thread.
    void CopyPartsBeside(int first, int count, const PartStep& step, const Alongside& alongside, Pace pace,
                         int& started);
    // For Hand's beforeReport: starts in the pacer the parts begun.
    Report StartParts(int& started);
    // The copy of CopyPart, each chunk handed to consume once written.
    void CopyPartFed(int index, File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                     std::uint64_t length, const AfterChunk& afterChunk,
                     const std::function<void(const char* data, std::size_t size)>& consume);
    // beforeReport runs first in every report (CopyParts starts parts there).
    CopyTally Hand(Job job, const Meanwhile& meanwhile = {}, const Report& beforeReport = {});
    void Start(Job job);
    // Pumps the host until the helper is done; a failure on this side
    // stops the helper first.
    void Follow(const Meanwhile& meanwhile, const Report& report);

    EventPacer& pacer_;
    const CopySettings settings_;
    AfterWrite afterWrite_;
    std::vector<char> buffer_; // only if the kernel cannot copy by itself
    std::vector<char> hashBuffer_;
    // The part CopyPartsFused is at, for HashWritten on the helper.
    struct Fused {
        int index = -1;
        const PartStep* step = nullptr;
        const AfterChunk* afterChunk = nullptr;
        bool copied = false;
    };
    Fused fused_;
    // How the check kept pace with the copy in CopyPartsFused (helper only).
    bool slowCheck_ = false;
    std::uint64_t fedBytes_ = 0;
    std::chrono::steady_clock::duration fedChecking_{ 0 };
    std::chrono::steady_clock::duration fedTime_{ 0 };

    std::mutex mutex_;
    std::condition_variable wake_;     // a job or the end, for the helper
    std::condition_variable finished_; // the job is over, for the caller
    bool hasJob_ = false;
    bool jobDone_ = false;
    bool quit_ = false;
    Job job_;
    CopyTally tally_;
    std::exception_ptr error_;
    std::atomic<std::uint64_t> moved_{ 0 };
    std::atomic<int> partsBegun_{ 0 };
    std::atomic<int> partsDone_{ 0 };    // steps over, for Pace::AfterCopy
    std::atomic<int> partsChecked_{ 0 }; // alongside over
    // Where the copy of the part begun last has written up to, in its
    // destination; reset before each part begins.
    std::atomic<std::uint64_t> written_{ 0 };
    std::atomic<bool> failed_{ false };
    std::atomic<bool> cancel_{ false };
    std::thread helper_; // last: started once the rest is ready
};

} // namespace Fonctions
