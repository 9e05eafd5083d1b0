// Discovery and connection state: a connection attempt on the port the
// combo box names, the identification of the instrument behind it, the
// connection indicator, and the port search.
#include "mainwindow/OrvelFrame.h"

#include <wx/weakref.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "device/ByteLine.h"
#include "device/Identification.h"
#include "device/LastPortFile.h"
#include "device/PortNames.h"
#include "mainwindow/OrvelResources.h"

namespace {

std::string ComboText(const wxString& text) {
    return std::string(text.utf8_str());
}

// The instrument's answers are bytes, not UTF-8: show each byte as itself.
wxString FromInstrumentText(const std::string& text) {
    return wxString(text.c_str(), wxConvISO8859_1);
}

// What the indicator's tool tip says in each state; a port that could not be
// opened says why instead.
struct IndicatorHint {
    const char* picture;
    const char* hint;
};
constexpr IndicatorHint kIndicatorHints[] = {
    {"conn_green", wxTRANSLATE("Connected: the instrument answered")},
    {"conn_yellow", wxTRANSLATE("No Quarvix answered on this port")},
    {"conn_gray", wxTRANSLATE("Not connected")},
    {"conn_red", wxTRANSLATE("The port could not be opened")},
};

// Sets the current value without raising the choice's event.
void SelectPortEntry(wxComboBox* combo, int index) {
    if (index >= 0 && index < static_cast<int>(combo->GetCount())) combo->SetSelection(index);
}

}  // namespace

void OrvelFrame::SetConnectionPicture(const char* resourceName) {
    m_connectionPicture = resourceName;
    m_connectionBitmap->SetBitmap(LoadResourceBundle(resourceName));
    wxString hint;
    for (const IndicatorHint& row : kIndicatorHints)
        if (std::strcmp(row.picture, resourceName) == 0) hint = wxGetTranslation(row.hint);
    if (std::strcmp(resourceName, "conn_red") == 0 && !m_portProblem.empty()) hint = wxString::FromUTF8(m_portProblem);
    m_connectionHint = hint;
    m_connectionBitmap->Refresh();
    ShowLinkHealth();
}

void OrvelFrame::ShowLinkHealth() {
    // The picture's own word, under way or as it stands, and while connected
    // the link's figures below it.
    wxString text = m_startupIdentification && !m_session.Connected() ? _("Identifying the instrument...") : m_connectionHint;
    if (m_session.Connected()) text += "\n" + wxString::FromUTF8(qv::LinkHealthToolTip(m_session.Health().Figures()));
    if (m_connectionBitmap->GetToolTip() && m_connectionBitmap->GetToolTipText() == text) return;
    m_connectionBitmap->SetToolTip(text);
}

bool OrvelFrame::ConnectSelectedPort() {
    const std::string typed = ComboText(m_portCombo->GetValue());
    const int number = m_serialPorts->PortNumberFromText(typed);
    // The exchange runs on a helper thread while the window keeps painting
    // and answering; the helper touches only the line.
    wxWeakRef<wxWindow> self(this);
    std::function<void()> pump;
    if (m_keepGuiAlive) pump = [this] { KeepGuiAlive(); };
    qv::Session::ConnectOutcome outcome;
    {
        NestedLoop loop(*this);
        outcome = m_session.Connect(*m_serialPorts, number, typed, m_start.folders.data, pump);
    }
    if (!self) return false;
    m_portProblem = outcome.problem;
    if (!outcome.opened) {
        SetConnectionPicture("conn_red");
        return false;
    }
    ShowIdentification(outcome.id);
    return m_session.HasLine();
}

void OrvelFrame::ShowIdentification(const qv::Identification& id) {
    // A line that went away in the middle of the exchange has no instrument
    // behind it, whatever it said first.
    if (!id.Identified()) {
        SetConnectionPicture("conn_yellow");
        m_deviceStatusText->SetLabel(_("Device missing"));
        PublishPanelState();
        return;
    }

    SetConnectionPicture("conn_green");
    m_deviceStatusText->SetLabel(_("Device OK"));
    ShowLinkHealth();

    // Remember the port; the list's numbers follow it.
    const int portNumber = m_serialPorts->PortNumberFromText(ComboText(m_portCombo->GetValue()));
    std::vector<int> listNumbers;
    for (unsigned i = 0; i < m_portCombo->GetCount(); ++i)
        listNumbers.push_back(m_serialPorts->PortNumberFromText(ComboText(m_portCombo->GetString(i))));
    // A port named for one run (the demo's terminal) is not remembered.
    if (m_start.rememberPort && qv::WriteLastPortFile(LastPortFilePath(), portNumber, listNumbers)) {
        const wxString text = wxString::FromUTF8(m_serialPorts->PortText(portNumber));
        m_portCombo->SetValue(text);
        SelectPortEntry(m_portCombo, m_portCombo->FindString(text, true));
    }

    m_connectButton->Disable();
    // The list shows the port in use; it cannot be changed under it.
    m_portCombo->Disable();
    // The product's name in the user's language, the instrument's own
    // texts after it as it sends them.
    const std::string title = qv::WindowTitle(id.serialText, id.btAddressText);
    SetTitle(wxGetTranslation(qv::kProductTitle) + FromInstrumentText(title.substr(std::strlen(qv::kProductTitle))));
    PublishPanelState();

    // Started to capture at once (the demo): Start is pressed once the port
    // is in place, after the connection attempt has returned.
    if (m_startCapturePending) {
        m_startCapturePending = false;
        CallAfter([this] {
            if (m_session.Running() || !m_session.HasLine()) return;
            wxCommandEvent click(wxEVT_BUTTON, m_startButton->GetId());
            OnStartClick(click);
        });
    }
}

void OrvelFrame::ConnectAtStart() {
    // The window is on screen by now; a click that asked meanwhile was told
    // the instrument was being identified.
    if (m_linkBusy || m_session.HasLine() || m_stopThreads) {
        m_startupIdentification = false;
        return;
    }
    NestedLoop loop(*this);
    const qv::PortLease lease = WaitForPort(kLinkPortWait);
    if (lease) {
        m_linkBusy = true;
        m_keepGuiAlive = true;
        ConnectSelectedPort();
        m_keepGuiAlive = false;
        m_linkBusy = false;
    }
    m_startupIdentification = false;
    if (!m_session.Connected() && m_deviceStatusText->GetLabel() == _("Identifying...")) m_deviceStatusText->SetLabel(_("_____"));
    ShowLinkHealth();
    PublishPanelState();
    RequestRender();
    if (m_portsChangedPending) OnPortsChanged();
}

bool OrvelFrame::RefuseWithoutInstrument() {
    if (m_session.Connected()) return false;
    const wxString text = m_startupIdentification || m_linkBusy
                              ? _("The instrument is being identified; try again in a moment.")
                              : _("No Quarvix device connected.");
    wxMessageDialog box(this, text, wxT("Quarvix"), wxOK | wxCENTRE);
    ShowModalDialog(box);
    return true;
}

void OrvelFrame::OnConnectClick(wxCommandEvent&) {
    if (m_linkBusy) return;
    // The window stays while this handler runs, whatever closes it meanwhile.
    NestedLoop loop(*this);
    {
        const qv::PortLease lease = WaitForPort(kLinkPortWait);
        if (!lease) return;
        m_linkBusy = true;
        m_keepGuiAlive = true;
        ConnectSelectedPort();
        m_keepGuiAlive = false;
        m_linkBusy = false;
    }
    // Asked for by the user: a port that would not open says why.
    if (!m_session.HasLine() && m_connectionPicture == "conn_red" && !m_portProblem.empty()) TellWhyPortFailed(m_portProblem);
    if (m_portsChangedPending) OnPortsChanged();
}

void OrvelFrame::TellWhyPortFailed(const std::string& text) {
    wxMessageDialog box(this, wxString::FromUTF8(text), _("Port not opened"), wxOK | wxICON_WARNING | wxCENTRE);
    ShowModalDialog(box);
}

void OrvelFrame::OnSearchClick(wxCommandEvent&) {
    if (m_linkBusy) return;
    // The window stays while this handler runs, whatever closes it meanwhile.
    NestedLoop loop(*this);
    {
        wxMessageDialog question(nullptr, _("Mapping all communication port and check for Quarvix"),
                                 _("Port mapping"), wxYES_NO | wxCANCEL);
        if (ShowModalDialog(question) != wxID_YES) return;
    }
    // Acquisition stops before the recording ends: once the recording has
    // given the port back, no cycle nor settings exchange may come between
    // the stream's tail and the search's first question.
    if (m_session.Running()) {
        m_session.Running() = false;
        m_startButton->SetLabel(_("Start"));
        m_startButton->SetForegroundColour(*wxRED);
    }
    // A recording needs its port: it ends, with every byte it received,
    // before the port goes.
    if (m_session.Recording()) StopRecording();
    m_linkBusy = true;
    m_resumeAfterReconnect = false;

    // The search owns the port until it ends, so that no cycle starts on a
    // port that is being replaced.
    qv::PortLease lease = WaitForPort(kLinkPortWait);
    if (!lease) {
        m_linkBusy = false;
        return;
    }
    if (m_session.HasLine()) {
        ClosePort();
        SetConnectionPicture("conn_gray");
        m_connectButton->Enable();
        m_portCombo->Enable();
        m_session.Connected() = false;
        PublishPanelState();
    }

    m_searchGauge->Show();
    m_portCombo->Hide();
    m_portCombo->Clear();
    RefreshPortList();
    RenderScreen();

    const int count = static_cast<int>(m_portCombo->GetCount());
    SelectPortEntry(m_portCombo, 0);
    m_searchGauge->SetRange(count > 0 ? count : 1);
    m_searchGauge->SetValue(0);

    m_keepGuiAlive = true;
    // Ports that would not open, and why: told when no instrument answered.
    std::vector<std::string> problems;
    for (int i = 0;; ++i) {
        m_searchGauge->SetValue(std::min(i, m_searchGauge->GetRange()));
        SelectPortEntry(m_portCombo, i);
        ConnectSelectedPort();
        if (m_connectionPicture == "conn_red" && count > 0 && !m_portProblem.empty()) problems.push_back(m_portProblem);
        // A close asked for during the search ends it after this port.
        if (m_session.Connected() || i + 1 >= count || CloseRequested()) break;
    }
    m_keepGuiAlive = false;

    m_searchGauge->Hide();
    m_portCombo->Show();
    m_linkBusy = false;
    lease.Release();  // a cycle may start under the message
    if (!m_session.Connected() && !CloseRequested()) {
        std::string text = (count == 0 ? _("No serial port was found. Plug the instrument in, or pair and bind it "
                                           "over Bluetooth, then search again.")
                                         : _("No Quarvix answered on any port."))
                               .utf8_string();
        for (const std::string& problem : problems) text += "\n\n" + problem;
        TellWhyPortFailed(text);
    }
    if (m_portsChangedPending) OnPortsChanged();
}
