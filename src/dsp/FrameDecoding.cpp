// Block decoding as members of the main window: the front panel comes from
// its published copy, the work is done by dsp/Decoding, and each result is
// published whole under m_dataMutex, so a render never shows parts of two
// blocks. These run on the pump thread (or on the GUI thread inside
// zero-level calibration) while the caller holds the port's lease, which also
// makes it the only user of m_rxBuffer and the work arrays.
#include <algorithm>

#include "dsp/BlockMeasurements.h"
#include "dsp/Decoding.h"
#include "mainwindow/OrvelFrame.h"

void OrvelFrame::SqueezeFlatSignal(unsigned char* buffer, unsigned length) {
    const qv::SettingsFrameInput taken = CaptureSettings();
    std::array<int, qv::kChannelCount> volts{};
    for (int c = 0; c < qv::kChannelCount; ++c) volts[c] = taken.channels[c].voltsIndex;
    qv::SqueezeFlatSignal(buffer, length, volts);
}

void OrvelFrame::DecodeBlock() {
    const qv::SettingsFrameInput taken = CaptureSettings();
    // Zero-level calibration measures the uncorrected values.
    const qv::DecodeSettings settings = qv::DecodeSettingsOf(ReadPanelState(), taken, !m_zeroCalRunning);
    qv::ReconstructionArrays arrays{{}, m_interpScratch};
    for (int c = 0; c < qv::kChannelCount; ++c) arrays.work[c] = m_reconstructionWork[c].data();
    qv::DecodedBlock block;
    qv::DecodeBlock(m_rxBuffer, settings, arrays, block, &m_spectrumAverages);

    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        for (int c = 0; c < qv::kChannelCount; ++c) {
            const qv::DecodedChannel& decoded = block.channels[c];
            ChannelData& shown = m_channelData[c];
            std::copy_n(decoded.samples, qv::kBlockPairs, shown.samples);
            // Bin 0 is not part of the spectrum; it keeps its zero.
            std::copy(decoded.spectrum + 1, decoded.spectrum + 256, shown.spectrum + 1);
            shown.peak = decoded.peak;
            shown.measurements = decoded.measurements;
            shown.trace = decoded.trace;
        }
        m_spectrumWindow = block.spectrumWindow;
        m_blockSettings = taken;
        m_blockSettingsValid = true;
    }
    BlockPublished();
}

void OrvelFrame::DecodeRollBlock(int length) {
    const qv::SettingsFrameInput taken = CaptureSettings();
    // The roll display always shows corrected values.
    const qv::DecodeSettings settings = qv::DecodeSettingsOf(ReadPanelState(), taken, true);
    std::array<qv::ChannelConversion, qv::kChannelCount> conversions;
    for (int c = 0; c < qv::kChannelCount; ++c)
        conversions[c] = qv::MakeChannelConversion(settings.channels[c].voltsIndex, settings.firmwareVersion,
                                                   settings.channels[c].zeroOffsets.data(), true);
    std::array<int*, qv::kChannelCount> displays{};
    for (int c = 0; c < qv::kChannelCount; ++c) displays[c] = m_channelData[c].samples;
    int pairs = 0;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        const int limit = qv::RollLimit(settings.timeBaseIndex);
        m_rollPos =
            qv::DecodeRollBlock(m_rxBuffer, sizeof m_rxBuffer, length, conversions, limit, m_rollPos, displays, pairs);
        for (int c = 0; c < qv::kChannelCount; ++c)
            m_channelData[c].measurements = qv::MeasureRoll(m_channelData[c].samples, limit, m_rollPos, conversions[c],
                                                            settings.channels[c].voltsIndex);
        m_blockSettings = taken;
        m_blockSettingsValid = true;
    }
    BlockPublished();
    // A scan recording logs the block's pairs as they stand after the squeeze.
    if (pairs > 0 && m_isRecording) {
        WriteLogBytes(m_rxBuffer + 2, 2 * static_cast<std::size_t>(pairs));
        m_recordedTime += pairs * m_recordTimeStep;
    }
}
