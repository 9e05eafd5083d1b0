#pragma once
// Helpers of the front-panel GUI tests: events sent as the toolkit sends
// them, answers to the program's modal dialogs, stand-in programs on the
// search path, and the simulator's traffic record.
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/tglbtn.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace qvtest {

// A button click as the toolkit delivers it: from the control up to the
// frame's handler for the control's identifier.
inline void Click(wxWindow* control) {
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// A toggle click: the toolkit changes the state first, then raises the event.
inline void Toggle(wxToggleButton* toggle, bool pressed) {
    toggle->SetValue(pressed);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    event.SetInt(pressed ? 1 : 0);
    toggle->GetEventHandler()->ProcessEvent(event);
}

inline void Select(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

inline void TimerTick(OrvelFrame* frame, wxTimer& timer) {
    wxTimerEvent event(timer);
    frame->GetEventHandler()->ProcessEvent(event);
}

// Stands in for the user at every modal dialog while it exists: records
// what each one said and answers with the next scripted answer (wxID_OK
// when the script has run out). An answer of wxID_NONE lets the dialog show.
class DialogAnswers : public wxModalDialogHook {
public:
    struct Seen {
        wxString caption;
        wxString message;
        long style = 0;
        wxDialog* dialog = nullptr;
    };

    explicit DialogAnswers(std::vector<int> answers = {}) : m_answers(std::move(answers)) { Register(); }
    ~DialogAnswers() override { Unregister(); }

    std::vector<Seen> seen;
    // Called with each dialog before it is answered (to read its controls).
    std::function<void(wxDialog*)> inspect;

    std::vector<wxString> Messages() const {
        std::vector<wxString> out;
        for (const Seen& s : seen) out.push_back(s.message);
        return out;
    }

protected:
    int Enter(wxDialog* dialog) override {
        Seen s;
        s.dialog = dialog;
        s.caption = dialog->GetTitle();
        // The base of the native and the toolkit's own message box.
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            s.message = box->GetMessage();
            s.caption = box->GetTitle();
            s.style = box->GetMessageDialogStyle();
        }
        seen.push_back(s);
        if (inspect) inspect(dialog);
        if (m_next < m_answers.size()) return m_answers[m_next++];
        return wxID_OK;
    }

private:
    std::vector<int> m_answers;
    std::size_t m_next = 0;
};

// Puts stand-in programs first on the search path for as long as it exists.
class FakePrograms {
public:
    explicit FakePrograms(const std::string& dir) : m_dir(dir + "/bin") {
        mkdir(m_dir.c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_previous = path ? path : "";
        setenv("PATH", (m_dir + ":" + m_previous).c_str(), 1);
    }
    ~FakePrograms() { setenv("PATH", m_previous.c_str(), 1); }

    // A program that appends its arguments, one line per start, to a file
    // named after it beside the programs.
    void Add(const std::string& name) {
        const std::string script = m_dir + "/" + name;
        std::ofstream out(script);
        out << "#!/bin/sh\necho \"started $*\" >> '" << Log(name) << "'\n";
        out.close();
        chmod(script.c_str(), 0755);
    }
    std::string Log(const std::string& name) const { return m_dir + "/" + name + ".started"; }
    std::string Started(const std::string& name) const {
        std::ifstream in(Log(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_dir;
    std::string m_previous;
};

// The simulator's traffic record: the bytes of one direction ("rx": what the
// program sent; "tx": what the instrument answered) as text, and the notes.
struct Traffic {
    std::string rx;
    std::vector<std::string> commands;
    std::vector<std::string> notes;
};

inline Traffic ReadTraffic(const std::string& path) {
    Traffic t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string time, tag;
        fields >> time >> tag;
        std::string rest;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (tag == "rx") {
            for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
                t.rx += static_cast<char>(std::stoi(rest.substr(i, 2), nullptr, 16));
        } else if (tag == "cmd") {
            t.commands.push_back(rest);
        } else if (tag == "note") {
            t.notes.push_back(rest);
        }
    }
    return t;
}

inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace qvtest
