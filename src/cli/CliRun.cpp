#include "cli/CliRun.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/CliBlockFiles.h"
#include "cli/CliBlocks.h"
#include "device/DemoLink.h"
#include "device/PortNames.h"
#include "device/SerialPorts.h"
#include "model/Firmware.h"
#include "panel/RunControl.h"
#include "platform/FileFolders.h"
#include "platform/Platform.h"
#include "session/Session.h"
#include "settings/SettingsRecord.h"

namespace qv {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kProgram = "quarvix-cli";

// How often the main thread looks at its stop flag, the session's news and
// the progress line.
constexpr milliseconds kLookEvery{100};

// The recording's waits for the port, as the window's RECORD: a start cuts
// a block read short after two seconds (its data was only for the screen);
// a stop lets the exchange in flight finish, for up to ten.
const PortWait kRecordStartWait{milliseconds(12000), milliseconds(2000)};
const PortWait kRecordStopWait{milliseconds(10000), std::nullopt};
// Stop in Single mode: the read waiting for a trigger is cut short at once.
const PortWait kAbortWait{milliseconds(5000), milliseconds(0)};

// What the session tells this program, from its pump; the main thread
// waits for it.
class Listener : public SessionListener {
public:
    void Attach(Session& session, std::uint64_t blocksWanted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_session = &session;
        m_accept = blocksWanted;
    }

    // The store is copied here, on the pump, before the next cycle can
    // replace the block: each block is taken exactly once.
    void BlockPublished() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_session || m_accept == 0) return;
        --m_accept;
        m_blocks.push_back(m_session->CopyStore());
        m_news.notify_all();
    }
    void SingleCaptureEnded(int) override { Note(m_singleEnded); }
    void LinkLost(bool) override { Note(m_linkLost); }
    void LogWriteFailed(unsigned) override { Note(m_logFailed); }

    // Waits up to timeout for news; true when a block is there.
    std::optional<BlockStore> NextBlock(milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_news.wait_for(lock, timeout, [this] { return !m_blocks.empty() || m_linkLost || m_singleEnded; });
        if (m_blocks.empty()) return std::nullopt;
        BlockStore block = std::move(m_blocks.front());
        m_blocks.pop_front();
        return block;
    }
    bool TakeSingleEnded() {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool ended = m_singleEnded;
        m_singleEnded = false;
        return ended;
    }
    bool LinkLostHeard() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_linkLost;
    }
    bool LogFailed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_logFailed;
    }
    void Wait(milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_news.wait_for(lock, timeout, [this] { return m_linkLost || m_logFailed; });
    }

private:
    void Note(bool& flag) {
        std::lock_guard<std::mutex> lock(m_mutex);
        flag = true;
        m_news.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_news;
    Session* m_session = nullptr;
    std::uint64_t m_accept = 0;
    std::deque<BlockStore> m_blocks;
    bool m_singleEnded = false;
    bool m_linkLost = false;
    bool m_logFailed = false;
};

// The block reads' countdown, ticked once a second as the window's timer
// ticks it; stopped and joined when it goes.
class Ticker {
public:
    explicit Ticker(Session& session)
        : m_thread([this, &session] {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; }))
                  session.BlockTicks().fetch_sub(1);
          }) {}
    ~Ticker() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;  // last: started once the members above exist
};

// The progress line on a terminal: written over itself, cleared at the end.
class Progress {
public:
    Progress(std::ostream& err, bool shown) : m_err(err), m_shown(shown) {}
    ~Progress() { Clear(); }
    void Show(const std::string& text) {
        if (!m_shown) return;
        const auto now = Clock::now();
        if (m_written && now - m_last < milliseconds(250)) return;
        m_last = now;
        m_err << "\r" << text << "\x1b[K" << std::flush;
        m_written = true;
    }
    void Clear() {
        if (m_written) m_err << "\r\x1b[K" << std::flush;
        m_written = false;
    }

private:
    std::ostream& m_err;
    bool m_shown;
    bool m_written = false;
    Clock::time_point m_last{};
};

std::string FirmwareText(int code) {
    const std::string version = FirmwareOf(code).idText;
    return version.empty() ? "unknown (code " + std::to_string(code) + ")" : version;
}

// The port's explanations are written for the window, whose Connect button
// tries again; here a new run does.
std::string CommandLineWords(std::string text) {
    const std::string button = "press Connect again";
    for (std::size_t at = text.find(button); at != std::string::npos; at = text.find(button, at))
        text.replace(at, button.size(), "run quarvix-cli again");
    return text;
}

int Failed(std::ostream& err, const std::string& message, int status = kCliExitFailed) {
    err << kProgram << ": " << message << "\n";
    return status;
}

int LinkLostStatus(std::ostream& err, const std::string& port, const std::string& what) {
    return Failed(err, "the link to the instrument on " + port + " was lost" + what, kCliExitLinkLost);
}

int ListPorts(std::ostream& out) {
    const std::unique_ptr<SerialPorts> ports = MakeSystemSerialPorts();
    for (int number : ChoosePorts(*ports, std::nullopt).numbers) out << ports->PortText(number) << "\n";
    return kCliExitOk;
}

// The session's blocks into the CSV and the JSON lines until the count is
// reached, the link is lost or a stop is asked for.
int Capture(Session& session, Listener& listener, const CliOptions& o, const CliEnvironment& env,
            const std::string& port, std::ostream& out, std::ostream& err) {
    std::unique_ptr<BlockCsv> csv;
    if (!o.csvPath.empty()) csv = std::make_unique<BlockCsv>(o.csvPath, out, o.exportOptions, o.probes);
    std::unique_ptr<BlockFiles> files;
    if (!o.outputs.empty()) files = std::make_unique<BlockFiles>(o.outputs, o.probes);
    const InstrumentIdentity identity = session.Identity();
    Progress progress(err, env.progress);
    std::uint64_t taken = 0;
    int status = kCliExitOk;
    std::string problem;

    session.Start();
    session.StartPump();
    while (taken < o.blocks) {
        if (env.stopRequested && env.stopRequested()) break;
        if (std::optional<BlockStore> block = listener.NextBlock(kLookEvery)) {
            ++taken;
            if (csv && !csv->Block(taken, *block, o.panel, identity)) {
                problem = csv->Error();
                status = kCliExitFailed;
                break;
            }
            if (files && !files->Block(*block, o.panel, identity)) {
                problem = files->Error();
                status = kCliExitFailed;
                break;
            }
            if (o.measure) {
                out << BlockMeasurementJson(taken, *block, o.panel, o.probes) << "\n" << std::flush;
                if (!out) {
                    problem = "standard output cannot be written";
                    status = kCliExitFailed;
                    break;
                }
            }
            progress.Show("block " + std::to_string(taken) + " of " + std::to_string(o.blocks));
            continue;
        }
        if (listener.LinkLostHeard()) {
            status = kCliExitLinkLost;
            break;
        }
        // A single capture delivered ends acquisition: the next is armed.
        if (listener.TakeSingleEnded() && taken < o.blocks && !session.Running()) session.Start();
    }
    progress.Clear();

    // Stopped before the port is taken: no cycle starts after this one.
    const bool wasRunning = session.Running().exchange(false);
    if (wasRunning && o.panel.runMode == RunMode::Single && !session.LinkLost()) {
        // A capture still waiting for its trigger: waiting firmware is told
        // to give it up, once the read has been cut short.
        if (const PortLease lease = session.WaitForPort(kAbortWait, nullptr))
            if (StopSendsAbort(RunMode::Single, session.FirmwareVersion())) session.SendAbort();
    }
    session.StopPump();

    // Every block taken is kept, whatever ended the capture.
    if (csv && status != kCliExitFailed && !csv->Finish()) {
        problem = csv->Error();
        status = kCliExitFailed;
    }
    if (files && status != kCliExitFailed && !files->Finish()) {
        problem = files->Error();
        status = kCliExitFailed;
    }
    if (status == kCliExitLinkLost)
        return LinkLostStatus(err, port, " after " + std::to_string(taken) + " of " + std::to_string(o.blocks) +
                                             " blocks");
    if (status != kCliExitOk) return Failed(err, problem);
    if (taken < o.blocks)
        err << kProgram << ": stopped after " << taken << " of " << o.blocks << " blocks\n";
    return kCliExitOk;
}

int Record(Session& session, Listener& listener, const CliOptions& o, const CliEnvironment& env,
           const std::string& port, std::ostream& err) {
    // The settings go out and acquisition is on before the recording
    // starts, as the window's RECORD needs; the pump is not running yet, so
    // no cycle comes between the settings and "REC".
    session.Start();
    {
        const PortLease lease = session.WaitForPort(kRecordStartWait, nullptr);
        if (!lease) return Failed(err, "the port to the instrument stayed busy; nothing was recorded");
        SettingsRecord record;
        StoreFrontPanel(record, o.panel);
        const LogHeader header = session.MakeLogHeader(EncodeSettingsRecord(record));
        int error = 0;
        const Session::RecordingStart started = session.StartRecording(o.logPath, header, error);
        if (started == Session::RecordingStart::NotCreated)
            return Failed(err, "the log file \"" + o.logPath + "\" could not be created (" + std::strerror(error) + ")");
        if (started == Session::RecordingStart::NotWritten)
            return Failed(err, "the log file \"" + o.logPath + "\" could not be written (" + std::strerror(error) + ")");
    }
    session.StartPump();

    Progress progress(err, env.progress);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + o.recordFor;
    bool stopped = false;
    while (Clock::now() < end) {
        if (env.stopRequested && env.stopRequested()) {
            stopped = true;
            break;
        }
        if (listener.LinkLostHeard() || listener.LogFailed()) break;
        listener.Wait(kLookEvery);
        char text[96];
        std::snprintf(text, sizeof text, "recording %.1f s of %.1f s into %s",
                      std::chrono::duration<double>(Clock::now() - start).count(),
                      std::chrono::duration<double>(o.recordFor).count(), o.logPath.c_str());
        progress.Show(text);
    }
    progress.Clear();

    // Acquisition stops first, as the window's Stop does: nothing is sent
    // between the stream's tail and the end. The stop sends "#SP" and reads
    // what was still on its way into the log.
    session.Running() = false;
    const int error = session.StopRecording(kRecordStopWait, nullptr);
    session.StopPump();
    if (error != 0)
        return Failed(err, "the log file \"" + o.logPath + "\" could not be written (" + std::strerror(error) +
                               "); it keeps everything recorded before the failure");
    if (listener.LogFailed())
        return Failed(err, "the log file \"" + o.logPath + "\" could not be written; it keeps everything recorded "
                           "before the failure");
    if (listener.LinkLostHeard())
        return LinkLostStatus(err, port, "; the log \"" + o.logPath + "\" keeps everything received before");
    if (stopped) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(Clock::now() - start).count());
        err << kProgram << ": stopped; the log \"" << o.logPath << "\" holds the first " << text << "\n";
    }
    return kCliExitOk;
}

}  // namespace

int RunCliJob(const CliOptions& o, const CliEnvironment& env, std::ostream& out, std::ostream& err) {
    for (const std::string& note : o.notes) err << kProgram << ": " << note << "\n";
    if (o.job == CliJob::ListPorts) return ListPorts(out);

    // The instrument: the demo's (the simulator, or the built-in one) or
    // the port given.
    DemoLink demo;
    std::string portText;
    if (o.demo) {
        demo = StartDemoLink();
        if (!demo.note.empty()) err << kProgram << ": " << demo.note << "; the demo runs on the instrument built into the program\n";
        portText = demo.port;
    } else {
        portText = o.port.value_or(std::string());
    }
    const std::unique_ptr<SerialPorts> ports = DemoPorts(demo.builtIn);
    const int number = ports->PortNumberFromText(portText);
    OpenError openError;
    std::unique_ptr<ByteLine> line;
    if (number != kInvalidPort) line = ports->OpenPort(number, openError);
    else openError = OpenError{OpenFault::NoName, 0};
    if (!line) return Failed(err, CommandLineWords(ports->ExplainOpenFailure(portText, number, openError)));

    // The calibration files are where the window keeps them.
    const std::optional<std::string> dir =
        o.dir ? std::optional<std::string>(AbsolutePath(*o.dir)) : std::nullopt;
    const FileFolders folders = ChooseFileFolders(GatherFolderFacts(), dir);

    Listener listener;
    Session session(listener);
    listener.Attach(session, o.job == CliJob::Capture ? o.blocks : 0);
    const Identification id = session.Identify(*line, folders.data);
    if (!id.Identified())
        return Failed(err, id.lineLost ? "the line to " + portText + " went away during the identification"
                                       : "no Quarvix answered on " + portText);
    if (o.job == CliJob::Identify) {
        out << "port: " << portText << "\n"
            << "id: " << id.idText << "\n"
            << "serial: " << id.serialText << "\n"
            << "bluetooth: " << id.btAddressText << "\n"
            << "firmware: " << FirmwareText(id.firmwareVersion) << "\n";
        return out.flush() ? kCliExitOk : Failed(err, "standard output cannot be written");
    }
    session.AttachLine(std::move(line));
    PanelState panel;
    panel.front = o.panel;
    // The session adds the instrument's firmware and zero offsets.
    session.Publish(panel);

    int status = kCliExitOk;
    {
        const Ticker ticker(session);
        status = o.job == CliJob::Capture ? Capture(session, listener, o, env, portText, out, err)
                                          : Record(session, listener, o, env, portText, err);
        session.StopPump();
    }
    session.CloseLine();
    return status;
}

int RunCli(const std::vector<std::string>& args, const char* version, const CliEnvironment& env, std::ostream& out,
           std::ostream& err) {
    const std::unique_ptr<SerialPorts> ports = MakeSystemSerialPorts();
    const CliCommand command = ReadCliCommand(args, ports.get());
    switch (command.action) {
        case CliCommand::Action::Help:
            out << CliHelpText();
            return kCliExitOk;
        case CliCommand::Action::Version:
            out << kProgram << " " << version << "\n";
            return kCliExitOk;
        case CliCommand::Action::Error:
            err << kProgram << ": " << command.message << "\n"
                << "Try 'quarvix-cli --help'.\n";
            return kCliExitUsage;
        case CliCommand::Action::Run:
            break;
    }
    return RunCliJob(command.options, env, out, err);
}

}  // namespace qv
