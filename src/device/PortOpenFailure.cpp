/*
 * Turns a failed attempt to open a serial port into advice for the user, in two steps.
 * FaultOfErrno and FaultOfWindowsError first reduce a system error code to an OpenFault;
 * ExplainOpenFailure and ExplainWindowsOpenFailure then pick the message by that fault. The raw
 * code travels along in OpenError, because some messages quote it or depend on it. The code here
 * does not examine the system itself: port holders, running services and the group come in through
 * OpenFacts, and the Windows error text comes in as an argument.
 */
#include "device/PortOpenFailure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "device/PortDescriptions.h"
#include "platform/Translation.h"

namespace qv {

namespace {

// The services that take serial ports by themselves, and what to do.
struct PortTaker {
    const char* program;
    // Stored untranslated, like the remedy; the text is passed through Translate only when a
    // message is built.
    const char* what;
    const char* remedy;
};

constexpr PortTaker kModemManager = {
    kModemManagerProgram, QV_TEXT("the modem service, which tries every new serial port"),
    QV_TEXT("Stop it while you use the instrument (sudo systemctl stop ModemManager), or keep it away from "
            "this device with a udev rule setting ENV{ID_MM_DEVICE_IGNORE}=\"1\".")};
constexpr PortTaker kBrltty = {
    kBrlttyProgram, QV_TEXT("the braille display service, which claims many USB serial adapters"),
    QV_TEXT("Without a braille display it can go: sudo apt remove brltty, then plug the instrument in again.")};

// The match is exact and case-sensitive, so an empty program name finds nothing. The result points
// at one of the constants above and is not to be freed.
const PortTaker* TakerNamed(const std::string& program) {
    if (program == kModemManager.program) return &kModemManager;
    if (program == kBrltty.program) return &kBrltty;
    return nullptr;
}

// With certain set, the service was found among the port's holders and the sentence names the
// port. Otherwise the service is only known to be running, so the wording stays a guess and path
// is not used.
std::string TakerSentence(const PortTaker& taker, const std::string& path, bool certain) {
    const std::string program = taker.program, what = Translate(taker.what), remedy = Translate(taker.remedy);
    // TRANSLATORS: a service's name, what it is, the port, what to do.
    if (certain) return Translated("%s (%s) has taken %s. %s", program, what, path, remedy);
    return Translated("%s is running and may be the one: %s. %s", program, what, remedy);
}

// Code 0 means no system error was recorded; strerror would describe it as a success, which makes
// no sense inside a failure message.
std::string SystemText(int error) {
    return error ? std::string(std::strerror(error)) : std::string(Translate("unknown reason"));
}

}  // namespace

// ENXIO and ENODEV count as missing although the device node may exist: there is no device behind
// it. On Linux EWOULDBLOCK has the same value as EAGAIN, so adding a case for EAGAIN would not
// compile.
OpenFault FaultOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return OpenFault::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFault::NoPermission;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFault::Busy;
    case ENOTTY:
        return OpenFault::NotSerial;
    default:
        return OpenFault::Other;
    }
}

std::string ExplainOpenFailure(const std::string& portText, const std::string& devicePath,
                               const OpenError& error, const OpenFacts& facts) {
    const std::string& path = devicePath;
    switch (error.fault) {
    case OpenFault::None:
        return std::string();
    case OpenFault::NoName:
        // Judged after cleaning, so a text of blanks alone counts as no choice. The quoted text
        // below is cleaned too, which keeps it on one line and within 48 bytes.
        if (CleanDeviceText(portText).empty())
            return Translate("No port is chosen. Pick one from the list, or type one such as /dev/ttyUSB0.");
        return Translated("\"%s\" is not a serial port name. Pick a port from the list, or type one such as "
                          "/dev/ttyUSB0 or COM1.",
                          CleanDeviceText(portText));
    case OpenFault::Missing: {
        std::string text =
            path.find("rfcomm") != std::string::npos
                ? Translated("There is no %s. Check that the instrument is plugged in and switched on, and that the "
                             "Bluetooth link is bound (rfcomm bind).",
                             path)
                : Translated("There is no %s. Check that the instrument is plugged in and switched on.", path);
        // The hint is tied to ttyUSB paths: a missing /dev/ttyACM0 gets none, even while brltty
        // runs.
        if (facts.brlttyRuns && path.find("ttyUSB") != std::string::npos)
            text += "\n\n" + Translated("brltty is running: it can take a USB serial adapter away as soon as it "
                                         "appears. %s",
                                         std::string(Translate(kBrltty.remedy)));
        return text;
    }
    case OpenFault::NoPermission:
        return Translated("You may not use %s: serial ports belong to the \"%s\" group. Add yourself to it "
                          "with\n\n    sudo usermod -aG %s $USER\n\nthen log out and log in again.",
                          path, facts.group, facts.group);
    case OpenFault::Busy: {
        // All holders are searched for a known service before any is named as an ordinary program.
        // With a terminal program first and the modem service second, the user still gets the
        // service's remedy.
        for (const PortHolder& holder : facts.holders) {
            if (const PortTaker* taker = TakerNamed(holder.program)) return TakerSentence(*taker, path, true);
        }
        if (!facts.holders.empty()) {
            const PortHolder& holder = facts.holders.front();
            // The process number is still given when the name is empty, as in "A program (process
            // 812) is using /dev/ttyUSB0".
            const std::string name = holder.program.empty() ? std::string(Translate("A program")) : holder.program;
            return Translated("%s (process %s) is using %s. Close it, then press Connect again.", name,
                              std::to_string(holder.pid), path);
        }
        // Reached only when no holder is known. Both services may be running, so each adds its own
        // paragraph as a possible cause.
        std::string text = Translated("%s is in use by another program. \"fuser -v %s\" names it (with sudo for "
                                      "other users' programs); close it, then press Connect again.",
                                      path, path);
        if (facts.modemManagerRuns) text += "\n\n" + TakerSentence(kModemManager, path, false);
        if (facts.brlttyRuns) text += "\n\n" + TakerSentence(kBrltty, path, false);
        return text;
    }
    case OpenFault::NotSerial:
        return Translated("%s is not a serial port.", path);
    // Leaves the switch for the general message below. With no default label, compilers that check
    // enum switches can report a fault added later without a case.
    case OpenFault::Other:
        break;
    }
    return Translated("%s could not be opened (%s).", path, SystemText(error.error));
}

// Access denied depends on comPort: Windows opens a COM port for one program at a time and refuses
// a second with this code, so there it means busy; for other names it means a lack of rights.
OpenFault FaultOfWindowsError(int code, bool comPort) {
    switch (code) {
    case kWinFileNotFound:
    case kWinPathNotFound:
    case kWinSemaphoreTimeout:
    case kWinDeviceNotConnected:
        return OpenFault::Missing;
    case kWinAccessDenied:
        return comPort ? OpenFault::Busy : OpenFault::NoPermission;
    case kWinSharingViolation:
    case kWinAlreadyExists:
        return OpenFault::Busy;
    default:
        return OpenFault::Other;
    }
}

namespace {

// "Windows error 5: Access denied", the system's text without its full stop
// and line end.
std::string WindowsReason(int code, const std::string& systemText) {
    // The limit is raised from the default 48 bytes to 160 to leave room for a whole sentence.
    // Cleaning turns the line end into spaces and trims them, which leaves the full stop last for
    // the loop: "Access is denied.\r\n" becomes "Access is denied".
    std::string text = CleanDeviceText(systemText, 160);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    return text.empty() ? Translated("Windows error %s", std::to_string(code))
                        : Translated("Windows error %s: %s", std::to_string(code), text);
}

}  // namespace

std::string ExplainWindowsOpenFailure(const std::string& portText, const std::string& port,
                                      const OpenError& error, const std::string& systemText) {
    const std::string why = WindowsReason(error.error, systemText);
    switch (error.fault) {
    case OpenFault::None:
        return std::string();
    case OpenFault::NoName:
        if (CleanDeviceText(portText).empty())
            return Translate("No port is chosen. Pick one from the list, or type one such as COM3.");
        return Translated("\"%s\" is not a serial port name. Pick a port from the list, or type one such as COM3.",
                          CleanDeviceText(portText));
    case OpenFault::Missing:
        // FaultOfWindowsError folds four codes into Missing, so the code is looked at again here:
        // these two mean that the port exists but its device is out of reach.
        if (error.error == kWinSemaphoreTimeout || error.error == kWinDeviceNotConnected)
            return Translated("%s is there, but the device behind it did not answer (%s). A Bluetooth port reaches "
                              "the instrument only while it is switched on and in range: switch it on, then press "
                              "Connect again.",
                              port, why);
        return Translated("There is no %s on this computer. Check that the instrument is plugged in or paired over "
                          "Bluetooth, and switched on; Device Manager lists the COM ports under \"Ports (COM & "
                          "LPT)\".",
                          port);
    case OpenFault::Busy:
        // Tested before the general busy text, which would blame an unnamed other program.
        if (error.error == kWinAlreadyExists)
            return Translated("Another Quarvix (the window or quarvix-cli) is using %s. Close it, then press Connect "
                              "again.",
                              port);
        return Translated("%s is in use by another program (%s): Windows lets one program at a time open a COM port. "
                          "Close the other program (a terminal program, another copy of Quarvix), then press Connect "
                          "again.",
                          port, why);
    case OpenFault::NoPermission:
        return Translated("Windows does not let this program open %s (%s). Ask the computer's administrator whether "
                          "the port is locked for your account.",
                          port, why);
    // FaultOfWindowsError does not yield this fault; it appears only if the caller sets it in
    // error.
    case OpenFault::NotSerial:
        return Translated("%s is not a serial port.", port);
    case OpenFault::Other:
        break;
    }
    return Translated("%s could not be opened (%s).", port, why);
}

}  // namespace qv
