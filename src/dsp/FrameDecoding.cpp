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
    qv::SqueezeFlatSignal(buffer, length, taken.channels[0].voltsIndex, taken.channels[1].voltsIndex);
}

void OrvelFrame::DecodeBlock() {
    const qv::SettingsFrameInput taken = CaptureSettings();
    // Zero-level calibration measures the uncorrected values.
    const qv::DecodeSettings settings = qv::DecodeSettingsOf(ReadPanelState(), taken, !m_zeroCalRunning);
    qv::DecodedBlock block;
    qv::DecodeBlock(m_rxBuffer, settings, {m_ch1Work, m_ch2Work, m_interpScratch}, block, &m_spectrumAverages);

    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        std::copy_n(block.ch1, qv::kBlockPairs, m_ch1Data);
        std::copy_n(block.ch2, qv::kBlockPairs, m_ch2Data);
        // Bin 0 is not part of the spectrum; it keeps its zero.
        std::copy(block.ch1Spectrum + 1, block.ch1Spectrum + 256, m_ch1Spectrum + 1);
        std::copy(block.ch2Spectrum + 1, block.ch2Spectrum + 256, m_ch2Spectrum + 1);
        m_ch1FftPeak = block.ch1Peak;
        m_ch2FftPeak = block.ch2Peak;
        m_spectrumWindow = block.spectrumWindow;
        m_ch1Measurements = block.ch1Measurements;
        m_ch2Measurements = block.ch2Measurements;
        m_ch1Trace = block.ch1Trace;
        m_ch2Trace = block.ch2Trace;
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
    const qv::ChannelConversion& ch1 = conversions[0];
    const qv::ChannelConversion& ch2 = conversions[1];
    int pairs = 0;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        const int limit = qv::RollLimit(settings.timeBaseIndex);
        m_rollPos = qv::DecodeRollBlock(m_rxBuffer, sizeof m_rxBuffer, length, ch1, ch2, limit, m_rollPos, m_ch1Data,
                                        m_ch2Data, pairs);
        for (int c = 0; c < qv::kChannelCount; ++c) {
            const ChannelMembers& m = kChannelMembers[c];
            this->*m.measurements =
                qv::MeasureRoll(this->*m.data, limit, m_rollPos, conversions[c], settings.channels[c].voltsIndex);
        }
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
