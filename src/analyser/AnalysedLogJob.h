#pragma once
// A log loaded for the analyser on a thread of its own, so that its window
// stays served (a progress dialog, its Cancel, the termination signals)
// while a log of a gigabyte is read and summarised. The owner polls
// Finished and Fraction, may Cancel, and takes the log once the load has
// finished.
//
// Thread contract: every member is called by the owner's thread only; the
// worker touches nothing but the log it fills and the progress atomics.
// Destroying the job cancels the load and joins the worker, which ends
// within one read block of the body or one chunk of the summaries.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "analyser/AnalysedLog.h"

namespace qv {

class AnalysedLogJob {
public:
    explicit AnalysedLogJob(std::string path);
    ~AnalysedLogJob();
    AnalysedLogJob(const AnalysedLogJob&) = delete;
    AnalysedLogJob& operator=(const AnalysedLogJob&) = delete;

    const std::string& Path() const { return m_path; }
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }
    // 0 .. 1: the part of the load done so far.
    double Fraction() const { return m_progress.Fraction(); }
    void Cancel() { m_progress.body.cancel.store(true, std::memory_order_relaxed); }

    // Waits for the worker (at once after Finished), then gives the result;
    // the log only when it is Ok, once.
    AnalysedLogResult Result();
    std::unique_ptr<AnalysedLog> TakeLog();

private:
    void Join();

    const std::string m_path;
    AnalysedLogProgress m_progress;
    std::unique_ptr<AnalysedLog> m_log;  // the worker's until m_finished
    AnalysedLogResult m_result = AnalysedLogResult::Invalid;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

}  // namespace qv
