// Block decoding: the panel comes from its published copy, the work is done
// by dsp/Decoding, and each result goes into the block store whole, so a
// view never shows parts of two blocks. Runs for whoever holds the port's
// lease (the pump, or a calibration step), which also makes it the only
// user of the receive buffer and the work arrays.
#include <algorithm>

#include "dsp/BlockMeasurements.h"
#include "session/Session.h"

namespace qv {

void Session::SqueezeFlatSignal(unsigned length) {
    const SettingsFrameInput taken = CaptureSettings();
    std::array<int, kChannelCount> volts{};
    for (int c = 0; c < kChannelCount; ++c) volts[c] = taken.channels[c].voltsIndex;
    qv::SqueezeFlatSignal(m_rxBuffer, length, volts);
}

void Session::DecodeBlock() {
    const SettingsFrameInput taken = CaptureSettings();
    // Zero-level calibration measures the uncorrected values.
    const PanelState published = Panel();
    const DecodeSettings settings = DecodeSettingsOf(published, taken, !m_zeroCalRunning);
    const MeasuredSettings measured = MeasuredSettingsOf(published, taken);
    ReconstructionArrays arrays{{}, m_interpScratch};
    for (int c = 0; c < kChannelCount; ++c) arrays.work[c] = m_reconstructionWork[c].data();
    DecodedBlock block;
    qv::DecodeBlock(m_rxBuffer, settings, arrays, block, &m_spectrumAverages);

    bool failed = false;
    {
        std::lock_guard<std::mutex> lock(m_storeMutex);
        for (int c = 0; c < kChannelCount; ++c) {
            const DecodedChannel& decoded = block.channels[c];
            ChannelData& shown = m_store.channels[c];
            std::copy_n(decoded.samples, kBlockPairs, shown.samples);
            // Bin 0 is not part of the spectrum; it keeps its zero.
            std::copy(decoded.spectrum + 1, decoded.spectrum + 256, shown.spectrum + 1);
            shown.peak = decoded.peak;
            shown.measurements = decoded.measurements;
            shown.trace = decoded.trace;
        }
        m_store.spectrumWindow = block.spectrumWindow;
        m_store.settings = taken;
        m_store.settingsValid = true;
        AddToStatistics(measured);
        ++m_store.blockSerial;
        failed = TestAgainstMask(taken, published);
    }
    BlockPublished();
    if (failed) m_listener.MaskFailed();
}

void Session::DecodeRollBlock(int length) {
    const SettingsFrameInput taken = CaptureSettings();
    // The roll display always shows corrected values.
    const PanelState published = Panel();
    const DecodeSettings settings = DecodeSettingsOf(published, taken, true);
    const MeasuredSettings measured = MeasuredSettingsOf(published, taken);
    std::array<ChannelConversion, kChannelCount> conversions;
    for (int c = 0; c < kChannelCount; ++c)
        conversions[c] = MakeChannelConversion(settings.channels[c].voltsIndex, settings.firmwareVersion,
                                               settings.channels[c].zeroOffsets.data(), true);
    std::array<int*, kChannelCount> displays{};
    for (int c = 0; c < kChannelCount; ++c) displays[c] = m_store.channels[c].samples;
    // The screen shows a flat channel calmed; the receive buffer keeps the
    // pairs as the instrument sent them, for the log.
    unsigned char shown[sizeof m_rxBuffer];
    const std::size_t used = static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof shown)));
    std::copy_n(m_rxBuffer, sizeof shown, shown);
    std::array<int, kChannelCount> volts{};
    for (int c = 0; c < kChannelCount; ++c) volts[c] = taken.channels[c].voltsIndex;
    qv::SqueezeFlatSignal(shown, used, volts, kRollFirstByte);
    int pairs = 0;
    {
        std::lock_guard<std::mutex> lock(m_storeMutex);
        const int limit = RollLimit(settings.timeBaseIndex);
        m_store.rollPos =
            qv::DecodeRollBlock(shown, sizeof shown, length, conversions, limit, m_store.rollPos, displays, pairs);
        for (int c = 0; c < kChannelCount; ++c)
            m_store.channels[c].measurements = MeasureRoll(m_store.channels[c].samples, limit, m_store.rollPos,
                                                           conversions[c], settings.channels[c].voltsIndex);
        m_store.settings = taken;
        m_store.settingsValid = true;
        AddToStatistics(measured);
        ++m_store.blockSerial;
    }
    BlockPublished();
    // A scan recording logs the block's pairs as the instrument sent them.
    if (pairs > 0 && m_isRecording) {
        WriteLogBytes(m_rxBuffer + 2, 2 * static_cast<std::size_t>(pairs));
        m_recordedTime += pairs * m_recordTimeStep;
    }
}

// Under the store's lock. Zero-level calibration's uncorrected blocks are
// not the user's signal and do not count.
void Session::AddToStatistics(const MeasuredSettings& now) {
    if (m_zeroCalRunning) return;
    if (m_store.statisticsSettings != now) {
        for (ChannelData& c : m_store.channels) c.statistics.Clear();
        m_store.statisticsSettings = now;
    }
    for (ChannelData& c : m_store.channels) c.statistics.Add(c.measurements);
}

static_assert(kMaskMaxSamples == kBlockPairs, "a mask covers at most one block's elements");

bool Session::TestAgainstMask(const SettingsFrameInput& taken, const PanelState& published) {
    if (!m_mask || m_zeroCalRunning) return false;
    MaskBlock b;
    b.timeBase = taken.timeBaseIndex;
    b.sampleCount = kBlockPairs;
    for (int c = 0; c < kChannelCount; ++c) {
        b.samples[c] = m_store.channels[c].samples;
        b.voltsIndex[c] = taken.channels[c].voltsIndex;
        b.on[c] = published.front.channels[c].on;
    }
    const MaskVerdict verdict = TestMask(*m_mask, b);
    if (verdict == MaskVerdict::Untested) return false;
    m_store.lastMaskVerdict = verdict;
    if (verdict == MaskVerdict::Pass) {
        ++m_store.maskCounts.passed;
        return false;
    }
    ++m_store.maskCounts.failed;
    return true;
}

void Session::SetMask(std::optional<Mask> mask) {
    std::lock_guard<std::mutex> lock(m_storeMutex);
    m_mask = std::move(mask);
    m_store.maskCounts = MaskCounts{};
    m_store.lastMaskVerdict = MaskVerdict::Untested;
}

void Session::ClearMaskCounts() {
    std::lock_guard<std::mutex> lock(m_storeMutex);
    m_store.maskCounts = MaskCounts{};
    m_store.lastMaskVerdict = MaskVerdict::Untested;
}

void Session::ClearStatistics() {
    std::lock_guard<std::mutex> lock(m_storeMutex);
    for (ChannelData& c : m_store.channels) c.statistics.Clear();
}

void Session::BlockPublished() {
    m_blocksPublished.fetch_add(1);
    m_linkHealth.NoteBlock();
    m_listener.BlockPublished();
}

}  // namespace qv
