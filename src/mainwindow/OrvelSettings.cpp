// The settings file: loaded once at start-up, saved whole by "Save all
// settings" (and at a first start or recording start), refreshed in part after
// every settings frame sent to the instrument.
#include "mainwindow/OrvelFrame.h"

#include <optional>

#include "panel/PanelSteps.h"
#include "mainwindow/ColourConversion.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsRefresh.h"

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

    ApplyRecordToPanel(r);
    // Only the slow time bases can be recorded.
    m_recordToggle->Enable(qv::RecordingAllowed(m_timeBaseChoice->GetSelection()));
    // A start is always in Normal mode.
    m_triggerModeButton->SetLabel(_("Normal"));
    m_panel.runMode = qv::RunMode::Normal;
    m_singleTimeoutChoice->Hide();
    m_countdownButton->Hide();

    // The colours: the record keeps one for each cursor pair.
    for (int i = 0; i < qv::kChannelCount; ++i) {
        const ChannelControls c = Channels()[i];
        const qv::ChannelRecord fields = qv::RecordChannel(r, i);
        PaintTabCaption(c.tab, qv::ToWxColour(fields.colour), TabCaption(c.tab));
        PaintTabCaption(c.fftStrip, qv::ToWxColour(fields.spectrumColour), wxEmptyString);
    }
    PaintTabCaption(m_triggerTab, qv::ToWxColour(r.triggerColour), TabCaption(m_triggerTab));
    PaintTabCaption(m_mathTab, qv::ToWxColour(r.mathColour), TabCaption(m_mathTab));
    PaintTabCaption(m_cursorTab, qv::ToWxColour(r.cursorColour), TabCaption(m_cursorTab));
    PaintTabCaption(m_cursorXStrip, qv::ToWxColour(r.cursorXColour), wxEmptyString);
    PaintTabCaption(m_cursorX2Strip, qv::ToWxColour(r.cursorXColour), wxEmptyString);
    PaintTabCaption(m_cursorYStrip, qv::ToWxColour(r.cursorYColour), wxEmptyString);
    PaintTabCaption(m_cursorY2Strip, qv::ToWxColour(r.cursorYColour), wxEmptyString);

    m_session.SettingsChanged() = true;
    PublishPanelState();
    return true;
}

void OrvelFrame::ApplyRecordToPanel(const qv::SettingsRecord& r) {
    ShowFrontPanel(qv::FrontPanelFromRecord(r, ReadFrontPanel()));
}

bool OrvelFrame::SaveSettings() {
    qv::SettingsRecord r;
    qv::StoreFrontPanel(r, ReadFrontPanel());
    for (int i = 0; i < qv::kChannelCount; ++i) {
        const ChannelControls c = Channels()[i];
        qv::ChannelRecord fields = qv::RecordChannel(r, i);
        fields.colour = qv::ToRgb(c.tab->GetBackgroundColour());
        fields.spectrumColour = qv::ToRgb(c.fftStrip->GetBackgroundColour());
        qv::SetRecordChannel(r, i, fields);
    }
    r.triggerColour = qv::ToRgb(m_triggerTab->GetBackgroundColour());
    r.mathColour = qv::ToRgb(m_mathTab->GetBackgroundColour());
    // The X2 and Y2 strips always match X and Y, so one colour each is kept.
    r.cursorColour = qv::ToRgb(m_cursorTab->GetBackgroundColour());
    r.cursorXColour = qv::ToRgb(m_cursorXStrip->GetBackgroundColour());
    r.cursorYColour = qv::ToRgb(m_cursorYStrip->GetBackgroundColour());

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
    const qv::FrontPanel panel = ReadPanelState().front;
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
