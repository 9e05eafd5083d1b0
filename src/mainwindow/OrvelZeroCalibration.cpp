// Zero-level calibration: with the probes disconnected, one block per real
// V/div range is captured on the GUI thread (acquisition is stopped, so the
// pump stays out of the way), each channel's mean becomes that range's
// offset, and the twelve offsets go to the instrument's calibration file.
// An input that is not flat stops it with the previous calibration kept;
// either way the user's own settings come back afterwards.
#include "mainwindow/OrvelFrame.h"

#include <wx/progdlg.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>

#include "dsp/Decoding.h"
#include "panel/PanelSteps.h"
#include "panel/ZeroCalibration.h"

namespace {

const char* const kCaption = "Quarvix";
constexpr int kLineTriggerSource = 2;
// A cycle the pump was still finishing when acquisition stopped has this
// long to end (its block kept) before the first calibration step.
const qv::PortWait kPortFreeWait{std::chrono::milliseconds(10000), std::nullopt};

// Marks buffer entries the decoder has not written: no decoded sample, a
// signed pixel height, comes anywhere near it.
constexpr int kUnwritten = INT_MIN;

}  // namespace

bool OrvelFrame::RunCalibrationCycle() {
    // The cycle runs on this thread and every render does too, so nothing
    // can draw the marked buffers before they are checked (and restored).
    int keep[qv::kChannelCount][qv::kZeroCalEndSample];
    {
        std::lock_guard<std::mutex> lock(m_session.StoreMutex());
        for (int c = 0; c < qv::kChannelCount; ++c) {
            std::copy_n(m_session.Store().channels[c].samples, qv::kZeroCalEndSample, keep[c]);
            std::fill_n(m_session.Store().channels[c].samples, qv::kZeroCalEndSample, kUnwritten);
        }
    }
    // The cycle takes the port for itself: between two steps the event loop
    // runs, and what it runs (a lost line being closed) may need the port.
    m_session.RunAcquisitionCycle();
    std::lock_guard<std::mutex> lock(m_session.StoreMutex());
    const auto& channels = m_session.Store().channels;
    const bool decoded = std::none_of(channels.begin(), channels.end(), [](const qv::ChannelData& ch) {
        return std::find(ch.samples, ch.samples + qv::kZeroCalEndSample, kUnwritten) !=
               ch.samples + qv::kZeroCalEndSample;
    });
    if (!decoded) {
        // No block came: the screen keeps what it showed before.
        for (int c = 0; c < qv::kChannelCount; ++c)
            std::copy_n(keep[c], qv::kZeroCalEndSample, m_session.Store().channels[c].samples);
    }
    return decoded;
}

int OrvelFrame::ShowCalibrationMessage(const wxString& text, long style) {
    wxMessageDialog box(this, text, kCaption, style);
    return ShowModalDialog(box);
}

void OrvelFrame::OnZeroCalClick(wxCommandEvent&) {
    if (m_session.ZeroCalRunning()) return;
    // The steps yield to the event loop: a close waits until they have
    // stopped, and stops them after the cycle under way.
    NestedLoop loop(*this);
    if (m_session.Running() || m_stopInProgress) {
        ShowCalibrationMessage(_("Stop the device operation."), wxOK);
        return;
    }
    if (RefuseWithoutInstrument()) return;
    if (ShowCalibrationMessage(_("Disconnect all probes\nto start zero level calibration."), wxOK | wxCANCEL) !=
        wxID_OK)
        return;

    // A failed step leaves the earlier calibration in effect.
    std::array<qv::ZeroOffsets, qv::kChannelCount> previous;
    for (int c = 0; c < qv::kChannelCount; ++c) {
        previous[c] = m_session.ZeroOffsetsOf(c);
        m_session.SetZeroOffsets(c, qv::ZeroOffsets{});
    }
    m_session.ZeroCalRunning() = true;

    // The user's settings, back once the measurement is over.
    const auto controls = Channels();
    const int userTimeBase = m_timeBaseChoice->GetSelection();
    int userVoltsIndex[qv::kChannelCount];
    bool userAc[qv::kChannelCount];
    for (int c = 0; c < qv::kChannelCount; ++c) {
        userVoltsIndex[c] = controls[c].voltsChoice->GetSelection();
        userAc[c] = controls[c].coupling->GetValue();
    }
    const int userLevel = m_panel.trigger.level;
    const int userSource = qv::ByteOf(m_panel.trigger.source);
    auto setCoupling = [](wxToggleButton* toggle, bool ac) {
        toggle->SetValue(ac);
        toggle->SetLabel(wxGetTranslation(qv::CouplingLabel(ac)));
    };
    auto restoreUserSettings = [&] {
        m_timeBaseChoice->SetSelection(userTimeBase);
        m_recordToggle->Enable(qv::RecordingAllowed(userTimeBase));
        for (int c = 0; c < qv::kChannelCount; ++c) {
            controls[c].voltsChoice->SetSelection(userVoltsIndex[c]);
            setCoupling(controls[c].coupling, userAc[c]);
        }
        m_panel.trigger.level = userLevel;
        SetTriggerSource(userSource);
        // The instrument gets them with the next cycle.
        MarkSettingsChanged();
    };

    // The instrument settings for the measurement.
    m_timeBaseChoice->SetSelection(qv::kZeroCalibrationTimeBase);
    m_recordToggle->Enable(qv::RecordingAllowed(qv::kZeroCalibrationTimeBase));
    for (const ChannelControls& ch : controls) setCoupling(ch.coupling, false);
    m_panel.trigger.level = 0;
    SetTriggerSource(kLineTriggerSource);
    PublishPanelState();

    bool failed = false;
    wxString liveInput;  // the channel and range found on a signal
    {
        // Keeps the user out of the front panel while the steps run and
        // shows how far they are.
        wxProgressDialog progress(kCaption, _("Zero level calibration"), qv::kZeroCalRanges, this,
                                  wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        // A cycle the pump was still running when acquisition stopped owns
        // the port until it ends.
        failed = !WaitForPort(kPortFreeWait);
        for (int range = 0; range < qv::kZeroCalRanges && !failed; ++range) {
            if (CloseRequested()) {
                failed = true;
                break;
            }
            for (const ChannelControls& ch : controls) ch.voltsChoice->SetSelection(range);
            progress.Update(range, wxString::Format(_("Zero level calibration: %s"),
                                                    controls[0].voltsChoice->GetString(range)));
            MarkSettingsChanged();
            if (!RunCalibrationCycle()) {
                failed = true;
                break;
            }
            {
                std::lock_guard<std::mutex> lock(m_session.StoreMutex());
                const double step = qv::ScaleFactor(range);
                for (int c = 0; c < qv::kChannelCount; ++c) {
                    const int* samples = m_session.Store().channels[c].samples;
                    if (liveInput.empty() && !qv::ZeroCalInputIsFlat(samples, step)) {
                        // TRANSLATORS: a channel and the V/div it was measured at, "CH1 at 2 V/div".
                        liveInput = wxString::Format(_("%s at %s"), controls[c].caption,
                                                     controls[c].voltsChoice->GetString(range));
                        failed = true;
                    }
                    qv::ZeroOffsets offsets = m_session.ZeroOffsetsOf(c);
                    offsets[range] = qv::ZeroOffsetOf(samples);
                    m_session.SetZeroOffsets(c, offsets);
                }
            }
            RenderScreen();
            // The progress dialog lets through only the window system's
            // events; a signal is seen in a full yield, between two cycles.
            wxTheApp->Yield(true);
        }
        if (!failed) progress.Update(qv::kZeroCalRanges);
    }

    // A close during the steps is a failure too: nothing is written, and
    // the closing window says nothing (the seam shows no message then).
    failed = failed || CloseRequested();
    if (failed) {
        for (int c = 0; c < qv::kChannelCount; ++c) m_session.SetZeroOffsets(c, previous[c]);
        m_session.ZeroCalRunning() = false;
        restoreUserSettings();
        RenderScreen();
        if (!liveInput.empty())
            ShowCalibrationMessage(wxString::Format(_("Zero level calibration stopped: %s does not read a flat zero.\n"
                                                      "Disconnect all probes and start again.\n"
                                                      "The previous calibration is kept."),
                                                    liveInput),
                                   wxOK);
        else
            ShowCalibrationMessage(_("Zero level calibration failed: the instrument sent no data.\n"
                                     "The previous calibration is kept."),
                                   wxOK);
        return;
    }

    // A name refused at identification is empty: nothing is written then,
    // and the offsets serve this run only.
    int offsets[qv::kChannelCount][qv::kZeroCalRanges];
    for (int c = 0; c < qv::kChannelCount; ++c) {
        const qv::ZeroOffsets measured = m_session.ZeroOffsetsOf(c);
        std::copy(measured.begin(), measured.end(), offsets[c]);
    }
    qv::WriteCalibrationFile(m_start.folders.data, m_session.Identity().calFileName, offsets[0], offsets[1]);
    m_session.SetZeroCalValid(true);
    m_session.ZeroCalRunning() = false;
    restoreUserSettings();
    RenderScreen();
    ShowCalibrationMessage(_("Zero level calibration ready"), wxOK);
}
