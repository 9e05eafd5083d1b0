// The analyser's window against logs recorded through the simulator: the
// hour-long log from the whole hour down to single samples and back, pans
// by keys and drags to both ends, cursors from clicks, bad logs with the
// program's message, recent logs, dropped files and the PNG picture.
#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "export/ExportFormats.h"
#include "export/TraceFileReader.h"
#include "model/ProbeFactors.h"
#include "gui/analyser/AnalyserGuiSupport.h"
#include "gui/panel/PanelGuiSupport.h"

namespace {

// One hour at "2,5 ms/div": 14.4 million pairs (29 MB), made once per test
// program and removed when it ends.
class HourLogFile {
public:
    // The process id in the name keeps two test programs running at once from writing the same
    // file. When the generator fails, the path is emptied, which tells the tests there is no log
    // and the destructor that there is nothing to remove.
    HourLogFile() : m_path("/tmp/qv_analyser_hour_" + std::to_string(::getpid()) + ".log") {
        if (!qvtest::MakeSimLog(m_path, "--seconds=3600 --time-base=12")) m_path.clear();
    }
    ~HourLogFile() {
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The log is made on the first call, so a run that skips the hour test never pays for it. The
// reference stays valid until the program ends, and the path is empty when generation failed, so
// check it before use.
const std::string& HourLog() {
    static const HourLogFile file;
    return file.Path();
}

// Each test gets a new window and its own folder, so recent logs and exports from one test can't
// reach the next. Events are handed straight to the window's handlers, and the results are read
// back through Window(), Cursors() and Log().
class AnalyserTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new AnalyserFrame(wxString(ConfigPath()));
        frame->Show();
        // The tests work out pointer positions and zoom from the canvas size, so they must not
        // start before the layout has given it a real width.
        ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Canvas()->GetClientSize().x > 300; }, 5000));
    }
    // Destroy() on a top-level window only schedules the deletion. Pumping events afterwards lets
    // it happen while the folder still exists, since the fixture's members go after TearDown.
    void TearDown() override {
        if (frame) frame->Destroy();
        qvtest::PumpFor(50);
    }
    std::string ConfigPath() const { return dir.File("config/quarvix/analyser.conf"); }
    AnalyserCanvas* Canvas() const { return frame->Canvas(); }
    // This refers to the live view, which changes with each event. Copy a value such as First()
    // into a double before sending the next event if it is to be compared later.
    const qv::ViewWindow& Window() const { return frame->Canvas()->Window(); }

    qvtest::TempWorkDir dir;
    // The window is released with Destroy(), not delete. A test may destroy it and put a new one
    // here; TearDown then destroys the replacement.
    AnalyserFrame* frame = nullptr;
};

TEST_F(AnalyserTest, HourLogZoomsFromTheWholeHourToSingleSamplesAndBack) {
    ASSERT_FALSE(HourLog().empty());
    qvtest::ReadFileBytes(HourLog());  // in the page cache, as for a log just recorded
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(frame->OpenLog(HourLog()));
    // Update() paints the invalidated area at once, so the time taken below includes the first
    // paint and not only the loading.
    Canvas()->Update();
    // A figure for the log, not a target: timing targets are met by
    // tests/bench/analyser_view.cpp and tools/measure-analyser-first-view.sh.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("open and first paint of the hour: %.0f ms\n", ms);
    RecordProperty("open_and_first_paint_ms", std::to_string(ms));
    // 3600 s at 250 us a pair is 14,400,000 pairs. VisibleEnd() is one past the last visible pair,
    // so for the whole log it equals the count.
    ASSERT_EQ(frame->Log()->Count(), 14400000u);
    EXPECT_TRUE(Window().ShowsAll());
    EXPECT_EQ(Window().VisibleEnd(), 14400000u);
    EXPECT_NE(frame->GetTitle().Find(wxT("Quarvix Data Analizer")), wxNOT_FOUND);
    qvtest::Screenshot("step-00-whole-hour");

    // Zoom in with the wheel about a point two thirds along, a screenshot at
    // each step, until single samples stand apart.
    const int x = qv::PlotLayout::kLeft + Window().Width() * 2 / 3;
    // Mouse events carry the canvas x, while SampleAt() counts pixels from the plot's left edge,
    // hence the subtraction.
    const double anchor = Window().SampleAt(x - qv::PlotLayout::kLeft);
    int step = 0;
    double previous = Window().SamplesPerPixel();
    // The limit of 40 ends the loop if the zoom never reaches its finest step; the check after the
    // loop then fails instead of the test hanging.
    while (!Window().AtFinest() && step < 40) {
        qvtest::Wheel(Canvas(), x, 10);  // ten notches: 1.25^10 = 9.3 times
        ++step;
        ASSERT_LT(Window().SamplesPerPixel(), previous);
        previous = Window().SamplesPerPixel();
        // The sample under the pointer must stay there at each step. The anchor is taken once,
        // before the loop, so small drifts would add up and show.
        EXPECT_NEAR(Window().SampleAt(x - qv::PlotLayout::kLeft), anchor, 1.0) << "step " << step;
        char name[64];
        std::snprintf(name, sizeof name, "step-%02d-zoom-in-%.3g-samples-a-pixel", step, Window().SamplesPerPixel());
        qvtest::Screenshot(name);
    }
    ASSERT_TRUE(Window().AtFinest());
    // From 14400 to 1/64 is a factor of 921,600, a little over six steps of 9.3 times, so the
    // seventh reaches the limit. A wider plot starts with fewer samples a pixel and may need only
    // six.
    EXPECT_GE(step, 6);  // 14400 samples a pixel down to 1/64 is many steps
    // At 64 pixels a sample the plot holds Width() / 64 samples. The 3 covers the remainder lost
    // in the integer division and the samples partly visible at the two edges.
    EXPECT_LE(Window().VisibleEnd() - Window().VisibleBegin(), static_cast<std::size_t>(Window().Width() / 64 + 3));

    // And back out by the wheel, to the whole hour.
    int out = 0;
    while (!Window().ShowsAll() && out < 40) {
        qvtest::Wheel(Canvas(), x, -10);
        ++out;
        char name[64];
        // Counting on from the zoom-in steps keeps the pictures in order when sorted by name.
        std::snprintf(name, sizeof name, "step-%02d-zoom-out-%.3g-samples-a-pixel", step + out,
                      Window().SamplesPerPixel());
        qvtest::Screenshot(name);
    }
    EXPECT_TRUE(Window().ShowsAll());
    EXPECT_DOUBLE_EQ(Window().First(), 0);
}

TEST_F(AnalyserTest, KeysAndDragsPanToBothEndsAndZeroShowsTheWholeLog) {
    const std::string path = dir.File("ten.log");
    ASSERT_TRUE(qvtest::MakeSimLog(path, "--seconds=10 --time-base=14"));
    ASSERT_TRUE(frame->OpenLog(path));
    const std::size_t n = frame->Log()->Count();
    ASSERT_EQ(n, 25000u);  // 10 s at 400 us a pair

    qvtest::Key(Canvas(), '+');
    qvtest::Key(Canvas(), '+');
    qvtest::Key(Canvas(), '+');
    const double span = Window().SamplesPerPixel() * Window().Width();
    // Each '+' halves the visible span, so three leave an eighth: 25000 / 8 = 3125 pairs. Panning
    // keeps the span, so the checks below reuse it.
    EXPECT_NEAR(span, n / 8.0, 1.0);
    qvtest::Key(Canvas(), WXK_END);
    EXPECT_EQ(Window().VisibleEnd(), n);
    // The view stops with its right edge on the end of the log: 25000 - 3125 = 21875.
    EXPECT_NEAR(Window().First(), n - span, 1e-6);
    const double atEnd = Window().First();
    qvtest::Key(Canvas(), WXK_LEFT);
    // An arrow key moves by a tenth of the visible span, here 312.5 pairs, so First() goes from
    // 21875 to 21562.5.
    EXPECT_NEAR(Window().First(), atEnd - span / 10, 1e-6);
    qvtest::Key(Canvas(), WXK_PAGEDOWN);  // already at the end: stays
    EXPECT_NEAR(Window().First(), atEnd, 1e-6);
    qvtest::Key(Canvas(), WXK_HOME);
    EXPECT_DOUBLE_EQ(Window().First(), 0);

    // A drag to the left shows later samples; far enough, the end.
    const int y = Canvas()->GetClientSize().y / 2;
    qvtest::Mouse(Canvas(), wxEVT_LEFT_DOWN, 600, y, true);
    qvtest::Mouse(Canvas(), wxEVT_MOTION, 500, y, true);
    EXPECT_NEAR(Window().First(), 100 * Window().SamplesPerPixel(), 1e-6);
    // The pointer runs on to x = -5500, far outside the window, 6100 pixels from the press. With
    // an eighth of the log in view the end is seven plot widths away, so this distance is enough
    // for a plot up to 871 pixels wide.
    for (int k = 1; k <= 60; ++k) qvtest::Mouse(Canvas(), wxEVT_MOTION, 500 - 100 * k, y, true);
    qvtest::Mouse(Canvas(), wxEVT_LEFT_UP, -5500, y);
    EXPECT_EQ(Window().VisibleEnd(), n);
    EXPECT_FALSE(frame->Canvas()->Cursors().x1);  // a drag places no cursor
    // And back to the start by dragging right.
    qvtest::Mouse(Canvas(), wxEVT_LEFT_DOWN, 100, y, true);
    for (int k = 1; k <= 60; ++k) qvtest::Mouse(Canvas(), wxEVT_MOTION, 100 + 100 * k, y, true);
    qvtest::Mouse(Canvas(), wxEVT_LEFT_UP, 6100, y);
    EXPECT_DOUBLE_EQ(Window().First(), 0);

    qvtest::Key(Canvas(), '0');
    // The drags changed only the position, so the view was still zoomed in to an eighth when '0'
    // was pressed.
    EXPECT_TRUE(Window().ShowsAll());
}

TEST_F(AnalyserTest, ClicksPlaceTheCursorsOnTheSamplesUnderThePointer) {
    const std::string path = dir.File("c.log");
    ASSERT_TRUE(qvtest::MakeSimLog(path, "--seconds=2 --time-base=12"));
    ASSERT_TRUE(frame->OpenLog(path));
    // The log has 2 s / 250 us = 8000 pairs, so six halvings leave 125 in view. After Home these
    // start at pair 0, which puts pairs 20, 60 and 90 all inside the plot.
    for (int k = 0; k < 6; ++k) qvtest::Key(Canvas(), '+');  // 64 times: a few samples a pixel or fewer
    qvtest::Key(Canvas(), WXK_HOME);
    const int y = Canvas()->GetClientSize().y / 2;
    const int x1 = qvtest::XOfSample(Canvas(), 20), x2 = qvtest::XOfSample(Canvas(), 60);
    qvtest::Mouse(Canvas(), wxEVT_LEFT_DOWN, x1, y, true);
    // The release is at the same x as the press, which makes this a click; movement in between
    // would make it a drag, and a drag places no cursor.
    qvtest::Mouse(Canvas(), wxEVT_LEFT_UP, x1, y);
    // The right button sets X2 on the press alone, so no release is sent.
    qvtest::Mouse(Canvas(), wxEVT_RIGHT_DOWN, x2, y);
    ASSERT_TRUE(Canvas()->Cursors().x1 && Canvas()->Cursors().x2);
    EXPECT_NEAR(static_cast<double>(*Canvas()->Cursors().x1), 20, 1);
    EXPECT_NEAR(static_cast<double>(*Canvas()->Cursors().x2), 60, 1);
    EXPECT_NE(frame->MeasurementRange()->GetLabel().Find(wxT("Measurements of")), wxNOT_FOUND);
    qvtest::Screenshot("cursors");

    // Shift + click moves X2; a click outside the plot moves nothing.
    const int x3 = qvtest::XOfSample(Canvas(), 90);
    qvtest::Mouse(Canvas(), wxEVT_LEFT_DOWN, x3, y, true, true);
    qvtest::Mouse(Canvas(), wxEVT_LEFT_UP, x3, y, false, true);
    EXPECT_NEAR(static_cast<double>(*Canvas()->Cursors().x2), 90, 1);
    qvtest::Mouse(Canvas(), wxEVT_RIGHT_DOWN, 5, y);
    EXPECT_NEAR(static_cast<double>(*Canvas()->Cursors().x2), 90, 1);
}

TEST_F(AnalyserTest, BadFilesGiveTheProgramsMessageAndKeepTheLogShown) {
    const std::string good = dir.File("good.log");
    ASSERT_TRUE(qvtest::MakeSimLog(good, "--seconds=1"));
    ASSERT_TRUE(frame->OpenLog(good));
    std::ofstream(dir.File("text.log")) << "Quarvix lag, not a log at all\n";
    std::vector<unsigned char> badMarker = qvtest::ReadFileBytes(good);
    // One flipped bit is the only difference from the good log, so the refusal must come from
    // checking the content and not the length.
    badMarker[236] ^= 0x01;
    qvtest::WriteFileBytes(dir.File("marker.log"), badMarker);

    // Unusable content and a file that can't be opened give different messages. The folder is a
    // case of its own because on Linux a plain read-only open() of a folder succeeds, yet it must
    // be reported as one that can't be opened.
    const struct {
        std::string file;
        wxString message;
    } cases[] = {
        {dir.File("text.log"), wxT("Invalid log data.")},
        {dir.File("marker.log"), wxT("Invalid log data.")},
        {dir.File("missing.log"), wxString::Format(wxT("The file \"%s\" cannot be opened."), dir.File("missing.log"))},
        {dir.Path(), wxString::Format(wxT("The file \"%s\" cannot be opened."), dir.Path())},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count of one below covers this case's message only.
        qvtest::DialogAnswers answers;
        EXPECT_FALSE(frame->OpenLog(c.file)) << c.file;
        ASSERT_EQ(answers.seen.size(), 1u) << c.file;
        EXPECT_EQ(answers.seen[0].message, c.message);
        EXPECT_EQ(answers.seen[0].caption, wxT("Quarvix"));
        EXPECT_EQ(frame->Log()->Path(), good);
    }
}

TEST_F(AnalyserTest, RecentLogsAreRememberedInTheirOwnFileAndAVanishedOneLeavesTheList) {
    const std::string a = dir.File("a.log"), b = dir.File("b.log");
    ASSERT_TRUE(qvtest::MakeSimLog(a, "--seconds=1"));
    ASSERT_TRUE(qvtest::MakeSimLog(b, "--seconds=1"));
    ASSERT_TRUE(frame->OpenLog(a));
    ASSERT_TRUE(frame->OpenLog(b));
    ASSERT_EQ(frame->History().GetCount(), 2u);
    EXPECT_EQ(frame->History().GetHistoryFile(0), wxString(b));  // the latest first
    // The first window is still open here, so the list must be saved when a log is opened, not
    // when the window closes.
    std::ifstream saved(ConfigPath());
    ASSERT_TRUE(saved.good());

    // A new window (a new start of the program) lists them again and opens
    // one from the menu.
    frame->Destroy();
    frame = new AnalyserFrame(wxString(ConfigPath()));
    frame->Show();
    ASSERT_EQ(frame->History().GetCount(), 2u);
    // The menu ids follow the list order: b was opened last and is entry 1, so wxID_FILE2 picks a.
    wxCommandEvent pick(wxEVT_MENU, wxID_FILE2);
    frame->GetEventHandler()->ProcessEvent(pick);
    ASSERT_TRUE(frame->Log());
    EXPECT_EQ(frame->Log()->Path(), a);

    ::unlink(b.c_str());
    // Opening a from the menu may have moved it to the top of the list, so b's place is looked up,
    // not assumed.
    const std::size_t bIndex = frame->History().GetHistoryFile(0) == wxString(b) ? 0 : 1;
    qvtest::DialogAnswers answers;
    wxCommandEvent gone(wxEVT_MENU, wxID_FILE1 + static_cast<int>(bIndex));
    frame->GetEventHandler()->ProcessEvent(gone);
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(frame->History().GetCount(), 1u);
    EXPECT_EQ(frame->History().GetHistoryFile(0), wxString(a));
}

TEST_F(AnalyserTest, ConfigPathThatIsNotAFileIsLeftAloneAndTheWindowStillWorks) {
    ASSERT_EQ(::mkdir(dir.File("cfgdir").c_str(), 0700), 0);
    // Opening a pipe for reading normally waits until some process opens it for writing, and none
    // does here. A window that simply opened its config path would hang in its constructor.
    ASSERT_EQ(::mkfifo(dir.File("cfgdir/fifo.conf").c_str(), 0600), 0);
    frame->Destroy();
    frame = new AnalyserFrame(wxString(dir.File("cfgdir/fifo.conf")));  // must not block on the pipe
    frame->Show();
    const std::string a = dir.File("a.log");
    ASSERT_TRUE(qvtest::MakeSimLog(a, "--seconds=1"));
    ASSERT_TRUE(frame->OpenLog(a));
    // The recent list still works in memory although it has no file to be kept in.
    EXPECT_EQ(frame->History().GetCount(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("cfgdir/fifo.conf").c_str(), &st), 0);
    // Opening the log changed the recent list, and that must not have replaced the pipe with a
    // regular file.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A pipe with a writer that keeps it open and has written a valid file's
// text: reading it would wait for ever for the end that never comes. It is
// refused at once, left a pipe, and the recent logs live with the window.
TEST_F(AnalyserTest, ConfigThatIsAPipeWithAWriterIsNeitherReadNorReplaced) {
    ASSERT_EQ(::mkdir(dir.File("cfgdir").c_str(), 0700), 0);
    const std::string fifo = dir.File("cfgdir/analyser.conf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string text = "[RecentFiles]\nfile1=/nowhere/x.log\n";
    ASSERT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    frame->Destroy();
    frame = new AnalyserFrame(wxString(fifo));
    frame->Show();
    EXPECT_EQ(frame->History().GetCount(), 0u);
    const std::string a = dir.File("a.log");
    ASSERT_TRUE(qvtest::MakeSimLog(a, "--seconds=1"));
    ASSERT_TRUE(frame->OpenLog(a));
    EXPECT_EQ(frame->History().GetCount(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ::close(writer);
}

// A damaged file (not UTF-8, NULs, lines of nothing) gives no recent logs
// and no message; the next save replaces it whole with a good one, and no
// temporary file of the replacement stays beside it.
TEST_F(AnalyserTest, DamagedConfigIsReadAsEmptyAndReplacedWhole) {
    const std::string config = ConfigPath();
    ASSERT_EQ(::system(("mkdir -p '" + dir.File("config/quarvix") + "'").c_str()), 0);
    {
        std::ofstream out(config, std::ios::binary);
        out << std::string("[Recent\xff\xfe\0Files\n=\n\n\x80file1\n", 22);
    }
    frame->Destroy();
    qvtest::DialogAnswers answers;
    frame = new AnalyserFrame(wxString(config));
    frame->Show();
    EXPECT_EQ(frame->History().GetCount(), 0u);
    const std::string a = dir.File("a.log");
    ASSERT_TRUE(qvtest::MakeSimLog(a, "--seconds=1"));
    ASSERT_TRUE(frame->OpenLog(a));
    EXPECT_TRUE(answers.seen.empty());
    std::ifstream saved(config);
    const std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("a.log"), std::string::npos) << content;
    DIR* folder = ::opendir(dir.File("config/quarvix").c_str());
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(folder))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(folder);
    EXPECT_EQ(names, std::vector<std::string>{"analyser.conf"});

    // Read back by a new window from the file's text.
    frame->Destroy();
    frame = new AnalyserFrame(wxString(config));
    frame->Show();
    ASSERT_EQ(frame->History().GetCount(), 1u);
    EXPECT_EQ(frame->History().GetHistoryFile(0), wxString(a));
}

// A log that takes a while (a sparse body of 300 MB) is read behind a
// progress dialog while the window is served; the dialog's Cancel ends the
// load without a message, the log shown before stays, and a later open
// works.
TEST_F(AnalyserTest, LongLoadShowsProgressAndItsCancelKeepsTheLogShown) {
    const std::string small = dir.File("small.log"), big = dir.File("big.log");
    ASSERT_TRUE(qvtest::MakeSimLog(small, "--seconds=1"));
    ASSERT_TRUE(qvtest::MakeSimLog(big, "--seconds=1 --time-base=12"));
    ASSERT_EQ(::truncate(big.c_str(), 356 + 300LL * 1024 * 1024), 0);
    ASSERT_TRUE(frame->OpenLog(small));

    qvtest::DialogAnswers answers;
    bool dialogSeen = false, cancelled = false;
    int ticks = 0;
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        wxProgressDialog* dialog = frame->LoadDialog();
        if (!dialog || cancelled) return;
        dialogSeen = true;
        EXPECT_TRUE(frame->Loading());
        // The dialog's own Cancel button, as a click sends it.
        if (auto* button = wxDynamicCast(dialog->FindWindow(wxID_CANCEL), wxButton)) {
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
            cancelled = true;
        }
    });
    press.Start(100);
    EXPECT_FALSE(frame->OpenLog(big));
    press.Stop();
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(cancelled);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_FALSE(frame->Loading());
    EXPECT_EQ(frame->LoadDialog(), nullptr);
    ASSERT_TRUE(frame->Log());
    EXPECT_EQ(frame->Log()->Path(), small);
    EXPECT_TRUE(frame->IsEnabled());

    // Uncancelled, the same log opens in full.
    ASSERT_TRUE(frame->OpenLog(big));
    EXPECT_EQ(frame->Log()->Count(), 300u * 1024 * 1024 / 2);
    EXPECT_EQ(frame->History().GetHistoryFile(0), wxString(big));
}

TEST_F(AnalyserTest, DroppedLogOpens) {
    const std::string a = dir.File("dropped.log");
    ASSERT_TRUE(qvtest::MakeSimLog(a, "--seconds=1"));
    // The frame hands out the base class, and OnDropFiles() belongs to the file target. Calling it
    // directly stands in for a real drag from another program.
    auto* target = dynamic_cast<wxFileDropTarget*>(frame->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString names;
    names.Add(wxString(a));
    EXPECT_TRUE(target->OnDropFiles(10, 10, names));
    // The log need not be open when OnDropFiles() returns, so events are pumped until it is.
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Log() != nullptr; }, 3000));
    EXPECT_EQ(frame->Log()->Path(), a);
}

TEST_F(AnalyserTest, PictureIsAPngFileWhoseNameEndsInPng) {
    const std::string a = dir.File("p.log");
    ASSERT_TRUE(qvtest::MakeSimLog(a, "--seconds=2"));
    ASSERT_TRUE(frame->OpenLog(a));
    // A name already ending in .png, in either case, is kept; otherwise .png is added after
    // whatever is there, so view.jpg becomes view.jpg.png.
    const struct {
        std::string given, written;
    } cases[] = {
        {dir.File("view"), dir.File("view.png")},
        {dir.File("view.PNG"), dir.File("view.PNG")},
        {dir.File("view.jpg"), dir.File("view.jpg.png")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frame->SavePicture(c.given), wxString(c.written));
        const std::vector<unsigned char> bytes = qvtest::ReadFileBytes(c.written);
        ASSERT_GT(bytes.size(), 8u) << c.written;
        // A PNG file starts with an 8-byte signature whose bytes 1 to 3 are these letters; byte 0
        // is not text.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << c.written;
        wxImage image(wxString(c.written), wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetSize(), Canvas()->GetClientSize());
    }
    qvtest::DialogAnswers answers;
    EXPECT_EQ(frame->SavePicture(dir.File("no/such/folder/v.png")), wxString());
    EXPECT_EQ(answers.seen.size(), 1u);
}

}  // namespace

namespace {

// Leaves out blank lines and '#' comment lines, so row 0 is the column header and data row k is
// rows[1 + k]. A file that can't be opened gives no rows, which the callers' size checks catch.
std::vector<std::string> DataRows(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    return rows;
}

// Reads four bytes, lowest first, as WAV headers store numbers: A0 0F 00 00 gives 4000. The top
// byte is widened before the shift because as an int it could run into the sign bit. The caller
// must make sure that at + 3 is within the data.
std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST_F(AnalyserTest, ExportsTheWholeLogOrTheRangeBetweenTheCursorsAsCsvAndWav) {
    const std::string path = dir.File("e.log");
    ASSERT_TRUE(qvtest::MakeSimLog(path, "--seconds=3 --time-base=12"));
    ASSERT_TRUE(frame->OpenLog(path));
    const qv::AnalysedLog& log = *frame->Log();
    ASSERT_EQ(log.Count(), 12000u);

    EXPECT_EQ(frame->Export(dir.File("all"), AnalyserFrame::ExportFormat::Csv, false), wxString(dir.File("all.csv")));
    std::vector<std::string> rows = DataRows(dir.File("all.csv"));
    ASSERT_EQ(rows.size(), 1 + log.Count());
    EXPECT_EQ(rows[0], "time_s,ch1_V,ch2_V");

    // The range between the cursors, X2 before X1: pairs 1234 .. 5678.
    Canvas()->SetCursors({5678, 1234});
    EXPECT_EQ(frame->Export(dir.File("part.CSV"), AnalyserFrame::ExportFormat::Csv, true),
              wxString(dir.File("part.CSV")));
    rows = DataRows(dir.File("part.CSV"));
    // Both cursor pairs belong to the range and their order doesn't matter: 5678 - 1234 + 1 = 4445
    // data rows, plus the header.
    ASSERT_EQ(rows.size(), 1 + (5678 - 1234 + 1u));
    for (std::size_t k : {std::size_t{0}, std::size_t{17}, std::size_t{5678 - 1234}}) {
        double t = 0, v1 = 0, v2 = 0;
        ASSERT_EQ(std::sscanf(rows[1 + k].c_str(), "%lf,%lf,%lf", &t, &v1, &v2), 3) << rows[1 + k];
        const std::size_t i = 1234 + k;
        // Times count from the start of the log, not of the range, so the first exported row is at
        // 1234 * 250 us = 0.3085 s.
        EXPECT_NEAR(t, i * 250e-6, 1e-9);
        // What the analyser shows of that pair (no channel of this log is flat).
        EXPECT_NEAR(v1, log.Volts(0, i), 1e-9) << rows[1 + k];
        EXPECT_NEAR(v2, log.Volts(1, i), 1e-9) << rows[1 + k];
    }

    EXPECT_EQ(frame->Export(dir.File("part.wav"), AnalyserFrame::ExportFormat::Wav, true),
              wxString(dir.File("part.wav")));
    const std::vector<unsigned char> wav = qvtest::ReadFileBytes(dir.File("part.wav"));
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(wav[22], 2);                 // channels
    EXPECT_EQ(Le32(wav, 24), 4000u);       // pairs a second at 250 us
    EXPECT_EQ(wav[34], 16);                // bits
    // A 44-byte header and then 4 bytes a pair, two channels of 16 bits: 44 + 4 * 4445 = 17824. An
    // extra chunk in the file would break this.
    EXPECT_EQ(wav.size(), 44 + 4 * (5678 - 1234 + 1u));

    // Without both cursors there is no range to export.
    Canvas()->SetCursors({});
    EXPECT_EQ(frame->Export(dir.File("none.csv"), AnalyserFrame::ExportFormat::Csv, true), wxString());
    // An output that cannot be written says so and leaves nothing.
    qvtest::DialogAnswers answers;
    // An empty name is how Export() reports failure; the reason goes to the user in the message
    // checked below.
    EXPECT_EQ(frame->Export(dir.File("no/such/out.csv"), AnalyserFrame::ExportFormat::Csv, false), wxString());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_NE(answers.seen[0].message.Find(wxT("cannot be written")), wxNOT_FOUND);
}

// Its own exports open as the log did: the same pairs and values, the
// title names the file, and the window's export of what it opened (here
// X1 to X2) reads back as the values shown.
TEST_F(AnalyserTest, ExportsOpenAsTheLogAndExportAgain) {
    const std::string path = dir.File("r.log");
    ASSERT_TRUE(qvtest::MakeSimLog(path, "--seconds=1 --time-base=12"));
    ASSERT_TRUE(frame->OpenLog(path));
    const std::size_t count = frame->Log()->Count();
    std::vector<int> logValues[2];
    for (int c = 0; c < 2; ++c) {
        logValues[c].resize(count);
        frame->Log()->Read(c, 0, count, logValues[c].data());
    }
    for (const char* format : {"csv", "npy", "sr"}) {
        if (!qv::TraceFormatReadable(format) || !qv::FindFormatByName(format)) continue;
        SCOPED_TRACE(format);
        ASSERT_TRUE(frame->OpenLog(path));
        const wxString written = frame->Export(dir.File(std::string("r.") + format), format, false);
        ASSERT_FALSE(written.empty());
        ASSERT_TRUE(frame->OpenLog(written));
        const qv::AnalysedLog& trace = *frame->Log();
        EXPECT_TRUE(trace.FromTrace());
        EXPECT_NE(frame->GetTitle().Find(wxString(wxT("r.")) + format), wxNOT_FOUND);
        ASSERT_EQ(trace.Count(), count);
        if (std::string(format) == "csv") {
            // Beside the test program, to be looked at: the CSV shown as its log was.
            Canvas()->Update();
            const wxString shot = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/analyser_csv.png";
            Canvas()->Picture().ConvertToImage().SaveFile(shot, wxBITMAP_TYPE_PNG);
        }
        for (int c = 0; c < 2; ++c) {
            std::vector<int> values(count);
            trace.Read(c, 0, count, values.data());
            EXPECT_EQ(values, logValues[c]) << c;
        }
        Canvas()->SetCursors({100, 199});
        const wxString again = frame->Export(dir.File(std::string("again-") + format), "csv", true);
        ASSERT_FALSE(again.empty());
        qv::TraceFile back;
        ASSERT_TRUE(qv::ReadTraceFile(std::string(again.utf8_str()), back).Ok());
        ASSERT_EQ(back.Count(), 100u);
        EXPECT_NEAR(back.volts[0][0], trace.Volts(0, 100), 1e-9);
        EXPECT_NEAR(back.volts[1][99], trace.Volts(1, 199), 1e-9);
    }
}

// Sets the locale's variables for numbers while it lives.
class NumbersLocale {
public:
    explicit NumbersLocale(const char* name) {
        for (const char* v : {"LC_ALL", "LC_NUMERIC"}) {
            const char* old = std::getenv(v);
            m_saved.push_back({v, old ? std::optional<std::string>(old) : std::nullopt});
        }
        ::setenv("LC_ALL", name, 1);
        ::unsetenv("LC_NUMERIC");
    }
    ~NumbersLocale() {
        for (const auto& [name, value] : m_saved) {
            if (value) ::setenv(name, value->c_str(), 1);
            else ::unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// What a spreadsheet set to the user's locale reads as columns: under a
// decimal comma, ';' between the columns and the same numbers with commas.
TEST_F(AnalyserTest, TheCsvTakesTheSeparatorAndDecimalMarkOfTheUsersLocale) {
    const std::string path = dir.File("l.log");
    ASSERT_TRUE(qvtest::MakeSimLog(path, "--seconds=1 --time-base=12"));
    ASSERT_TRUE(frame->OpenLog(path));
    {
        NumbersLocale c("C");
        ASSERT_FALSE(frame->Export(dir.File("c.csv"), AnalyserFrame::ExportFormat::Csv, false).empty());
    }
    {
        NumbersLocale german("de_DE.UTF-8");  // generated by tools/install-deps.sh
        ASSERT_FALSE(frame->Export(dir.File("de.csv"), AnalyserFrame::ExportFormat::Csv, false).empty());
    }
    const std::vector<std::string> point = DataRows(dir.File("c.csv")), comma = DataRows(dir.File("de.csv"));
    ASSERT_EQ(point.size(), comma.size());
    ASSERT_GT(point.size(), 100u);
    EXPECT_EQ(point[0], "time_s,ch1_V,ch2_V");
    EXPECT_EQ(comma[0], "time_s;ch1_V;ch2_V");
    for (std::size_t i = 1; i < point.size(); ++i) {
        std::string swapped = point[i];
        for (char& ch : swapped) ch = ch == ',' ? ';' : ch == '.' ? ',' : ch;
        ASSERT_EQ(comma[i], swapped) << "row " << i;
    }
}

// The View menu's probe entries: CH2 at x10 makes its measured levels, its
// cursor volts and its exported volts ten times the input's, CH1 and the
// times stay, and the choice is kept for the next window.
TEST_F(AnalyserTest, AProbeFactorFromTheMenuReadsVoltsAtTheTipAndIsKept) {
    const std::string path = dir.File("p.log");
    ASSERT_TRUE(qvtest::MakeSimLog(path, "--seconds=1 --time-base=12"));
    ASSERT_TRUE(frame->OpenLog(path));
    const qv::AnalysedLog& log = *frame->Log();
    Canvas()->SetCursors({100, 3000});
    const auto cell = [&](int row, int column) { return frame->MeasurementList()->GetItemText(row, column); };
    const int maxRow = static_cast<int>(qv::Measurement::Maximum), freqRow = static_cast<int>(qv::Measurement::Frequency);
    const wxString ch1Max = cell(maxRow, 1), ch2Max = cell(maxRow, 2), ch2Freq = cell(freqRow, 2);
    const double ch2Volts = log.Volts(1, 500);
    ASSERT_NE(ch2Volts, 0.0);
    ASSERT_EQ(frame->Export(dir.File("x1.csv"), AnalyserFrame::ExportFormat::Csv, false), wxString(dir.File("x1.csv")));

    // "CH2 probe" > "x10", as a click on it sends it.
    wxMenu* view = frame->GetMenuBar()->GetMenu(frame->GetMenuBar()->FindMenu(_("&View")));
    ASSERT_NE(view, nullptr);
    wxMenu* probe = nullptr;
    for (wxMenuItem* item : view->GetMenuItems())
        if (item->GetSubMenu() && item->GetItemLabelText() == wxString::Format(_("CH%d probe"), 2))
            probe = item->GetSubMenu();
    ASSERT_NE(probe, nullptr);
    wxMenuItem* x10 = probe->FindItemByPosition(1);
    ASSERT_EQ(x10->GetItemLabelText(), wxString::FromUTF8(qv::ProbeFactorAt(1).label));
    wxCommandEvent click(wxEVT_MENU, x10->GetId());
    frame->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(frame->Probes(), (qv::ProbeFactors{1, 10}));
    EXPECT_TRUE(x10->IsChecked());

    EXPECT_DOUBLE_EQ(log.Volts(1, 500), ch2Volts * 10);
    EXPECT_EQ(cell(maxRow, 1), ch1Max);
    EXPECT_NE(cell(maxRow, 2), ch2Max);
    EXPECT_EQ(cell(freqRow, 2), ch2Freq);
    ASSERT_EQ(frame->Export(dir.File("x10.csv"), AnalyserFrame::ExportFormat::Csv, false),
              wxString(dir.File("x10.csv")));
    const std::vector<std::string> plain = DataRows(dir.File("x1.csv")), tip = DataRows(dir.File("x10.csv"));
    ASSERT_EQ(plain.size(), tip.size());
    for (std::size_t i : {std::size_t{1}, std::size_t{501}, plain.size() - 1}) {
        double t0 = 0, a0 = 0, b0 = 0, t1 = 0, a1 = 0, b1 = 0;
        ASSERT_EQ(std::sscanf(plain[i].c_str(), "%lf,%lf,%lf", &t0, &a0, &b0), 3) << plain[i];
        ASSERT_EQ(std::sscanf(tip[i].c_str(), "%lf,%lf,%lf", &t1, &a1, &b1), 3) << tip[i];
        EXPECT_DOUBLE_EQ(t1, t0);
        EXPECT_DOUBLE_EQ(a1, a0);
        EXPECT_NEAR(b1, b0 * 10, 1e-4) << i;
    }

    // The next window reads CH2 at x10 from the analyser's own file.
    frame->Destroy();
    frame = new AnalyserFrame(wxString(ConfigPath()));
    EXPECT_EQ(frame->Probes(), (qv::ProbeFactors{1, 10}));
}

}  // namespace
