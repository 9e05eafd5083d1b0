/*
 * Runs one log load on a worker thread, which starts in the constructor and stores its result
 * before raising the finished flag. Result and TakePlayback join the worker before touching what
 * it wrote.
 */
#include "recording/LogLoadJob.h"

namespace qv {

LogLoadJob::LogLoadJob(std::unique_ptr<LogReader> reader, std::size_t pairs, const LogConversion& conversion)
    : m_reader(std::move(reader)), m_pairs(pairs), m_playback(std::make_unique<LogPlayback>()) {
    m_thread = std::thread([this, conversion] {
        m_result = LoadLogPlayback(*m_reader, m_pairs, conversion, &m_progress, *m_playback);
        // The release store pairs with the acquire in Finished: an owner that sees true also sees
        // the result.
        m_finished.store(true, std::memory_order_release);
    });
}

LogLoadJob::~LogLoadJob() {
    Cancel();
    Join();
}

void LogLoadJob::Join() {
    if (m_thread.joinable()) m_thread.join();
}

double LogLoadJob::Fraction() const {
    // An empty body counts as complete, which avoids dividing by zero.
    if (m_pairs == 0) return 1.0;
    return static_cast<double>(m_progress.pairsRead.load(std::memory_order_relaxed)) / static_cast<double>(m_pairs);
}

LogLoadResult LogLoadJob::Result() {
    Join();
    return m_result;
}

std::unique_ptr<LogPlayback> LogLoadJob::TakePlayback() {
    Join();
    if (m_result != LogLoadResult::Ok) return nullptr;
    return std::move(m_playback);
}

}  // namespace qv
