// Copies ranges on a helper thread while the calling thread keeps pumping
// events. A disk that stalls one write for a tenth of a second (write-back,
// memory reclaim) would otherwise freeze the window for as long: here the
// host still hears from the engine every EventPacer::kInterval.
//
// Only the copying moves to the helper; the host is called from the
// calling thread alone, so a nested operation started from the pump runs
// there too, with a helper of its own.
#pragma once

#include "eventpacer.h"
#include "file.h"
#include "rangecopy.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Fonctions {

class RangeCopier {
public:
    explicit RangeCopier(EventPacer& pacer);
    ~RangeCopier();
    RangeCopier(const RangeCopier&) = delete;
    RangeCopier& operator=(const RangeCopier&) = delete;

    // CopyRange, with the pacer fed from this thread as the bytes move.
    // An exception from the host stops the copy after its current call.
    // crc, when given, is extended with the bytes copied: this thread reads
    // them again from the system's cache and hashes them while the helper
    // copies, so the check costs a second core rather than time.
    CopyTally Copy(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
                   std::uint64_t length, std::uint32_t* crc = nullptr);

    // Runs work (flushes, say) on the helper while the host is paced from
    // here. Work calls checkpoint() between its steps: after a cancel, that
    // call stops it (by an exception work must let through).
    void Run(const std::function<void(const std::function<void()>& checkpoint)>& work);

private:
    // What the helper runs; it reports moved bytes to afterChunk, which
    // may throw to stop it.
    using Job = std::function<CopyTally(const std::function<void(std::uint64_t)>& afterChunk)>;

    // What this thread does meanwhile, given a way to report the helper's
    // progress to the pacer.
    using Meanwhile = std::function<void(const std::function<void()>& report)>;

    void Work();
    CopyTally Hand(Job job, const Meanwhile& meanwhile = {});

    EventPacer& pacer_;
    std::vector<char> buffer_; // only if the kernel cannot copy by itself
    std::vector<char> hashBuffer_;

    std::mutex mutex_;
    std::condition_variable wake_;     // a job or the end, for the helper
    std::condition_variable finished_; // the job is over, for the caller
    bool hasJob_ = false;
    bool jobDone_ = false;
    bool quit_ = false;
    Job job_;
    CopyTally tally_;
    std::exception_ptr error_;
    std::atomic<std::uint64_t> moved_{0};
    std::atomic<bool> cancel_{false};
    std::thread helper_; // last: started once the rest is ready
};

} // namespace Fonctions
