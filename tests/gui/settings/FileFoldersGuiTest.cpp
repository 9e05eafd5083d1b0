// The window's files in the folders it was started with: the settings file
// in the settings folder, the log dialogs opening in the documents folder and
// the snapshot dialog in the pictures folder.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "gui/settings/SettingsGuiSupport.h"
#include "mainwindow/OrvelFrame.h"

namespace {

class FileFoldersGui : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string base = qvtest::LastingFolder(std::string("folders.") + info->name());
        start.folders.settings = base + "/config";
        start.folders.data = base + "/data";
        start.folders.documents = qvtest::LastingFolder(std::string("docs.") + info->name());
        start.folders.pictures = qvtest::LastingFolder(std::string("pics.") + info->name());
        ::mkdir(start.folders.settings.c_str(), 0755);
        frame = qvtest::CreateFrame(start);
    }
    void TearDown() override { qvtest::CloseFrame(frame); }

    qvtest::TempWorkDir dir;
    FrameStart start;
    OrvelFrame* frame = nullptr;
};

TEST_F(FileFoldersGui, SettingsFileGoesToTheSettingsFolderAndNotTheWorkingFolder) {
    EXPECT_EQ(qvtest::ReadFileBytes(start.folders.settings + "/Quarvix.cfg").size(), 224u);
    EXPECT_NE(::access("Quarvix.cfg", F_OK), 0);
}

// The screen's options (the measurement panel's M, the spectrum's menu) are
// kept beside the settings, and read back from there by the next window.
TEST_F(FileFoldersGui, ViewOptionsGoToTheSettingsFolderAndNotTheWorkingFolder) {
    qv::ViewOptions options = Probe(frame).m_viewOptions;
    options.measurements = !options.measurements;
    frame->ChangeViewOptions(options);
    EXPECT_FALSE(qvtest::ReadFileBytes(start.folders.settings + "/Quarvix.view").empty());
    EXPECT_NE(::access("Quarvix.view", F_OK), 0) << "written into the working folder";
    qvtest::CloseFrame(frame);
    frame = qvtest::CreateFrame(start);
    EXPECT_EQ(Probe(frame).m_viewOptions.measurements, options.measurements);
}

TEST_F(FileFoldersGui, LogDialogsStartInDocumentsAndTheSnapshotDialogInPictures) {
    // Each is named for what it does.
    EXPECT_EQ(Probe(frame).m_saveFileDialog->GetMessage(), "Record to log");
    EXPECT_EQ(Probe(frame).m_openFileDialog->GetMessage(), "Open log");
    EXPECT_EQ(Probe(frame).m_snapshotFileDialog->GetMessage(), "Save snapshot");
    EXPECT_EQ(Probe(frame).m_saveFileDialog->GetDirectory(), wxString(start.folders.documents));
    EXPECT_EQ(Probe(frame).m_openFileDialog->GetDirectory(), wxString(start.folders.documents));
    EXPECT_EQ(Probe(frame).m_snapshotFileDialog->GetDirectory(), wxString(start.folders.pictures));
}

// Each kind of dialog opens where the user last took a file of its kind,
// in this run and the next, and back in the standard folder once that
// folder is gone. Logs (Record and Open Log) share one, snapshots have
// their own.
TEST_F(FileFoldersGui, DialogsStartInTheFolderLastUsedWhileItIsThere) {
    const std::string logs = qvtest::LastingFolder("scope-logs");
    const std::string shots = qvtest::LastingFolder("scope-shots");
    Probe(frame).m_openFileDialog->Destroy();
    Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
    {
        qvtest::DialogScript script;
        script.path = logs + "/not a log.log";  // refused, but its folder is where the user went
        qvtest::WriteFileBytes(script.path, std::vector<unsigned char>(400, 'x'));
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
        EXPECT_EQ(script.offeredDirectory, wxString(start.folders.documents)) << "the first time";
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
        script.path = shots + "/screen.png";
        wxCommandEvent click(wxEVT_BUTTON, Probe(frame).m_snapshotButton->GetId());
        frame->OnSnapshotClick(click);
        EXPECT_EQ(script.offeredDirectory, wxString(start.folders.pictures)) << "the first time";
        Probe(frame).m_snapshotPending = false;
    }
    EXPECT_EQ(Probe(frame).m_viewOptions.logFolder, logs);
    EXPECT_EQ(Probe(frame).m_viewOptions.snapshotFolder, shots);

    // The next window.
    qvtest::CloseFrame(frame);
    frame = qvtest::CreateFrame(start);
    EXPECT_EQ(Probe(frame).m_viewOptions.logFolder, logs) << "kept in Quarvix.view";
    Probe(frame).m_openFileDialog->Destroy();
    Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
    {
        qvtest::DialogScript cancel;
        wxCommandEvent click(wxEVT_BUTTON, Probe(frame).m_snapshotButton->GetId());
        frame->OnSnapshotClick(click);
        EXPECT_EQ(cancel.offeredDirectory, wxString(shots));
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
        EXPECT_EQ(cancel.offeredDirectory, wxString(logs));
    }

    // Gone: the standard folder again.
    qvtest::CloseFrame(frame);
    ASSERT_EQ(std::remove((logs + "/not a log.log").c_str()), 0);
    ASSERT_EQ(::rmdir(logs.c_str()), 0);
    frame = qvtest::CreateFrame(start);
    Probe(frame).m_openFileDialog->Destroy();
    Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
    qvtest::DialogScript cancel;
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    EXPECT_EQ(cancel.offeredDirectory, wxString(start.folders.documents));
}

// A save dialog proposes a name of its own each time, not the last file's,
// which its overwrite question would then offer to replace.
TEST_F(FileFoldersGui, TheSnapshotDialogProposesAFreshName) {
    qvtest::DialogScript cancel;  // no path: the dialog is cancelled
    Probe(frame).m_snapshotFileDialog->SetFilename("last shot.jpg");
    wxCommandEvent click(wxEVT_BUTTON, Probe(frame).m_snapshotButton->GetId());
    frame->OnSnapshotClick(click);
    const wxString name = Probe(frame).m_snapshotFileDialog->GetFilename();
    EXPECT_TRUE(name.StartsWith("Quarvix 20")) << name;
    EXPECT_FALSE(Probe(frame).m_snapshotPending);
}

}  // namespace
