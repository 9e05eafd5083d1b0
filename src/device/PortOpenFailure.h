#pragma once
// Why a serial port could not be opened, and what the user can do about it,
// in the program's words. The causes a Linux user meets are told apart: no
// such device, no permission (the dialout group), a port another program
// holds (named when it can be found through /proc), and the two system
// services that take serial ports on their own, ModemManager and brltty.
#include <string>
#include <vector>

namespace qv {

enum class OpenFault {
    None,
    NoName,        // the text names no serial port at all
    Missing,       // no such device (unplugged, never there)
    NoPermission,  // the node exists, the user may not open it
    Busy,          // another program holds it
    NotSerial,     // the node is no terminal
    Other,
};

struct OpenError {
    OpenFault fault = OpenFault::None;
    int error = 0;  // errno of the failing step
};

// The services that take serial ports by themselves, by command name.
constexpr const char* kModemManagerProgram = "ModemManager";
constexpr const char* kBrlttyProgram = "brltty";

// The fault an errno of open(), flock() or the line set-up stands for.
OpenFault FaultOfErrno(int error);

// Linux only (PortOpenFailureLinux.cpp), from /proc and the device node:
// a process that has the device open.
struct PortHolder {
    long pid = 0;
    std::string program;  // its command name (/proc/<pid>/comm)
};

// The processes whose open files (procRoot/<pid>/fd/*) lead to the same
// file as devicePath, this process left out; the one holding a lock on it
// (procRoot/locks) first. Processes whose folders the user may not read are
// not seen, unless they hold the lock.
std::vector<PortHolder> FindPortHolders(const std::string& devicePath, const std::string& procRoot = "/proc");

// Pids of running processes with this command name.
std::vector<long> FindProgram(const std::string& program, const std::string& procRoot = "/proc");

// The facts a message is built from, gathered by GatherOpenFacts.
struct OpenFacts {
    std::vector<PortHolder> holders;
    bool modemManagerRuns = false;
    bool brlttyRuns = false;
    std::string group;  // the group that may use the device, "dialout" unless the node says otherwise
};

OpenFacts GatherOpenFacts(const std::string& devicePath, const OpenError& error,
                          const std::string& procRoot = "/proc");

// The sentence(s) telling the user what went wrong with `portText` (as typed
// or listed; devicePath is empty when it names no port) and what to do.
std::string ExplainOpenFailure(const std::string& portText, const std::string& devicePath,
                               const OpenError& error, const OpenFacts& facts);

// Windows: OpenError::error holds the system's error code (GetLastError) of
// the failing step. The codes the messages tell apart:
constexpr int kWinFileNotFound = 2;        // ERROR_FILE_NOT_FOUND: no such port
constexpr int kWinPathNotFound = 3;        // ERROR_PATH_NOT_FOUND
constexpr int kWinAccessDenied = 5;        // ERROR_ACCESS_DENIED
constexpr int kWinSharingViolation = 32;   // ERROR_SHARING_VIOLATION
constexpr int kWinSemaphoreTimeout = 121;  // ERROR_SEM_TIMEOUT: a Bluetooth port found no device
constexpr int kWinAlreadyExists = 183;     // ERROR_ALREADY_EXISTS: this program's claim on the port
constexpr int kWinDeviceNotConnected = 1167;  // ERROR_DEVICE_NOT_CONNECTED

// The fault a failed CreateFile's code stands for. A COM port's driver
// answers access denied (or a sharing violation) when another program has
// the port open, since ports open exclusively; any other device's access
// denied is a matter of permission.
OpenFault FaultOfWindowsError(int code, bool comPort);

// What went wrong opening `port` ("COM3"; empty when portText names no
// port) and what the user can do, in Windows' terms. systemText is the
// system's own message for error.error, told when no better sentence fits.
std::string ExplainWindowsOpenFailure(const std::string& portText, const std::string& port,
                                      const OpenError& error, const std::string& systemText);

}  // namespace qv
