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

namespace {

qv::DecodeSettings DecodeSettingsFrom(const PanelState& panel, bool applyZeroOffsets) {
    qv::DecodeSettings s;
    s.ch1VoltsIndex = panel.ch1VoltsIndex;
    s.ch2VoltsIndex = panel.ch2VoltsIndex;
    s.firmwareVersion = panel.firmwareVersion;
    std::copy(std::begin(panel.ch1ZeroOffsets), std::end(panel.ch1ZeroOffsets), s.ch1ZeroOffsets);
    std::copy(std::begin(panel.ch2ZeroOffsets), std::end(panel.ch2ZeroOffsets), s.ch2ZeroOffsets);
    s.applyZeroOffsets = applyZeroOffsets;
    // The selected time base decides the stretch. The renderer's own copy of
    // the index (m_timeBaseIndex) belongs to the GUI thread and is not read
    // here.
    s.timeBaseIndex = panel.timeBaseIndex;
    s.spectrumWindow = panel.spectrumWindow;
    s.spectrumAveraging = panel.spectrumAveraging;
    return s;
}

// The published panel with the settings the block was taken at: a control
// changed after the frame went out does not apply to this block.
PanelState PanelOfBlock(const PanelState& published, const qv::SettingsFrameInput& taken) {
    PanelState panel = published;
    panel.ch1VoltsIndex = taken.ch1VoltsIndex;
    panel.ch2VoltsIndex = taken.ch2VoltsIndex;
    panel.timeBaseIndex = taken.timeBaseIndex;
    return panel;
}

}  // namespace

void OrvelFrame::SqueezeFlatSignal(unsigned char* buffer, unsigned length) {
    const qv::SettingsFrameInput taken = CaptureSettings();
    qv::SqueezeFlatSignal(buffer, length, taken.ch1VoltsIndex, taken.ch2VoltsIndex);
}

void OrvelFrame::DecodeBlock() {
    const qv::SettingsFrameInput taken = CaptureSettings();
    const PanelState panel = PanelOfBlock(ReadPanelState(), taken);
    // Zero-level calibration measures the uncorrected values.
    qv::DecodeSettings settings = DecodeSettingsFrom(panel, !m_zeroCalRunning);
    settings.ch1DcCoupling = taken.ch1DcCoupling;
    settings.ch2DcCoupling = taken.ch2DcCoupling;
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
    const PanelState panel = PanelOfBlock(ReadPanelState(), taken);
    // The roll display always shows corrected values.
    const qv::ChannelConversion ch1 =
        qv::MakeChannelConversion(panel.ch1VoltsIndex, panel.firmwareVersion, panel.ch1ZeroOffsets, true);
    const qv::ChannelConversion ch2 =
        qv::MakeChannelConversion(panel.ch2VoltsIndex, panel.firmwareVersion, panel.ch2ZeroOffsets, true);
    int pairs = 0;
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        const int limit = qv::RollLimit(panel.timeBaseIndex);
        m_rollPos = qv::DecodeRollBlock(m_rxBuffer, sizeof m_rxBuffer, length, ch1, ch2, limit, m_rollPos, m_ch1Data,
                                        m_ch2Data, pairs);
        m_ch1Measurements = qv::MeasureRoll(m_ch1Data, limit, m_rollPos, ch1, panel.ch1VoltsIndex);
        m_ch2Measurements = qv::MeasureRoll(m_ch2Data, limit, m_rollPos, ch2, panel.ch2VoltsIndex);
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
