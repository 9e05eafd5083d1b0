// Identification: the "WHO", "SER", "BTA" exchange, what the answers say
// the instrument is, and its calibration file.
#include <atomic>
#include <chrono>
#include <thread>

#include "device/PortNames.h"
#include "platform/FileFolders.h"
#include "session/Session.h"

namespace qv {

Identification Session::Identify(ByteLine& line, const std::string& dataFolder, const std::function<void()>& pump) {
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        m_zeroOffsets = {};
    }
    Identification id;
    if (!pump) {
        id = IdentifyOverLine(line);
    } else {
        // The exchange takes half a second per quiet reply; the caller keeps
        // its event loop going meanwhile. The helper touches only the line.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            id = IdentifyOverLine(line);
            done = true;
        });
        while (!done) {
            pump();
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        worker.join();
    }
    // A line that went away in the middle of the exchange has no instrument
    // behind it, whatever it said first.
    if (!id.Identified()) {
        m_isConnected = false;
        return id;
    }
    m_linkHealth.Reset();
    m_isConnected = true;
    m_linkLost = false;

    InstrumentIdentity identity;
    identity.idText = id.idText;
    identity.serialText = id.serialText;
    identity.btAddressText = id.btAddressText;
    identity.firmwareVersion = id.firmwareVersion;
    // A name the instrument's answers would send elsewhere is not used: this
    // instrument then has no calibration file.
    if (!BuildCalFileName(id.serialText, id.btAddressText, identity.calFileName)) identity.calFileName.clear();
    int offsets[kChannelCount][kZeroOffsetCount] = {};
    bool calibrated = false;
    if (!identity.calFileName.empty())
        calibrated = ReadCalibrationFile(PathInFolder(dataFolder, identity.calFileName), offsets[0], offsets[1]);
    {
        std::lock_guard<std::mutex> lock(m_identityMutex);
        m_identity = identity;
        for (int c = 0; c < kChannelCount; ++c)
            for (int i = 0; i < kZeroOffsetCount; ++i) m_zeroOffsets[c][i] = calibrated ? offsets[c][i] : 0;
    }
    m_firmwareVersion = id.firmwareVersion;
    m_zeroCalValid = calibrated;
    return id;
}

Session::ConnectOutcome Session::Connect(const SerialPorts& ports, int number, const std::string& typed,
                                         const std::string& dataFolder, const std::function<void()>& pump) {
    CloseLine();
    m_isConnected = false;
    ConnectOutcome outcome;
    OpenError error;
    std::unique_ptr<ByteLine> line =
        number == kInvalidPort ? nullptr : ports.OpenPort(number, error);
    if (number == kInvalidPort) error = OpenError{OpenFault::NoName, 0};
    if (!line) {
        outcome.problem = ports.ExplainOpenFailure(typed, number, error);
        return outcome;
    }
    outcome.opened = true;
    outcome.id = Identify(*line, dataFolder, pump);
    // Without an instrument behind it the port closes here.
    if (outcome.id.Identified()) AttachLine(std::move(line));
    return outcome;
}

InstrumentIdentity Session::Identity() const {
    std::lock_guard<std::mutex> lock(m_identityMutex);
    return m_identity;
}

ZeroOffsets Session::ZeroOffsetsOf(int channel) const {
    std::lock_guard<std::mutex> lock(m_identityMutex);
    return m_zeroOffsets[channel];
}

void Session::SetZeroOffsets(int channel, const ZeroOffsets& offsets) {
    std::lock_guard<std::mutex> lock(m_identityMutex);
    m_zeroOffsets[channel] = offsets;
}

}  // namespace qv
