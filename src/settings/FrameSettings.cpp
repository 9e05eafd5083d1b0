// The settings file: loaded once at start-up, saved whole by "Save all
// settings" (and at a first start or recording start), refreshed in part after
// every settings frame sent to the instrument.
#include "mainwindow/OrvelFrame.h"

#include <optional>

#include "panel/PanelSteps.h"
#include "settings/ColourConversion.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsRefresh.h"

namespace {

void SetToggle(wxToggleButton* toggle, bool pressed, const wxString& onLabel, const wxString& offLabel) {
    toggle->SetValue(pressed);
    toggle->SetLabel(pressed ? onLabel : offLabel);
}

// The byte-sized members are stored as 32-bit numbers, sign-extended.
std::int32_t Widened(unsigned char member) { return static_cast<signed char>(member); }

}  // namespace

qv::SettingsRecord OrvelFrame::SavedSettings() {
    std::lock_guard<std::mutex> lock(m_settingsFileMutex);
    return m_savedSettings;
}

void OrvelFrame::ReplaceSavedSettings(const qv::SettingsRecord& record) {
    std::lock_guard<std::mutex> lock(m_settingsFileMutex);
    m_savedSettings = record;
}

bool OrvelFrame::LoadSettings() {
    // A file that cannot be read whole counts as missing: nothing is applied
    // and the caller writes a fresh one.
    const std::optional<qv::SettingsRecord> loaded = qv::ReadSettingsFile(SettingsFilePath());
    if (!loaded) return false;
    const qv::SettingsRecord& r = *loaded;
    ReplaceSavedSettings(r);

    PaintTabCaption(m_ch1Tab, qv::ToWxColour(r.ch1Colour), wxT("CH1"));
    PaintTabCaption(m_ch1FftStrip, qv::ToWxColour(r.ch1SpectrumColour), wxEmptyString);
    SetToggle(m_ch1OnToggle, r.ch1On, wxT("ON"), wxT("OFF"));
    SetToggle(m_ch1CouplingToggle, r.ch1Ac, wxT("AC"), wxT("DC"));
    m_ch1InvertToggle->SetValue(r.ch1Invert);
    m_ch1FftToggle->SetValue(r.ch1Fft);
    m_ch1VoltsChoice->SetSelection(r.ch1Volts);

    PaintTabCaption(m_ch2Tab, qv::ToWxColour(r.ch2Colour), wxT("CH2"));
    PaintTabCaption(m_ch2FftStrip, qv::ToWxColour(r.ch2SpectrumColour), wxEmptyString);
    SetToggle(m_ch2OnToggle, r.ch2On, wxT("ON"), wxT("OFF"));
    SetToggle(m_ch2CouplingToggle, r.ch2Ac, wxT("AC"), wxT("DC"));
    m_ch2InvertToggle->SetValue(r.ch2Invert);
    m_ch2FftToggle->SetValue(r.ch2Fft);
    m_ch2VoltsChoice->SetSelection(r.ch2Volts);
    m_timeBaseChoice->SetSelection(r.timeBase);

    // Only the slow time bases can be recorded.
    m_recordToggle->Enable(qv::RecordingAllowed(m_timeBaseChoice->GetSelection()));

    PaintTabCaption(m_triggerTab, qv::ToWxColour(r.triggerColour), wxT("Trig"));
    SetToggle(m_triggerEdgeToggle, r.triggerRising, wxT("Rising"), wxT("Falling"));
    m_triggerSource = static_cast<unsigned char>(r.triggerSource);
    m_triggerSourceButton->SetLabel(m_triggerSource == 0   ? wxT("CH1")
                                    : m_triggerSource == 1 ? wxT("CH2")
                                                           : wxT("Line"));
    // The line trigger has no single-shot mode.
    m_triggerModeButton->Enable(m_triggerSource < 2);
    m_triggerModeButton->SetLabel(wxT("Normal"));
    m_runMode = 1;
    m_singleTimeoutChoice->Hide();
    m_countdownButton->Hide();

    PaintTabCaption(m_mathTab, qv::ToWxColour(r.mathColour), wxT("Math"));
    SetToggle(m_mathOnToggle, r.mathOn, wxT("ON"), wxT("OFF"));
    m_mathMode = static_cast<unsigned char>(r.mathMode);
    m_mathFunctionButton->SetLabel(m_mathMode == 0   ? wxT("CH1+CH2")
                                   : m_mathMode == 1 ? wxT("CH1-CH2")
                                                     : wxT("CH2-CH1"));

    PaintTabCaption(m_cursorTab, qv::ToWxColour(r.cursorColour), wxT("Cursor"));
    PaintTabCaption(m_cursorXStrip, qv::ToWxColour(r.cursorXColour), wxEmptyString);
    PaintTabCaption(m_cursorX2Strip, qv::ToWxColour(r.cursorXColour), wxEmptyString);
    PaintTabCaption(m_cursorYStrip, qv::ToWxColour(r.cursorYColour), wxEmptyString);
    PaintTabCaption(m_cursorY2Strip, qv::ToWxColour(r.cursorYColour), wxEmptyString);
    m_cursorXToggle->SetValue(r.cursorXOn);
    m_cursorX2Toggle->SetValue(r.cursorXOn);
    m_cursorYToggle->SetValue(r.cursorYOn);
    m_cursorY2Toggle->SetValue(r.cursorYOn);
    m_cursorChannel = static_cast<unsigned char>(r.cursorChannel);
    m_cursorChannelButton->SetLabel(m_cursorChannel != 0 ? wxT("CH2") : wxT("CH1"));

    m_settingsChanged = true;
    PublishPanelState();
    return true;
}

bool OrvelFrame::SaveSettings() {
    qv::SettingsRecord r;
    r.ch1Colour = qv::ToRgb(m_ch1Tab->GetBackgroundColour());
    r.ch1SpectrumColour = qv::ToRgb(m_ch1FftStrip->GetBackgroundColour());
    r.ch1On = m_ch1OnToggle->GetValue();
    r.ch1Ac = m_ch1CouplingToggle->GetValue();
    r.ch1Invert = m_ch1InvertToggle->GetValue();
    r.ch1Fft = m_ch1FftToggle->GetValue();
    r.ch1Volts = m_ch1VoltsChoice->GetSelection();

    r.ch2Colour = qv::ToRgb(m_ch2Tab->GetBackgroundColour());
    r.ch2SpectrumColour = qv::ToRgb(m_ch2FftStrip->GetBackgroundColour());
    r.ch2On = m_ch2OnToggle->GetValue();
    r.ch2Ac = m_ch2CouplingToggle->GetValue();
    r.ch2Invert = m_ch2InvertToggle->GetValue();
    r.ch2Fft = m_ch2FftToggle->GetValue();
    r.ch2Volts = m_ch2VoltsChoice->GetSelection();

    r.timeBase = m_timeBaseChoice->GetSelection();

    r.triggerColour = qv::ToRgb(m_triggerTab->GetBackgroundColour());
    r.triggerRising = m_triggerEdgeToggle->GetValue();
    r.triggerSource = Widened(m_triggerSource);

    r.mathColour = qv::ToRgb(m_mathTab->GetBackgroundColour());
    r.mathOn = m_mathOnToggle->GetValue();
    r.mathMode = Widened(m_mathMode);

    // The X2 and Y2 strips always match X and Y, so one colour each is kept.
    r.cursorColour = qv::ToRgb(m_cursorTab->GetBackgroundColour());
    r.cursorXColour = qv::ToRgb(m_cursorXStrip->GetBackgroundColour());
    r.cursorYColour = qv::ToRgb(m_cursorYStrip->GetBackgroundColour());
    r.cursorXOn = m_cursorXToggle->GetValue();
    r.cursorYOn = m_cursorYToggle->GetValue();
    r.cursorChannel = Widened(m_cursorChannel);

    // The pump thread may be refreshing the file right now: one writer at a
    // time, and the record changes only under the same lock.
    std::lock_guard<std::mutex> lock(m_settingsFileMutex);
    m_savedSettings = r;
    if (!qv::WriteSettingsFile(SettingsFilePath(), m_savedSettings)) return false;
    m_settingsStored = true;
    return true;
}

void OrvelFrame::RefreshSettingsFile() {
    // Runs on the pump thread inside the acquisition cycle (and on the GUI
    // thread at recording start): the front panel comes from the published
    // copy, never from the controls.
    const PanelState panel = ReadPanelState();
    // The time step follows the time base even while no file could be
    // written yet, so a recording's clock never runs at zero.
    m_recordTimeStep = qv::RecordTimeStep(panel.timeBaseIndex);

    std::unique_lock<std::mutex> lock(m_settingsFileMutex);
    if (!m_settingsStored) {
        // The record is not backed by a file yet: only a full save may write
        // it, and a full save reads the colours from the controls.
        lock.unlock();
        if (wxThread::IsMain())
            SaveSettings();
        else
            PostToGui([this] { SaveSettings(); });
        return;
    }
    qv::RefreshFrameFields(m_savedSettings, panel);
    qv::WriteSettingsFile(SettingsFilePath(), m_savedSettings);
}

void OrvelFrame::OnSaveSettingsClick(wxCommandEvent&) {
    // The button says what it did: there is nothing else to see.
    const bool saved = SaveSettings();
    const wxString text =
        saved ? wxString(_("All settings saved."))
              : wxString::Format(_("The settings could not be saved as \"%s\"."),
                                 wxString::FromUTF8(SettingsFilePath()));
    wxMessageDialog box(this, text, _("Quarvix"), wxOK | (saved ? wxICON_INFORMATION : wxICON_WARNING));
    ShowModalDialog(box);
}
