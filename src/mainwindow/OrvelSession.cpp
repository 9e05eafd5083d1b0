// The window as a view of the session: the front panel it publishes, and
// what the session tells it, handed to the GUI thread.
#include "mainwindow/OrvelFrame.h"

#include "mainwindow/ControlVisibility.h"
#include "panel/RunControl.h"

void OrvelFrame::PublishPanelState() {
    PanelState s;
    s.front = ReadFrontPanel();
    s.spectrumWindow = m_viewOptions.spectrumWindow;
    s.spectrumAveraging = m_viewOptions.spectrumAveraging;
    // The session adds the instrument's firmware and zero offsets.
    m_session.Publish(s);
}

PanelState OrvelFrame::ReadPanelState() const {
    return m_session.Panel();
}

void OrvelFrame::SessionEvents::BlockPublished() {
    OrvelFrame& f = m_frame;
    if (f.m_autoSetActive) f.PostToGui([&f] { f.AutoSetBlock(); });
    m_frame.RequestRender();
}

void OrvelFrame::SessionEvents::MaskFailed() {
    OrvelFrame& f = m_frame;
    f.PostToGui([&f] { f.OnMaskFailed(); });
}

void OrvelFrame::SessionEvents::RenderWanted() {
    m_frame.RequestRender();
}

void OrvelFrame::SessionEvents::SettingsSent() {
    // The settings file follows the frame the instrument took.
    m_frame.RefreshSettingsFile();
}

void OrvelFrame::SessionEvents::SingleCaptureEnded(int firmwareVersion) {
    OrvelFrame& f = m_frame;
    f.PostToGui([&f, firmwareVersion] {
        // Start pressed again before this arrived: the new run owns the controls.
        if (f.m_session.Running()) return;
        f.m_startButton->SetLabel(_("Start"));
        f.m_startButton->SetForegroundColour(*wxRED);
        const qv::RunControlView view = qv::ViewOnStop(qv::RunMode::Single, firmwareVersion);
        ApplyVisibility(f.m_singleTimeoutChoice, view.timeoutChoice);
        ApplyVisibility(f.m_countdownButton, view.countdownButton);
        f.PublishPanelState();
    });
}

void OrvelFrame::SessionEvents::LateCaptureEnded() {
    OrvelFrame& f = m_frame;
    f.PostToGui([&f] {
        // Only the late capture's word goes; a loss or a new connection says
        // its own.
        if (f.m_session.Connected() && f.m_deviceStatusText->GetLabel() == _("Waiting for the single capture"))
            f.m_deviceStatusText->SetLabel(_("Device OK"));
    });
}

void OrvelFrame::SessionEvents::LinkLost(bool wasRunning) {
    OrvelFrame& f = m_frame;
    f.PostToGui([&f, wasRunning] { f.OnLinkLost(wasRunning); });
}

void OrvelFrame::SessionEvents::LogWriteFailed(unsigned serial) {
    OrvelFrame& f = m_frame;
    f.PostToGui([&f, serial] { f.OnLogWriteFailed(serial); });
}
