#pragma once
// Helpers shared by the settings, colour and snapshot GUI tests.
#include <wx/colour.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/harness/DialogAnswer.h"
#include "gui/harness/FrameProbe.h"
#include "mainwindow/OrvelFrame.h"
#include "settings/SettingsRecord.h"

namespace qvtest {

inline std::vector<unsigned char> ImageBytes(const qv::SettingsRecord& record) {
    const qv::SettingsImage image = qv::EncodeSettingsRecord(record);
    return std::vector<unsigned char>(image.begin(), image.end());
}

inline qv::Rgb Colour(wxWindow* w) {
    const wxColour c = w->GetBackgroundColour();
    return qv::Rgb{c.Red(), c.Green(), c.Blue()};
}

// Sends a button click the way the toolkit does: from the control, up to
// the frame's connected handler.
inline void Click(wxWindow* control) {
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// Answers the colour dialog with OK and the given colour; counts the dialogs.
struct ColourAnswer {
    int shown = 0;
    bool ok = true;
    wxColour colour;
    DialogAnswer hook;
};

// The toolkit's colour dialog reads its answer back from its own widget
// once a hook has answered OK: the colour goes there as it would when the
// dialog opens.
struct ColourDialogAccess : wxColourDialog {
    static void ShowData(wxColourDialog& dialog) { (dialog.*(&ColourDialogAccess::ColourDataToDialog))(); }
};

inline void AnswerColourDialog(OrvelFrame* frame, ColourAnswer& answer) {
    answer.hook = [frame, &answer](wxDialog& dialog) {
        ++answer.shown;
        if (&dialog != Probe(frame).m_colourDialog) return static_cast<int>(wxID_CANCEL);
        if (!answer.ok) return static_cast<int>(wxID_CANCEL);
        Probe(frame).m_colourDialog->GetColourData().SetColour(answer.colour);
        ColourDialogAccess::ShowData(*Probe(frame).m_colourDialog);
        return static_cast<int>(wxID_OK);
    };
}

// The toolkit's file chooser keeps watching the folders it was pointed at
// for a while after it is gone, and complains in a dialog of its own when one
// disappears. Folders that file dialogs see therefore outlive the toolkit:
// one per name under a folder removed when the program exits.
inline std::string LastingFolder(const std::string& name) {
    static const std::string root = [] {
        char tmpl[] = "/tmp/quarvix-dialogs-XXXXXX";
        const std::string dir = ::mkdtemp(tmpl) ? tmpl : "/tmp";
        static std::string removeAtExit = dir;
        std::atexit([] {
            const std::string cmd = "rm -rf '" + removeAtExit + "'";
            if (std::system(cmd.c_str()) != 0) {
            }
        });
        return dir;
    }();
    std::string part = name;
    for (char& ch : part)
        if (ch == '/') ch = '_';
    const std::string dir = root + "/" + part;
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

}  // namespace qvtest
