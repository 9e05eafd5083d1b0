#pragma once
// The analyser's main window: the plot, the measurements of the selected
// range beside it, the File menu (open, recent logs, exports, the picture)
// and the View menu. Logs are read by the program's own log reader; files
// dropped on the window are opened like File > Open.
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analyser/AnalysedLog.h"
#include "analyser/AnalysedLogJob.h"
#include "analyser/MinMaxSummary.h"

class AnalyserCanvas;
class wxFileConfig;
class wxGUIEventLoop;
class wxListCtrl;
class wxProgressDialog;
class wxStaticText;

class AnalyserFrame : public wxFrame {
public:
    // configPath: the file that keeps the recent logs (created on the first
    // open); empty for none.
    explicit AnalyserFrame(const wxString& configPath);
    ~AnalyserFrame() override;

    // Opens path in place of the current log; a failure says why in a message
    // box and keeps the current log. Returns whether the log was opened. The
    // log is read on a worker thread; one that takes a moment shows a
    // progress dialog whose Cancel ends the load (and keeps the current
    // log). Events are served meanwhile.
    bool OpenLog(const wxString& path);
    bool Loading() const { return m_loadJob != nullptr; }
    // Ends a load under way (the termination signals): the load ends within
    // a read block and OpenLog returns false without a message.
    void CancelLoad();
    // The dialog shown while a load takes a moment, or null.
    wxProgressDialog* LoadDialog() const { return m_loadDialog; }
    // Names of two formats of the export table (export/ExportFormats.h),
    // for callers that ask for one of them; the menus offer every format.
    struct ExportFormat {
        static constexpr const char* Csv = "csv";
        static constexpr const char* Wav = "wav";
    };
    // The whole log, or the range between the cursors, through the program's
    // exporter in the format of that name; the format's extension is added
    // to a name without it. A failure says why in a message box. Returns the
    // name written, or empty.
    wxString Export(const wxString& path, const std::string& formatName, bool selectedRange);
    // The view as a PNG file; ".png" is added to a name without that ending.
    // Returns the name written, or empty after a failure (reported).
    wxString SavePicture(const wxString& path);

    AnalyserCanvas* Canvas() const { return m_canvas; }
    const qv::AnalysedLog* Log() const { return m_log.get(); }
    wxFileHistory& History() { return m_history; }
    wxListCtrl* MeasurementList() const { return m_measurements; }
    wxStaticText* MeasurementRange() const { return m_rangeText; }

    // Each channel's probe factor: the plot's volts, the measurements, the
    // cursor readouts and the exports are at the probe's tip. Kept in the
    // analyser's own file; a log holds none.
    void SetProbes(const qv::ProbeFactors& probes);
    const qv::ProbeFactors& Probes() const { return m_probes; }

    // The default file dialogs' folder follows the last log opened.
    wxString LastFolder() const { return m_lastFolder; }

private:
    void BuildMenus();
    void BuildPanels();
    void ShowMessage(const wxString& text);
    void UpdateTitle();
    void UpdateStatus();
    void UpdateMeasurements();
    void SaveHistory();
    void OnLoadTimer(wxTimerEvent& event);
    void OnClose(wxCloseEvent& event);

    void OnOpen(wxCommandEvent& event);
    void OnRecent(wxCommandEvent& event);
    void OnSavePicture(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnWholeLog(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnZoomToCursors(wxCommandEvent& event);
    void OnClearCursors(wxCommandEvent& event);
    void OnProbe(wxCommandEvent& event);
    void ShowProbesChecked();
    void OnUpdateNeedsLog(wxUpdateUIEvent& event);
    void OnUpdateNeedsRange(wxUpdateUIEvent& event);

    AnalyserCanvas* m_canvas = nullptr;
    wxListCtrl* m_measurements = nullptr;
    wxStaticText* m_rangeText = nullptr;
    std::unique_ptr<qv::AnalysedLog> m_log;
    qv::ProbeFactors m_probes = qv::kNoProbes;
    // The load under way: its worker, the dialog, the loop OpenLog waits in
    // and the timer that polls the worker from that loop.
    std::unique_ptr<qv::AnalysedLogJob> m_loadJob;
    wxProgressDialog* m_loadDialog = nullptr;
    wxGUIEventLoop* m_loadLoop = nullptr;
    wxTimer m_loadTimer;
    bool m_loadPolling = false;
    bool m_closeAfterLoad = false;
    wxFileHistory m_history;
    std::unique_ptr<wxFileConfig> m_config;  // parsed from the file's text
    wxString m_configPath;                    // where it is saved
    wxString m_lastFolder;
    std::vector<float> m_voltsBuffer;
};
