/*
 * Runs one log load on a worker thread and joins that thread before the result or the log is
 * handed to the owner.
 */
#include "analyser/AnalysedLogJob.h"

namespace qv {

AnalysedLogJob::AnalysedLogJob(std::string path) : m_path(std::move(path)), m_log(std::make_unique<AnalysedLog>()) {
    m_thread = std::thread([this] {
        m_result = m_log->Load(m_path, &m_progress);
        // Stored last, with release, so that an owner who sees Finished also sees the result.
        m_finished.store(true, std::memory_order_release);
    });
}

AnalysedLogJob::~AnalysedLogJob() {
    Cancel();
    Join();
}

void AnalysedLogJob::Join() {
    if (m_thread.joinable()) m_thread.join();
}

AnalysedLogResult AnalysedLogJob::Result() {
    Join();
    return m_result;
}

std::unique_ptr<AnalysedLog> AnalysedLogJob::TakeLog() {
    Join();
    if (m_result != AnalysedLogResult::Ok) return nullptr;
    return std::move(m_log);
}

}  // namespace qv
