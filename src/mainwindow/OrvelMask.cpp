// The mask test from the window: a mask made from the trace shown (a band
// of the chosen width around each shown channel), loaded or saved as a
// file, the test switched on and off, the band and the counts in the
// screen's snapshot, and what a failed block sets off: a beep, Stop, a
// snapshot into the snapshots' folder, the start of a recording.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

#include "mainwindow/OrvelFrame.h"
#include "model/ProbeFactors.h"
#include "settings/MaskFile.h"
#include "settings/SnapshotType.h"

namespace {

// Samples 0 and 1 of a live block are never shown.
constexpr int kMaskFirst = 2;
// The trigger's jitter along time, in samples either side.
constexpr int kMaskJitter = 2;

const char kMaskWildcard[] = wxTRANSLATE("Quarvix masks (*.qvmask)|*.qvmask");

}  // namespace

bool OrvelFrame::MakeMaskFromTrace() {
    if (m_isPlayingBack) return false;
    const qv::MaskBandChoice band = qv::kMaskBands[std::clamp(m_viewOptions.maskBand, 0, qv::kMaskBandCount - 1)];
    const qv::FrontPanel panel = ReadFrontPanel();
    qv::Mask mask;
    {
        std::lock_guard<std::mutex> lock(m_session.StoreMutex());
        const qv::BlockStore& store = m_session.Store();
        if (!store.settingsValid || qv::TimeBaseAt(store.settings.timeBaseIndex).roll) return false;
        mask.timeBase = store.settings.timeBaseIndex;
        mask.first = kMaskFirst;
        for (int c = 0; c < qv::kChannelCount; ++c) {
            if (!panel.channels[c].on) continue;
            const int volts = store.settings.channels[c].voltsIndex;
            // A band in volts is the user's, at the probe's tip like every
            // volt shown; the mask holds the input's.
            const double tolerance = band.volts > 0 ? band.volts / qv::ProbeFactorOrOne(m_viewOptions.probes[c])
                                                    : band.units * qv::MaskVoltsPerUnit(volts);
            mask.channels[c] = qv::MaskAround(store.channels[c].samples, kMaskFirst, qv::kMaskMaxSamples - kMaskFirst,
                                              volts, tolerance, kMaskJitter);
        }
    }
    if (mask.Empty()) return false;
    SetMaskTest(mask);
    return true;
}

void OrvelFrame::SetMaskTest(std::optional<qv::Mask> mask) {
    if (mask) m_mask = std::move(mask);
    m_maskTestOn = m_mask.has_value();
    m_session.SetMask(m_mask);
    RenderScreen();
}

void OrvelFrame::SwitchMaskTest(bool on) {
    m_maskTestOn = on && m_mask.has_value();
    m_session.SetMask(m_maskTestOn ? m_mask : std::nullopt);
    RenderScreen();
}

void OrvelFrame::LoadMask() {
    wxFileDialog dialog(this, _("Load a mask"), m_maskFolder, wxEmptyString, wxGetTranslation(kMaskWildcard),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (ShowModalDialog(dialog) != wxID_OK) return;
    const wxString path = dialog.GetPath();
    m_maskFolder = dialog.GetDirectory();
    std::string why;
    std::optional<qv::Mask> mask = qv::ReadMaskFile(path.utf8_string(), &why);
    if (!mask) {
        wxMessageDialog report(this, wxString::Format(_("The mask \"%s\" could not be read (%s)."), path, why),
                               "Quarvix", wxOK | wxICON_ERROR);
        ShowModalDialog(report);
        return;
    }
    SetMaskTest(std::move(mask));
}

void OrvelFrame::SaveMask() {
    if (!m_mask) return;
    wxFileDialog dialog(this, _("Save the mask"), m_maskFolder,
                        wxString::FromUTF8(qv::FreshFileName(LocalTimeNow())) + qv::kMaskFileExtension, wxGetTranslation(kMaskWildcard),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (ShowModalDialog(dialog) != wxID_OK) return;
    wxString path = dialog.GetPath();
    if (!path.EndsWith(qv::kMaskFileExtension)) path += qv::kMaskFileExtension;
    m_maskFolder = dialog.GetDirectory();
    if (qv::WriteMaskFile(path.utf8_string(), *m_mask)) return;
    wxMessageDialog report(this, wxString::Format(_("The mask could not be saved as \"%s\"."), path), "Quarvix",
                           wxOK | wxICON_ERROR);
    ShowModalDialog(report);
}

void OrvelFrame::AddMaskToSnapshot(qv::ScreenSnapshot& s) {
    if (!m_maskTestOn || !m_mask || s.isPlayingBack) return;
    qv::MaskCounts counts;
    {
        std::lock_guard<std::mutex> lock(m_session.StoreMutex());
        counts = m_session.Store().maskCounts;
        s.maskFailed = m_session.Store().lastMaskVerdict == qv::MaskVerdict::Fail;
    }
    s.maskCountsText = wxString::Format(_("Mask: %llu passed, %llu failed"),
                                        static_cast<unsigned long long>(counts.passed),
                                        static_cast<unsigned long long>(counts.failed))
                           .utf8_string();
    // The band where the block's samples are, at each channel's V/div; a
    // mask of another time base is not drawn over this one.
    if (s.timeBaseSelection != m_mask->timeBase) return;
    const int count = m_mask->Count();
    for (int c = 0; c < qv::kChannelCount; ++c) {
        const qv::ChannelMask& band = m_mask->channels[c];
        const double perUnit = qv::MaskVoltsPerUnit(s.channels[c].voltsIndex);
        if (!band.Holds() || perUnit <= 0) continue;
        const std::size_t n = s.channels[c].data.size();
        s.maskLow[c].assign(n, 0);
        s.maskHigh[c].assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            // Beyond the band's samples its ends stand.
            const int k = std::clamp(static_cast<int>(i) - m_mask->first, 0, count - 1);
            s.maskLow[c][i] = static_cast<int>(std::floor(band.low[static_cast<std::size_t>(k)] / perUnit));
            s.maskHigh[c][i] = static_cast<int>(std::ceil(band.high[static_cast<std::size_t>(k)] / perUnit));
        }
    }
}

void OrvelFrame::OnMaskFailed() {
    if (!m_maskTestOn) return;
    const qv::ViewOptions& o = m_viewOptions;
    if (o.maskBeep) wxBell();
    if (o.maskSnapshot && !m_snapshotPending && m_snapshotFileDialog) {
        // No dialog for each failure: a fresh name in the snapshots' folder.
        wxString folder = m_snapshotFileDialog->GetDirectory();
        if (folder.empty()) folder = wxGetCwd();
        const wxString name = folder + wxFILE_SEP_PATH + wxString::FromUTF8(qv::FreshFileName(LocalTimeNow()));
        const qv::SnapshotTarget target = qv::SnapshotTargetFor(name.utf8_string() + ".png", qv::kSnapshotPng);
        m_snapshotFile = wxString::FromUTF8(target.path);
        m_snapshotType = target.type;
        m_snapshotPending = true;
        RenderScreen();
    }
    if (o.maskRecord && m_session.Running() && !m_session.Recording() && !m_recordToggle->GetValue()) {
        m_recordToggle->SetValue(true);
        wxCommandEvent press(wxEVT_TOGGLEBUTTON, m_recordToggle->GetId());
        OnRecordToggle(press);
    }
    if (o.maskStop && m_session.Running()) {
        wxCommandEvent stop(wxEVT_BUTTON, m_startButton->GetId());
        OnStartClick(stop);
    }
}
