// The screen's Export of the shown block: an entry of the right-click menu
// and a file dialog of the export table's formats. What is written is what
// the screen shows, in volts: the last block the instrument sent (its pairs,
// at the settings it was taken at), or while a log is played back the
// log's pairs across the screen; each channel's volts at its probe's tip,
// as the screen reads them. Through the export's writers, as the analyser
// and quarvix-cli write theirs.
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <array>
#include <vector>

#include "export/BlockExport.h"
#include "export/ExportFormats.h"
#include "export/LocaleCsv.h"
#include "mainwindow/OrvelFrame.h"
#include "model/SampleGeometry.h"
#include "platform/Translation.h"
#include "recording/LogPlayback.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenWindow.h"
#include "settings/SettingsRefresh.h"

namespace {

// Menu identifiers: the export's own block above the toolkit's.
enum : int {
    kMenuExportBlock = wxID_HIGHEST + 1600,
    kMenuExportLast = wxID_HIGHEST + 1619,
};

// The file dialog's types: one per format of the table, in its order.
wxString ExportWildcard() {
    wxString wildcard;
    for (const qv::ExportFormat& format : qv::ExportFormats())
        wildcard += (wildcard.empty() ? wxString() : wxString(wxT("|"))) +
                    wxGetTranslation(wxString::FromUTF8(format.kind.c_str())) + wxT("|") +
                    wxString::FromUTF8(qv::DialogPatterns(format));
    return wildcard;
}

}  // namespace

void OrvelFrame::ConnectBlockExportMenu() {
    m_screenPanel->Connect(kMenuExportBlock, kMenuExportLast, wxEVT_MENU,
                           wxCommandEventHandler(OrvelFrame::OnBlockExportMenu), nullptr, this);
}

bool OrvelFrame::ShownBlockExportable() const {
    if (m_isPlayingBack) return m_playback != nullptr;
    const qv::BlockStore store = m_session.CopyStore();
    return store.settingsValid && qv::BlockExportable(store.settings.timeBaseIndex);
}

void OrvelFrame::AppendBlockExportItems(wxMenu* menu) const {
    menu->Append(kMenuExportBlock, _("Export the shown block..."),
                 _("The samples on the screen in volts, as CSV, WAV, NumPy, sigrok or MATLAB file"))
        ->Enable(ShownBlockExportable());
}

void OrvelFrame::OnBlockExportMenu(wxCommandEvent& event) {
    if (event.GetId() != kMenuExportBlock) {
        event.Skip();
        return;
    }
    wxFileDialog dialog(this, _("Export the shown block"), m_saveFileDialog ? m_saveFileDialog->GetDirectory() : wxString(),
                        wxT("block.") + wxString::FromUTF8(qv::ExportFormats().front().extensions.front()),
                        ExportWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (ShowModalDialog(dialog) != wxID_OK) return;
    ExportShownBlock(dialog.GetPath(), dialog.GetFilterIndex());
}

wxString OrvelFrame::ExportShownBlock(const wxString& path, int filterIndex) {
    const std::vector<qv::ExportFormat>& formats = qv::ExportFormats();
    // The name decides the format; a name that names none gets the chosen
    // type's extension and format.
    const std::string typed(path.utf8_str());
    const qv::ExportFormat* format = qv::FindFormatForPath(typed);
    if (!format && filterIndex >= 0 && static_cast<std::size_t>(filterIndex) < formats.size())
        format = &formats[static_cast<std::size_t>(filterIndex)];
    if (!format) format = &formats.front();
    const std::string target = qv::PathWithExtension(typed, *format);

    qv::ExportHeader header;
    std::array<std::vector<int>, qv::kChannelCount> values;
    std::uint64_t firstPair = 0;
    if (m_isPlayingBack) {
        if (!m_playback) return wxEmptyString;
        // The log's pairs across the screen, as the measurements take them.
        const qv::FrontPanel panel = ReadFrontPanel();
        const int pairs = qv::ScreenPairs(panel.timeBase, true);
        const qv::ScreenWindow w = qv::PlaybackWindow(m_playback->Count(), pairs, m_mouse.hOffset, m_mouse.hOffsetFine);
        const int count = std::max(std::min(w.available, pairs + 1), 0);
        for (std::vector<int>& v : values) v.resize(static_cast<std::size_t>(count));
        if (count > 0) m_playback->Read(w.start, count, values[0].data(), values[1].data());
        header.microsecondsPerPair = qv::RecordTimeStep(panel.timeBase);
        for (int c = 0; c < qv::kChannelCount; ++c)
            header.channels[static_cast<std::size_t>(c)].millivoltsPerUnit =
                qv::MillivoltsPerScreenUnit(panel.channels[static_cast<std::size_t>(c)].volts) *
                qv::ProbeFactorOrOne(m_viewOptions.probes[static_cast<std::size_t>(c)]);
        header.comments.push_back("Quarvix log: the " + std::to_string(count) + " sample pairs on the screen from pair " +
                                  std::to_string(w.start) + " of " + std::to_string(m_playback->Count()));
        for (int c = 0; c < qv::kChannelCount; ++c) {
            const std::string probe = qv::ProbeComment(panel.channels[static_cast<std::size_t>(c)].volts,
                                                       m_viewOptions.probes[static_cast<std::size_t>(c)]);
            if (!probe.empty()) header.comments.push_back("CH" + std::to_string(c + 1) + probe);
        }
        firstPair = static_cast<std::uint64_t>(std::max(w.start, 0));
    } else {
        const qv::BlockStore store = m_session.CopyStore();
        if (!store.settingsValid || !qv::BlockExportable(store.settings.timeBaseIndex)) return wxEmptyString;
        const qv::InstrumentIdentity identity = m_session.Identity();
        header = qv::CapturedBlockHeader(store.settings, ReadFrontPanel(), identity.idText, identity.calFileName,
                                         "Quarvix block: the " + std::to_string(qv::kPairsPerBlock) +
                                             " sample pairs on the screen",
                                         m_viewOptions.probes);
        for (int c = 0; c < qv::kChannelCount; ++c) {
            const int* samples = store.channels[static_cast<std::size_t>(c)].samples + qv::kFirstBlockPair;
            values[static_cast<std::size_t>(c)].assign(samples, samples + qv::kPairsPerBlock);
        }
    }
    header.pairCount = values[0].size();

    // The window's CSV is the one a spreadsheet of the user's locale reads.
    const std::unique_ptr<qv::SampleWriter> writer =
        qv::OpenFileWriter(target, FactoryOf(*format, qv::LocaleExportOptions(qv::UserDecimalMark())));
    qv::SampleRun run;
    run.firstPair = firstPair;
    run.values = {values[0].data(), values[1].data()};
    run.count = values[0].size();
    qv::WriteResult result = writer->Begin(header);
    if (result.Ok()) result = writer->Pairs(run);
    if (result.Ok()) result = writer->Finish();
    if (!result.Ok()) {
        wxMessageDialog box(this, wxString::FromUTF8(result.error), wxT("Quarvix"), wxOK | wxICON_ERROR);
        ShowModalDialog(box);
        return wxEmptyString;
    }
    return wxString::FromUTF8(target);
}
