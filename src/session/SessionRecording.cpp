// The recording: the controller creates the log and writes its header
// holding the port, the pump writes the body (in stream mode every streamed
// byte, scaled; in scan mode the pairs of each roll block), and the stop
// takes the port once the exchange in flight has ended, so "#SP" never
// lands in a block read, no cycle runs between "#SP" and the end of the
// stream, and the bytes still in flight after "#SP" go into the log.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "session/Session.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

// The stream ends within a byte time-out of "#SP"; an instrument that keeps
// streaming is cut off after this.
constexpr int kStreamTailLimitMs = 5000;

// Runs until done() or the deadline, calling pump (or sleeping) between looks.
bool WaitPumping(const std::function<bool()>& done, int timeoutMs, const PortLease::Pump& pump) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

LogHeader Session::MakeLogHeader(const SettingsImage& settings) const {
    LogHeader header;
    header.settings = settings;
    const InstrumentIdentity identity = Identity();
    const ZeroOffsets ch1 = ZeroOffsetsOf(0), ch2 = ZeroOffsetsOf(1);
    for (std::size_t i = 0; i < kLogZeroOffsetCount; ++i) {
        header.ch1ZeroOffsets[i] = ch1[i];
        header.ch2ZeroOffsets[i] = ch2[i];
    }
    // Texts longer than their field are cut; the field always ends in a NUL.
    std::memcpy(header.calFileName, identity.calFileName.data(),
                std::min(identity.calFileName.size(), sizeof header.calFileName - 1));
    std::memcpy(header.idText, identity.idText.data(), std::min(identity.idText.size(), sizeof header.idText - 1));
    return header;
}

Session::RecordingStart Session::StartRecording(const std::string& path, const LogHeader& header, int& error) {
    error = 0;
    const LogHeaderImage image = EncodeLogHeader(header);
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (!m_logFile.Create(path)) {
            error = m_logFile.Error();
            return RecordingStart::NotCreated;
        }
        if (!m_logFile.Write(image.data(), image.size()) || !m_logFile.Flush()) {
            error = m_logFile.Error();
            m_logFile.Close();
            return RecordingStart::NotWritten;
        }
    }
    const FrontPanel panel = Panel().front;
    // The recording's clock follows the time base.
    m_recordTimeStep = qv::RecordTimeStep(panel.timeBase);
    m_recordedTime = 0;
    m_recordingSerial++;
    m_logFailurePosted = false;
    if (TimeBaseAt(panel.timeBase).scan) {
        m_recordScanMode = true;
    } else {
        m_recordScanMode = false;
        SendStreamStart();
    }
    m_isRecording = true;
    return RecordingStart::Started;
}

void Session::DrainStreamTailIntoLog(const PortLease::Pump& pump) {
    // The instrument has been told "#SP"; what it sent before that is still
    // arriving and belongs to the recording. It is read on a helper thread
    // (a quiet line takes a read time-out to notice) while the caller waits
    // with its pump running.
    ByteLine* port = m_line.get();
    if (port == nullptr) return;
    std::vector<unsigned char> tail;
    std::atomic<bool> done{false};
    std::thread reader([port, &tail, &done] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStreamTailLimitMs);
        unsigned char byte = 0;
        while (std::chrono::steady_clock::now() < limit && port->ReadByte(byte)) tail.push_back(ScaleStreamByte(byte));
        done = true;
    });
    WaitPumping([&done] { return done.load(); }, kStreamTailLimitMs + 2000, pump);
    reader.join();
    if (tail.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (m_logFile.IsOpen()) {
            m_logFile.Write(tail.data(), tail.size());
            m_logFile.Flush();
        }
    }
    m_recordedTime += static_cast<int>(tail.size()) * (m_recordTimeStep / 2);
}

int Session::StopRecording(const PortWait& plan, const PortLease::Pump& pump) {
    if (!m_isRecording) return 0;
    const bool stream = !m_recordScanMode;
    if (stream) SendStreamStop();
    // A scan cycle in flight finishes and logs its block; a stream slice in
    // flight reads on until the stream stops. Acquisition resumes only when
    // the lease goes, after the line is quiet again.
    const PortLease lease = WaitForPort(plan, [&pump] { return pump ? pump() : true; });
    m_isRecording = false;
    WaitPumping([this] { return !m_rawReadBusy.load(); }, static_cast<int>(plan.limit.count()), pump);
    if (stream && lease) DrainStreamTailIntoLog(pump);
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_logFile.Close();
        error = m_logFile.Error();
    }
    // A failure the pump has not told yet needs no second report.
    m_logFailurePosted = true;
    return error;
}

bool Session::WriteLogBytes(const unsigned char* data, std::size_t n) {
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        if (!m_logFile.IsOpen()) return false;
        if (m_logFile.Write(data, n) && m_logFile.Flush()) return true;
    }
    // A full disk or a removed stick: the recording ends, once, with what
    // the file holds so far.
    if (!m_logFailurePosted.exchange(true)) m_listener.LogWriteFailed(m_recordingSerial.load());
    return false;
}

}  // namespace qv
