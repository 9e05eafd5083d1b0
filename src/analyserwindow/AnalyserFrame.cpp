#include "analyserwindow/AnalyserFrame.h"

#include <wx/busyinfo.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/generic/msgdlgg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "analyserwindow/AnalyserCanvas.h"
#include "analyser/PlotText.h"
#include "analyser/RangeMeasurements.h"
#include "analyser/TraceExport.h"
#include "dsp/Measurements.h"
#include "export/ExportFormats.h"
#include "export/LocaleCsv.h"
#include "export/LogExport.h"
#include "export/TraceFileReader.h"
#include "platform/RegularFile.h"
#include "platform/ReplaceFile.h"
#include "platform/Translation.h"

namespace {

const wxString kTitle = wxT("Quarvix Data Analizer");
const char kPngWildcard[] = wxTRANSLATE("PNG picture|*.png");

// A load that has not finished by then shows its progress dialog; a small
// log is open before a dialog could even be drawn.
constexpr auto kLoadDialogDelay = std::chrono::milliseconds(150);
constexpr int kLoadPollMs = 40;
constexpr int kLoadProgressRange = 1000;
// The recent logs take a few kilobytes; a larger file is not one of ours.
constexpr long kConfigLimit = 1 << 20;

enum class ConfigRead { Read, Missing, Refused };

// The text of the recent-logs file, opened so that a named pipe or a device
// in its place is refused at once instead of blocking the window.
ConfigRead ReadConfigText(const std::string& path, wxString& text) {
    std::FILE* file = qv::OpenRegularFileStream(path);
    if (!file) return errno == ENOENT ? ConfigRead::Missing : ConfigRead::Refused;
    std::string bytes;
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() <= kConfigLimit)
        bytes.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return ConfigRead::Refused;
    // Too large or not UTF-8: read as empty, and replaced by the next save.
    text = bytes.size() > kConfigLimit ? wxString() : wxString::FromUTF8(bytes.data(), bytes.size());
    return ConfigRead::Read;
}

enum {
    ID_SAVE_PICTURE = wxID_HIGHEST + 1,
    ID_WHOLE_LOG,
    ID_ZOOM_IN,
    ID_ZOOM_OUT,
    ID_ZOOM_CURSORS,
    ID_CLEAR_CURSORS,
    // A run of the probe table's rows per channel.
    ID_PROBE_FIRST,
    // Two per format of the export table, in its order: the whole log, then
    // X1 to X2.
    ID_EXPORT_FIRST = ID_PROBE_FIRST + qv::kChannelCount * qv::kProbeFactorCount,
};

// The key of a channel's probe factor in the analyser's own file.
wxString ProbeKey(int channel) { return wxString::Format(wxT("probe%d"), channel + 1); }

int ExportId(std::size_t format, bool range) {
    return ID_EXPORT_FIRST + 2 * static_cast<int>(format) + (range ? 1 : 0);
}

// A name ending in the extension (matched without regard to case), or the
// name with it added.
wxString WithExtension(const wxString& path, const wxString& extension) {
    wxFileName name(path);
    if (name.GetExt().Lower() == extension) return name.GetFullPath();
    name.SetFullName(name.GetFullName() + wxT(".") + extension);
    return name.GetFullPath();
}

wxString WithExtension(const wxString& path, const qv::ExportFormat& format) {
    return wxString::FromUTF8(qv::PathWithExtension(std::string(path.utf8_str()), format));
}

// "CSV table|*.csv": the file dialog's type of the format.
wxString Wildcard(const qv::ExportFormat& format) {
    return wxGetTranslation(wxString::FromUTF8(format.kind.c_str())) + wxT("|") +
           wxString::FromUTF8(qv::DialogPatterns(format));
}

// The open dialog's types: logs, then each export format the analyser
// reads back, then everything.
wxString OpenWildcard() {
    wxString wildcard = _("Quarvix log data|*.log");
    for (const qv::ExportFormat& format : qv::ExportFormats())
        if (qv::TraceFormatReadable(format.name)) wildcard += wxT("|") + Wildcard(format);
    return wildcard + wxT("|") + _("All files|*.*");
}

class LogDropTarget : public wxFileDropTarget {
public:
    explicit LogDropTarget(AnalyserFrame* frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        if (names.empty()) return false;
        // After the drop has finished: a message box inside the drag would
        // leave the drag source waiting.
        const wxString name = names[0];
        m_frame->CallAfter([frame = m_frame, name] { frame->OpenLog(name); });
        return true;
    }

private:
    AnalyserFrame* m_frame;
};

}  // namespace

AnalyserFrame::AnalyserFrame(const wxString& configPath)
    // Sizes in device-independent pixels (the primary display's DPI before
    // the window has one of its own).
    : wxFrame(nullptr, wxID_ANY, kTitle, wxDefaultPosition, wxWindow::FromDIP(wxSize(1000, 620), nullptr)) {
    SetName("analyserFrame");
    m_loadTimer.Bind(wxEVT_TIMER, &AnalyserFrame::OnLoadTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &AnalyserFrame::OnClose, this);
    if (!configPath.empty()) {
        // Anything but a regular file or nothing (a folder, a pipe) is not
        // read, and not replaced: the recent logs then live only as long as
        // the window. The file is read whole and parsed from memory, so the
        // toolkit never opens the path itself.
        wxString text;
        if (ReadConfigText(std::string(configPath.utf8_str()), text) != ConfigRead::Refused) {
            wxLogNull quiet;  // a damaged line is dropped, not reported
            wxStringInputStream stream(text);
            m_config = std::make_unique<wxFileConfig>(stream);
            m_configPath = configPath;
        }
    }
    BuildMenus();
    BuildPanels();
    if (m_config) {
        m_history.Load(*m_config);
        // A factor the table does not hold (a hand-edited file) reads as x1.
        for (int c = 0; c < qv::kChannelCount; ++c)
            m_probes[c] = qv::ProbeFactorOrOne(static_cast<int>(m_config->ReadLong(ProbeKey(c), qv::kDefaultProbe)));
    }
    ShowProbesChecked();
    CreateStatusBar(2);
    SetDropTarget(new LogDropTarget(this));
    UpdateStatus();
    UpdateMeasurements();
}

AnalyserFrame::~AnalyserFrame() {
    m_loadTimer.Stop();
    // The worker ends and is joined before anything it fills goes.
    m_loadJob.reset();
    // The canvas must not paint from a log that is going away.
    if (m_canvas) m_canvas->SetLog(nullptr, nullptr, nullptr);
}

void AnalyserFrame::CancelLoad() {
    if (m_loadJob) m_loadJob->Cancel();
}

void AnalyserFrame::OnClose(wxCloseEvent& event) {
    if (m_loadJob) {
        // OpenLog waits in a loop on the stack: the window goes once it has
        // returned, which the cancel makes a matter of one read block.
        m_loadJob->Cancel();
        m_closeAfterLoad = true;
        if (event.CanVeto()) event.Veto();
        return;
    }
    event.Skip();
}

void AnalyserFrame::OnLoadTimer(wxTimerEvent&) {
    // The dialog's update serves events: a tick may arrive inside the
    // previous one.
    if (m_loadPolling || !m_loadJob) return;
    m_loadPolling = true;
    if (m_loadJob->Finished()) {
        if (m_loadLoop) m_loadLoop->Exit();
    } else {
        if (!m_loadDialog)
            m_loadDialog = new wxProgressDialog(wxT("Quarvix"), _("Loading the log..."), kLoadProgressRange, this,
                                                wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
        if (!m_loadDialog->Update(static_cast<int>(m_loadJob->Fraction() * (kLoadProgressRange - 1))))
            m_loadJob->Cancel();  // a later tick finds it finished
    }
    m_loadPolling = false;
}

void AnalyserFrame::BuildMenus() {
    auto* file = new wxMenu;
    file->Append(wxID_OPEN, _("&Open...\tCtrl+O"));
    auto* recent = new wxMenu;
    file->AppendSubMenu(recent, _("Open &Recent"));
    m_history.UseMenu(recent);
    file->AppendSeparator();
    const std::vector<qv::ExportFormat>& formats = qv::ExportFormats();
    for (std::size_t f = 0; f < formats.size(); ++f) {
        // The mnemonic on the label's first letter for the whole log and on
        // its second for the range ("&CSV", "C&SV"), as ever.
        const wxString label = wxGetTranslation(wxString::FromUTF8(formats[f].label.c_str()));
        file->Append(ExportId(f, false), wxString::Format(_("Export the Whole Log as %s..."), wxT("&") + label));
        file->Append(ExportId(f, true),
                     wxString::Format(_("Export X1 to X2 as %s..."), label.Left(1) + wxT("&") + label.Mid(1)));
    }
    file->AppendSeparator();
    file->Append(ID_SAVE_PICTURE, _("Save &Picture as PNG...\tCtrl+P"));
    file->AppendSeparator();
    file->Append(wxID_EXIT, _("&Quit\tCtrl+Q"));

    auto* view = new wxMenu;
    view->Append(ID_WHOLE_LOG, _("&Whole Log\t0"));
    view->Append(ID_ZOOM_IN, _("Zoom &In\tCtrl++"));
    view->Append(ID_ZOOM_OUT, _("Zoom &Out\tCtrl+-"));
    view->Append(ID_ZOOM_CURSORS, _("Zoom to &Cursors"));
    view->AppendSeparator();
    view->Append(ID_CLEAR_CURSORS, _("C&lear Cursors"));
    view->AppendSeparator();
    for (int c = 0; c < qv::kChannelCount; ++c) {
        auto* probe = new wxMenu;
        for (int row = 0; row < qv::kProbeFactorCount; ++row) {
            const qv::ProbeFactor& p = qv::ProbeFactorAt(row);
            probe->AppendRadioItem(ID_PROBE_FIRST + c * qv::kProbeFactorCount + row, wxString::FromUTF8(p.label),
                                   wxString::Format(_("CH%d reads volts at the tip of a %s probe"), c + 1,
                                                    wxString::FromUTF8(p.label)));
        }
        view->AppendSubMenu(probe, wxString::Format(_("CH%d probe"), c + 1),
                            _("The probe's factor: readings, labels and exports in volts at its tip"));
    }

    auto* bar = new wxMenuBar;
    bar->Append(file, _("&File"));
    bar->Append(view, _("&View"));
    SetMenuBar(bar);

    Bind(wxEVT_MENU, &AnalyserFrame::OnOpen, this, wxID_OPEN);
    Bind(wxEVT_MENU, &AnalyserFrame::OnRecent, this, wxID_FILE1, wxID_FILE9);
    Bind(wxEVT_MENU, &AnalyserFrame::OnSavePicture, this, ID_SAVE_PICTURE);
    Bind(wxEVT_MENU, &AnalyserFrame::OnQuit, this, wxID_EXIT);
    Bind(wxEVT_MENU, &AnalyserFrame::OnExport, this, ExportId(0, false), ExportId(formats.size() - 1, true));
    Bind(wxEVT_MENU, &AnalyserFrame::OnWholeLog, this, ID_WHOLE_LOG);
    Bind(wxEVT_MENU, &AnalyserFrame::OnZoomIn, this, ID_ZOOM_IN);
    Bind(wxEVT_MENU, &AnalyserFrame::OnZoomOut, this, ID_ZOOM_OUT);
    Bind(wxEVT_MENU, &AnalyserFrame::OnZoomToCursors, this, ID_ZOOM_CURSORS);
    Bind(wxEVT_MENU, &AnalyserFrame::OnClearCursors, this, ID_CLEAR_CURSORS);
    Bind(wxEVT_MENU, &AnalyserFrame::OnProbe, this, ID_PROBE_FIRST, ID_EXPORT_FIRST - 1);
    for (int id : {ID_SAVE_PICTURE, ID_WHOLE_LOG, ID_ZOOM_IN, ID_ZOOM_OUT, ID_CLEAR_CURSORS})
        Bind(wxEVT_UPDATE_UI, &AnalyserFrame::OnUpdateNeedsLog, this, id);
    Bind(wxEVT_UPDATE_UI, &AnalyserFrame::OnUpdateNeedsRange, this, ID_ZOOM_CURSORS);
    for (std::size_t f = 0; f < formats.size(); ++f) {
        Bind(wxEVT_UPDATE_UI, &AnalyserFrame::OnUpdateNeedsLog, this, ExportId(f, false));
        Bind(wxEVT_UPDATE_UI, &AnalyserFrame::OnUpdateNeedsRange, this, ExportId(f, true));
    }
}

void AnalyserFrame::BuildPanels() {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_canvas = new AnalyserCanvas(this);
    sizer->Add(m_canvas, 1, wxEXPAND);

    auto* side = new wxBoxSizer(wxVERTICAL);
    // The side column's sizes in device-independent pixels, as the window's.
    const int border = FromDIP(6);
    m_rangeText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(250, 48)));
    side->Add(m_rangeText, 0, wxEXPAND | wxALL, border);
    m_measurements =
        new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(250, -1)), wxLC_REPORT | wxLC_HRULES);
    m_measurements->SetName("measurements");
    m_measurements->AppendColumn(_("Measurement"), wxLIST_FORMAT_LEFT, FromDIP(96));
    m_measurements->AppendColumn(wxT("CH1"), wxLIST_FORMAT_RIGHT, FromDIP(72));
    m_measurements->AppendColumn(wxT("CH2"), wxLIST_FORMAT_RIGHT, FromDIP(72));
    side->Add(m_measurements, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    sizer->Add(side, 0, wxEXPAND);
    SetSizer(sizer);

    m_canvas->onViewChanged = [this] { UpdateStatus(); };
    m_canvas->onCursorsChanged = [this] { UpdateMeasurements(); };
}

void AnalyserFrame::ShowMessage(const wxString& text) {
    // The toolkit's own message box runs a modal loop that EndModal can end,
    // so a termination signal can close it (the native one cannot be).
    wxGenericMessageDialog box(this, text, wxT("Quarvix"), wxOK | wxCENTRE);
    box.ShowModal();
}

bool AnalyserFrame::OpenLog(const wxString& path) {
    if (m_loadJob) return false;  // one load at a time (a drop during a load)
    m_loadJob = std::make_unique<qv::AnalysedLogJob>(std::string(path.utf8_str()));
    const auto shortWait = std::chrono::steady_clock::now() + kLoadDialogDelay;
    while (!m_loadJob->Finished() && std::chrono::steady_clock::now() < shortWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!m_loadJob->Finished()) {
        // Served as the main loop serves them (signals, repaints, the
        // dialog's Cancel) until the worker is done; the timer's tick shows
        // the dialog and ends the loop.
        wxBusyCursor busy;
        wxGUIEventLoop loop;
        m_loadLoop = &loop;
        m_loadTimer.Start(kLoadPollMs);
        loop.Run();
        m_loadTimer.Stop();
        m_loadLoop = nullptr;
        // Freed here, never from its own handlers.
        delete m_loadDialog;
        m_loadDialog = nullptr;
    }
    const qv::AnalysedLogResult result = m_loadJob->Result();  // joins the worker
    std::unique_ptr<qv::AnalysedLog> log = m_loadJob->TakeLog();
    m_loadJob.reset();
    if (m_closeAfterLoad) {
        // A close came during the load: the window goes now, without a
        // message and without the log.
        CallAfter([this] { Close(true); });
        return false;
    }
    switch (result) {
        case qv::AnalysedLogResult::Ok:
            break;
        case qv::AnalysedLogResult::Cancelled:
            return false;
        case qv::AnalysedLogResult::CannotOpen:
            ShowMessage(wxString::Format(_("The file \"%s\" cannot be opened."), path));
            return false;
        case qv::AnalysedLogResult::TooLarge:
            ShowMessage(_("The log is too large to be loaded."));
            return false;
        case qv::AnalysedLogResult::Invalid:
        default:
            ShowMessage(_("Invalid log data."));
            return false;
    }
    log->SetProbes(m_probes);
    // The canvas lets go of the old log before it is released.
    m_canvas->SetLog(log.get(), &log->Summary(0), &log->Summary(1));
    m_log = std::move(log);

    const wxFileName name(path);
    m_lastFolder = name.GetPath();
    m_history.AddFileToHistory(name.GetFullPath());
    SaveHistory();
    UpdateTitle();
    UpdateStatus();
    UpdateMeasurements();
    return true;
}

void AnalyserFrame::SetProbes(const qv::ProbeFactors& probes) {
    for (int c = 0; c < qv::kChannelCount; ++c) m_probes[c] = qv::ProbeFactorOrOne(probes[c]);
    ShowProbesChecked();
    if (m_log) m_log->SetProbes(m_probes);
    m_canvas->Refresh();
    UpdateMeasurements();
    SaveHistory();
}

void AnalyserFrame::ShowProbesChecked() {
    for (int c = 0; c < qv::kChannelCount; ++c)
        for (int row = 0; row < qv::kProbeFactorCount; ++row)
            GetMenuBar()->Check(ID_PROBE_FIRST + c * qv::kProbeFactorCount + row,
                                qv::ProbeFactorAt(row).factor == m_probes[c]);
}

void AnalyserFrame::OnProbe(wxCommandEvent& event) {
    const int at = event.GetId() - ID_PROBE_FIRST;
    qv::ProbeFactors probes = m_probes;
    probes[at / qv::kProbeFactorCount] = qv::ProbeFactorAt(at % qv::kProbeFactorCount).factor;
    SetProbes(probes);
}

void AnalyserFrame::SaveHistory() {
    if (!m_config) return;
    m_history.Save(*m_config);
    for (int c = 0; c < qv::kChannelCount; ++c) m_config->Write(ProbeKey(c), static_cast<long>(m_probes[c]));
    // Whole or not at all: a crash or a second analyser saving at the same
    // moment never leaves a file cut short.
    wxStringOutputStream stream;
    if (!m_config->Save(stream)) return;
    const wxScopedCharBuffer bytes = stream.GetString().utf8_str();
    const wxFileName name(m_configPath);
    wxFileName::Mkdir(name.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    qv::ReplaceFileContent(std::string(m_configPath.utf8_str()), bytes.data(), bytes.length());
}

void AnalyserFrame::UpdateTitle() {
    SetTitle(m_log ? wxFileName(wxString::FromUTF8(m_log->Path())).GetFullName() + wxT(" - ") + kTitle : kTitle);
}

void AnalyserFrame::UpdateStatus() {
    if (!GetStatusBar()) return;
    if (!m_log) {
        SetStatusText(_("No log open"), 0);
        SetStatusText(wxEmptyString, 1);
        return;
    }
    SetStatusText(wxString::Format(_("%zu pairs, %s, one every %s"), m_log->Count(),
                                   wxString(qv::DurationText(m_log->Duration())),
                                   wxString(qv::DurationText(m_log->SampleInterval()))),
                  0);
    const qv::ViewWindow& w = m_canvas->Window();
    const double from = w.First() * m_log->SampleInterval();
    const double to = std::min(w.SampleAt(w.Width()), static_cast<double>(m_log->Count())) * m_log->SampleInterval();
    SetStatusText(wxString::Format(_("Showing %s to %s, %.4g samples a pixel"), wxString(qv::PositionText(from)),
                                   wxString(qv::PositionText(to)), w.SamplesPerPixel()),
                  1);
}

void AnalyserFrame::UpdateMeasurements() {
    const std::optional<qv::SampleRange> range =
        m_log ? qv::SelectedRange(m_canvas->Cursors(), m_log->Count()) : std::nullopt;
    qv::ChannelMeasurements measured[2];
    if (range) {
        wxBusyCursor busy;  // a range of an hour takes a moment
        for (int c = 0; c < 2; ++c)
            measured[c] = qv::MeasureLogRange(*m_log, m_log->Summary(c), c, *range, m_voltsBuffer);
    }
    // Every row is always listed, "---" where nothing is measured.
    m_measurements->DeleteAllItems();
    for (int m = 0; m < qv::kMeasurementCount; ++m) {
        const auto which = static_cast<qv::Measurement>(m);
        const long row = m_measurements->InsertItem(m, wxString(qv::MeasurementLabel(which)));
        for (int c = 0; c < 2; ++c)
            m_measurements->SetItem(row, 1 + c, wxString::FromUTF8(qv::FormatMeasurement(measured[c], which).c_str()));
    }
    if (!range) {
        m_rangeText->SetLabel(_("Measurements between X1 and X2:\nleft click for X1, right click for X2."));
        return;
    }
    m_rangeText->SetLabel(wxString::Format(_("Measurements of %zu pairs\nfrom %s to %s"), range->Count(),
                                           wxString(qv::PositionText(range->begin * m_log->SampleInterval())),
                                           wxString(qv::PositionText((range->end - 1) * m_log->SampleInterval()))));
}

void AnalyserFrame::OnOpen(wxCommandEvent&) {
    wxFileDialog dialog(this, _("Open a Quarvix log"), m_lastFolder, wxEmptyString, OpenWildcard(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    OpenLog(dialog.GetPath());
}

void AnalyserFrame::OnRecent(wxCommandEvent& event) {
    const size_t index = static_cast<size_t>(event.GetId() - wxID_FILE1);
    if (index >= m_history.GetCount()) return;
    const wxString path = m_history.GetHistoryFile(index);
    if (!OpenLog(path) && !wxFileName::FileExists(path)) {
        // A log that is gone leaves the list.
        m_history.RemoveFileFromHistory(index);
        SaveHistory();
    }
}

wxString AnalyserFrame::Export(const wxString& path, const std::string& formatName, bool selectedRange) {
    const qv::ExportFormat* format = qv::FindFormatByName(formatName);
    if (!m_log || !format) return wxEmptyString;
    qv::ExportRequest request;
    request.logPath = m_log->Path();
    request.probes = m_probes;
    const wxString target = WithExtension(path, *format);
    // A CSV that the user's spreadsheet reads, whatever the locale's
    // decimal mark; the other formats take nothing of the options here.
    request.outputs.push_back({format, std::string(target.utf8_str()), qv::LocaleExportOptions(qv::UserDecimalMark())});
    std::optional<qv::SampleRange> range;
    if (selectedRange) {
        range = qv::SelectedRange(m_canvas->Cursors(), m_log->Count());
        if (!range) return wxEmptyString;
        // Half a pair before each end, so that rounding picks exactly the
        // pairs from X1 to X2.
        const double step = m_log->SampleInterval();
        request.range.startSeconds = std::max(0.0, (static_cast<double>(range->begin) - 0.5) * step);
        request.range.endSeconds = (static_cast<double>(range->end) - 0.5) * step;
    }
    qv::ExportOutcome outcome;
    {
        wxBusyCursor busy;
        // A file opened that is not a log is written from what was loaded.
        if (m_log->FromTrace())
            outcome = qv::ExportAnalysedValues(*m_log, request.outputs.front(), range ? range->begin : 0,
                                               range ? range->end : m_log->Count());
        else
            outcome = qv::ExportLog(request);
    }
    if (outcome.status != qv::ExportStatus::Ok) {
        ShowMessage(wxString::FromUTF8(outcome.message.c_str()));
        return wxEmptyString;
    }
    return target;
}

void AnalyserFrame::OnExport(wxCommandEvent& event) {
    if (!m_log) return;
    const int offset = event.GetId() - ID_EXPORT_FIRST;
    const std::vector<qv::ExportFormat>& formats = qv::ExportFormats();
    if (offset < 0 || static_cast<std::size_t>(offset / 2) >= formats.size()) return;
    const qv::ExportFormat& format = formats[static_cast<std::size_t>(offset / 2)];
    const bool range = offset % 2 == 1;
    const wxString suggested = wxFileName(wxString::FromUTF8(m_log->Path().c_str())).GetName() + wxT(".") +
                               wxString::FromUTF8(format.extensions[0].c_str());
    wxFileDialog dialog(this, wxString::Format(_("Export as %s"), wxGetTranslation(wxString::FromUTF8(format.label.c_str()))),
                        m_lastFolder, suggested, Wildcard(format), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    Export(dialog.GetPath(), format.name, range);
}

wxString AnalyserFrame::SavePicture(const wxString& path) {
    const wxString target = WithExtension(path, wxT("png"));
    const wxImage image = m_canvas->Picture().ConvertToImage();
    bool saved = false;
    {
        wxLogNull quiet;  // the message below says it once
        saved = image.IsOk() && image.SaveFile(target, wxBITMAP_TYPE_PNG);
    }
    if (!saved) {
        ShowMessage(wxString::Format(_("The picture cannot be saved as \"%s\"."), target));
        return wxEmptyString;
    }
    return target;
}

void AnalyserFrame::OnSavePicture(wxCommandEvent&) {
    const wxString suggested =
        m_log ? wxFileName(wxString::FromUTF8(m_log->Path())).GetName() + wxT(".png") : wxString(wxT("analyser.png"));
    wxFileDialog dialog(this, _("Save the picture"), m_lastFolder, suggested, wxGetTranslation(kPngWildcard),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    SavePicture(dialog.GetPath());
}

void AnalyserFrame::OnQuit(wxCommandEvent&) { Close(); }

void AnalyserFrame::OnWholeLog(wxCommandEvent&) { m_canvas->ShowAll(); }

void AnalyserFrame::OnZoomIn(wxCommandEvent&) { m_canvas->ZoomIn(); }

void AnalyserFrame::OnZoomOut(wxCommandEvent&) { m_canvas->ZoomOut(); }

void AnalyserFrame::OnZoomToCursors(wxCommandEvent&) {
    if (!m_log) return;
    if (const std::optional<qv::SampleRange> range = qv::SelectedRange(m_canvas->Cursors(), m_log->Count()))
        m_canvas->ShowRange(static_cast<double>(range->begin), static_cast<double>(range->end));
}

void AnalyserFrame::OnClearCursors(wxCommandEvent&) { m_canvas->SetCursors({}); }

void AnalyserFrame::OnUpdateNeedsLog(wxUpdateUIEvent& event) { event.Enable(m_log != nullptr); }

void AnalyserFrame::OnUpdateNeedsRange(wxUpdateUIEvent& event) {
    event.Enable(m_log && qv::SelectedRange(m_canvas->Cursors(), m_log->Count()).has_value());
}
