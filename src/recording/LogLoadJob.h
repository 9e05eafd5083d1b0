#pragma once
// A log's body loaded on a thread of its own, so the window stays responsive
// and can be closed while a huge log is read. The owner (the GUI thread)
// polls Finished and Fraction, may Cancel, and takes the result once the
// load has finished.
//
// Thread contract: every member is called by the owner's thread only; the
// worker touches nothing but the reader, the playback it fills and the
// atomics of progress. Destroying the job cancels the load and joins the
// worker, which ends within one read block (128 Ki pairs).
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "recording/LogPlayback.h"
#include "recording/LogReader.h"

namespace qv {

class LogLoadJob {
public:
    // reader stands at the start of the body; pairs and conversion as for
    // LoadLogPlayback.
    LogLoadJob(std::unique_ptr<LogReader> reader, std::size_t pairs, const LogConversion& conversion);
    ~LogLoadJob();
    LogLoadJob(const LogLoadJob&) = delete;
    LogLoadJob& operator=(const LogLoadJob&) = delete;

    bool Finished() const { return m_finished.load(std::memory_order_acquire); }
    // 0 .. 1: the part of the body read so far.
    double Fraction() const;
    void Cancel() { m_progress.cancel = true; }

    // Waits for the worker (at once after Finished), then gives the result;
    // the playback only when it is Ok, once.
    LogLoadResult Result();
    std::unique_ptr<LogPlayback> TakePlayback();

private:
    void Join();

    std::unique_ptr<LogReader> m_reader;
    std::size_t m_pairs;
    LogLoadProgress m_progress;
    std::unique_ptr<LogPlayback> m_playback;  // worker writes until m_finished
    LogLoadResult m_result = LogLoadResult::ReadFailed;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

}  // namespace qv
