#pragma once
// Helpers of the recording and playback GUI tests: a frame in a scratch
// folder, toggle clicks as the toolkit delivers them, scripted answers to the
// file dialogs and message boxes, and log files built byte by byte.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/tglbtn.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "recording/LogPlayback.h"
#include "settings/SettingsRecord.h"

namespace qvtest {

inline void ToggleClick(wxToggleButton* toggle, bool pressed) {
    toggle->SetValue(pressed);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    event.SetInt(pressed ? 1 : 0);
    toggle->GetEventHandler()->ProcessEvent(event);
}

// An open dialog that reports the path it is given: the toolkit's own
// chooser takes a file to open only once it is on screen.
class ScriptedFileDialog : public wxFileDialog {
public:
    ScriptedFileDialog(wxWindow* parent, long style)
        : wxFileDialog(parent, wxT("Select file"), wxEmptyString, wxEmptyString,
                       wxT("Quarvix log data|*.log|All files|*.*"), style) {}
    wxString GetPath() const override { return answer; }
    wxString answer;
};

struct Message {
    wxString caption;
    wxString text;
};

// Answers every modal dialog in place of a user while it exists: the file
// dialogs with a path (or Cancel when the path is empty), message boxes
// with OK.
class DialogScript : public wxModalDialogHook {
public:
    DialogScript() { Register(); }
    ~DialogScript() override { Unregister(); }

    std::string path;              // what the next file dialog is answered with
    std::function<void()> beforeOk;  // runs once the dialog holds the path
    std::vector<Message> messages;
    int fileDialogs = 0;
    wxString offeredWildcard;
    wxString offeredDirectory;  // the folder the last file dialog opened in

protected:
    int Enter(wxDialog* d) override {
        wxDialog& dialog = *d;
        if (auto* box = dynamic_cast<wxMessageDialog*>(&dialog)) {
            messages.push_back({box->GetCaption(), box->GetMessage()});
            return wxID_OK;
        }
        auto* files = dynamic_cast<wxFileDialog*>(&dialog);
        if (files == nullptr) return wxID_CANCEL;
        ++fileDialogs;
        offeredWildcard = files->GetWildcard();
        offeredDirectory = files->GetDirectory();
        if (path.empty()) return wxID_CANCEL;
        const wxString wanted = wxString::FromUTF8(path.c_str());
        if (auto* scripted = dynamic_cast<ScriptedFileDialog*>(files)) {
            scripted->answer = wanted;
            return wxID_OK;
        }
        files->SetPath(wanted);
        // The toolkit's chooser takes the path over in its own time.
        EXPECT_TRUE(PumpUntil([files, wanted] { return files->GetPath() == wanted; }, 3000));
        if (beforeOk) beforeOk();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

// A frame whose Open Log dialog answers with script->path, and logs written
// to dir: the fixture of the playback tests.
class PlaybackFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = CreateFrame();
        Probe(frame).m_openFileDialog->Destroy();
        Probe(frame).m_openFileDialog = new ScriptedFileDialog(frame, wxFD_OPEN);
        script = std::make_unique<DialogScript>();
    }
    void TearDown() override {
        script.reset();
        if (frame) CloseFrame(frame);
    }
    TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    std::unique_ptr<DialogScript> script;
};

// Every pair of the loaded log as the screen gets it: CH1 values, then CH2.
struct PlaybackValues {
    std::vector<int> ch1, ch2;
};
inline PlaybackValues ReadPlayback(OrvelFrame* frame) {
    PlaybackValues v;
    if (!Probe(frame).m_playback) return v;
    const int n = Probe(frame).m_playback->Count();
    v.ch1.resize(static_cast<std::size_t>(n));
    v.ch2.resize(static_cast<std::size_t>(n));
    Probe(frame).m_playback->Read(0, n, v.ch1.data(), v.ch2.data());
    return v;
}

inline void PutInt32(std::vector<unsigned char>& b, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

// A log header laid out from literal offsets, independent of the program's
// encoder: magic, the record, two markers, twelve zero offsets, the two
// sized texts.
inline std::vector<unsigned char> LiteralLogHeader(const qv::SettingsRecord& record, const int* ch1Zero,
                                                   const int* ch2Zero, const char* calName, const char* idText) {
    std::vector<unsigned char> b(356, 0);
    std::memcpy(b.data(), "Quarvix log", 11);
    const qv::SettingsImage image = qv::EncodeSettingsRecord(record);
    std::memcpy(b.data() + 12, image.data(), image.size());
    PutInt32(b, 236, 0x55AA);
    PutInt32(b, 240, 0x55AA);
    for (int i = 0; i < 6; ++i) {
        PutInt32(b, 244 + 4 * i, ch1Zero[i]);
        PutInt32(b, 268 + 4 * i, ch2Zero[i]);
    }
    PutInt32(b, 292, 40);
    std::strncpy(reinterpret_cast<char*>(b.data() + 296), calName, 39);
    PutInt32(b, 336, 16);
    std::strncpy(reinterpret_cast<char*>(b.data() + 340), idText, 15);
    return b;
}

}  // namespace qvtest
