// The serial byte primitives, the port list and the commands of the
// instrument, as members of the main window. The work is done by the
// toolkit-free units of this folder; these members gather the port, the
// front panel and the combo box for them.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"
#include "device/LastPortFile.h"
#include "device/LateCapture.h"
#include "device/PortNames.h"
#include "device/Protocol.h"

namespace {

int PortNumberOf(const qv::SerialPorts& ports, const wxString& text) {
    return ports.PortNumberFromText(std::string(text.utf8_str()));
}

}  // namespace

void OrvelFrame::RefreshPortList() {
    int remembered = qv::kInvalidPort;
    const bool haveFile = qv::ReadLastPortFile(LastPortFilePath(), remembered);
    const qv::PortChoice choice =
        qv::ChoosePorts(*m_serialPorts, haveFile ? std::optional<int>(remembered) : std::nullopt);
    for (int number : choice.numbers) m_portCombo->Append(wxString::FromUTF8(m_serialPorts->PortText(number)));
    if (choice.selected >= 0) m_portCombo->SetSelection(choice.selected);
    UpdatePortToolTip();
}

void OrvelFrame::ConnectPortList() {
    m_portCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        UpdatePortToolTip();
        event.Skip();
    });
    m_portCombo->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        UpdatePortToolTip();
        event.Skip();
    });
    StartPortWatch();
}

void OrvelFrame::StartPortWatch() {
    m_portWatch.reset();
    m_portWatch = m_serialPorts->WatchPorts([this] {
        // The watch's thread: no control is touched here.
        PostToGui([this] { OnPortsChanged(); });
    });
}

void OrvelFrame::UpdatePortToolTip() {
    const int number = PortNumberOf(*m_serialPorts, m_portCombo->GetValue());
    const std::string location = number == qv::kInvalidPort ? std::string() : m_serialPorts->PortLocation(number);
    const wxString tip = location.empty() ? _("The serial port of the instrument")
                                          : wxString::FromUTF8(location);
    if (!m_portCombo->GetToolTip() || m_portCombo->GetToolTipText() != tip) m_portCombo->SetToolTip(tip);
}

void OrvelFrame::OnPortsChanged() {
    if (m_stopThreads || CloseRequested() || !m_portCombo) return;
    if (m_linkBusy) {
        m_portsChangedPending = true;
        return;
    }
    m_portsChangedPending = false;
    // The port in use, or the one the user named, stays the current value
    // even when its device has gone: a lost link is taken up again on it.
    const wxString current = m_portCombo->GetValue();
    const int currentNumber = PortNumberOf(*m_serialPorts, current);
    m_portCombo->Clear();
    RefreshPortList();
    if (currentNumber != qv::kInvalidPort) {
        int index = wxNOT_FOUND;
        for (unsigned i = 0; i < m_portCombo->GetCount() && index == wxNOT_FOUND; ++i)
            if (PortNumberOf(*m_serialPorts, m_portCombo->GetString(i)) == currentNumber) index = static_cast<int>(i);
        if (index != wxNOT_FOUND) m_portCombo->SetSelection(index);
        else m_portCombo->SetValue(current);
    }
    UpdatePortToolTip();
}

void OrvelFrame::SelectStartPort() {
    if (m_start.port.empty()) return;
    const int number = m_serialPorts->PortNumberFromText(m_start.port);
    if (number == qv::kInvalidPort) return;
    const wxString text = wxString::FromUTF8(m_serialPorts->PortText(number));
    const int index = m_portCombo->FindString(text, true);
    // A port that is not plugged in yet, or a pseudo-terminal, is offered all
    // the same: it is the one the user asked for.
    if (index == wxNOT_FOUND)
        m_portCombo->SetSelection(static_cast<int>(m_portCombo->Append(text)));
    else
        m_portCombo->SetSelection(index);
}

std::unique_ptr<qv::ByteLine> OrvelFrame::OpenSerialPort(int portNumber) {
    qv::OpenError error;
    std::unique_ptr<qv::ByteLine> port = m_serialPorts->OpenPort(portNumber, error);
    if (port) m_portProblem.clear();
    else m_portProblem = m_serialPorts->ExplainOpenFailure(std::string(m_portCombo->GetValue().utf8_str()), portNumber, error);
    return port;
}

void OrvelFrame::SendText(const char* text) {
    if (m_portHandle) qv::SendText(*m_portHandle, text);
}

void OrvelFrame::SendCommand(const char* text) {
    if (!m_portHandle) return;
    // A late single capture may be on its way in: it is read to its end,
    // however it is paced, so no tail of it greets this command.
    if (LateCaptureAwaited()) {
        if (qv::DropLateInput(*m_portHandle).blockDropped) EndLateCapture();
    } else {
        qv::DiscardStaleInput(*m_portHandle);
    }
    qv::SendText(*m_portHandle, text);
}

void OrvelFrame::ReadReply(char* buffer64) {
    char (&reply)[qv::kReplyBufferSize] = *reinterpret_cast<char (*)[qv::kReplyBufferSize]>(buffer64);
    if (!m_portHandle) {
        reply[0] = '\0';
        return;
    }
    qv::ReadReply(*m_portHandle, reply);
}

void OrvelFrame::DrainInput() {
    if (m_portHandle) qv::DrainInput(*m_portHandle);
}

void OrvelFrame::ClosePort() {
    m_portHandle.reset();
    // Nothing the closed line still carried can come on the next one.
    m_lateCaptureUntil = 0;
}

void OrvelFrame::BuildSettingsFrame() {
    // May run on the pump thread: the panel comes from its published copy.
    m_frameInput = qv::SettingsFrameInputOf(ReadPanelState().front);
    const qv::SettingsFrame frame = qv::ComputeSettingsFrame(m_frameInput);
    std::copy(frame.begin(), frame.end(), m_settingsFrame);
}

void OrvelFrame::ComputeSettingsFrame() {
    if (m_settingsChanged) BuildSettingsFrame();
}

qv::SettingsFrameInput OrvelFrame::CaptureSettings() const {
    return m_settingsSent ? m_sentInput : qv::SettingsFrameInputOf(ReadPanelState().front);
}

int OrvelFrame::SendSettings() {
    if (!m_portHandle) return 1;
    ComputeSettingsFrame();
    qv::SettingsFrame frame;
    std::copy(std::begin(m_settingsFrame), std::end(m_settingsFrame), frame.begin());
    SendCommand(qv::SettingsCommandText(frame).c_str());
    // Blocks from here on are taken at these settings.
    m_sentInput = m_frameInput;
    m_settingsSent = true;
    char reply[qv::kReplyBufferSize];
    if (LateCaptureAwaited()) {
        // The capture Stop cut short comes ahead of this answer, if at all;
        // an answer means the instrument has left that capture behind.
        const qv::LateReply late = qv::ReadReplyPastLateBlock(*m_portHandle, reply);
        if (late.blockDropped || late.answered) EndLateCapture();
    } else {
        ReadReply(reply);
    }
    return qv::ReplySaysOk(reply) ? 0 : 1;
}

int OrvelFrame::ReadBlock(int& length, int* received) {
    if (!m_portHandle) {
        length = 0;
        return 1;
    }
    const qv::FrontPanel panel = ReadPanelState().front;
    const int ticks = qv::BlockTimeoutTicks(panel.runMode, panel.singleTimeout);
    return qv::ReadBlock(*m_portHandle, m_rxBuffer, m_timeoutTicks, ticks, length, qv::BlockBackstop(ticks),
                         received);
}

void OrvelFrame::SendAbort() {
    SendText(qv::kAbortCommand);
}

void OrvelFrame::SendStreamStop() {
    SendText(qv::kStreamStopCommand);
}

void OrvelFrame::SendStreamStart() {
    SendText(qv::kStreamStartCommand);
    m_recordedTime = 0;
}
