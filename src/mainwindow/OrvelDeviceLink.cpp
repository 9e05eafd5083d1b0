// The port list of the main window and the opening of the port it names;
// the exchanges on the port are the session's.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"
#include "device/LastPortFile.h"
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

void OrvelFrame::ClosePort() {
    m_session.CloseLine();
}
