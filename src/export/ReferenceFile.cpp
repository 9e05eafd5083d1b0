/*
 * Loads one channel of a file as a reference trace. LoadReferenceFile sends a file that starts
 * with the log magic to ReferenceFromLog; anything else goes through ReadTraceFile, is cut to the
 * sample limit and becomes a trace from its volts. Scales named in the comments then replace those
 * the trace came with, and a last check decides whether it can be drawn. Each failure found here
 * comes back as an error text in the result.
 */
#include "export/ReferenceFile.h"

#include <cstdio>
#include <vector>

#include "device/Protocol.h"
#include "export/TraceFileReader.h"
#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"
#include "platform/FileFolders.h"
#include "platform/Translation.h"
#include "platform/RegularFile.h"
#include "recording/LogFormat.h"
#include "screen/ReferenceTrace.h"

namespace qv {

namespace {

// A file that cannot be opened counts as no log, which leaves the error to ReadTraceFile. The
// number of bytes read is passed on, so a file shorter than the magic is judged by what it has.
bool StartsAsLog(const std::string& path) {
    std::FILE* file = OpenRegularFileStream(path);
    if (!file) return false;
    std::uint8_t magic[kLogMagicSize] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    return HasLogMagic(magic, got);
}

// The parts of a comment line after its "key: ", split at ", " (a time
// base's own comma, "2,5 ms/div", has no space after it).
std::vector<std::string> CommentParts(const std::vector<std::string>& comments, const std::string& key) {
    // Only the first line with the key counts. "CH1: ON, DC, 1 V/div" gives "ON", "DC" and "1
    // V/div"; a line that is only the key gives one empty part, and no such line gives none.
    std::vector<std::string> parts;
    for (const std::string& line : comments) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::size_t at = key.size();
        while (at <= line.size()) {
            const std::size_t end = line.find(", ", at);
            parts.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos) break;
            at = end + 2;
        }
        break;
    }
    return parts;
}

// The scales the export's comment lines give the channel, where they name
// the front panel's own.
void TakeNamedScales(const TraceFile& file, int channel, ReferenceTrace& r) {
    // A part must equal a label exactly to count, so "ON" and "DC" simply fall through, and
    // without a match the trace keeps its scale. The factor makes seconds of the table's value:
    // 100000 becomes 0.001.
    for (const std::string& part : CommentParts(file.comments, "time base: "))
        for (int i = 0; i < kTimeBaseIndexCount; ++i)
            if (part == TimeBaseAt(i).label) r.secondsPerDiv = TimeBaseValue(i) * 1e-8;
    for (const std::string& part : CommentParts(file.comments, channel == 0 ? "CH1: " : "CH2: "))
        for (int i = 0; i < kVoltsIndexCount; ++i)
            if (VoltsPerDiv(i) > 0 && part == NearestVoltsScale(i).label) r.voltsPerDiv = VoltsPerDiv(i);
}

}  // namespace

ReferenceLoad LoadReferenceFile(const std::string& path, int channel) {
    // Comes first because channel indexes the volts and the names further down.
    if (channel < 0 || channel >= kChannelCount) {
        ReferenceLoad none;
        none.error = QV_TEXT("No such channel.");
        return none;
    }
    if (StartsAsLog(path)) return ReferenceFromLog(path, channel, &VersionCodeFromId);
    ReferenceLoad load;
    TraceFile file;
    const TraceReadResult read = ReadTraceFile(path, file);
    if (!read.Ok()) {
        load.error = read.error.empty() ? QV_TEXT("The file cannot be read.") : read.error;
        return load;
    }
    // Written as a negation so that a NaN step is refused as well as zero and negative ones.
    if (!(file.secondsPerPair > 0)) {
        load.error = QV_TEXT("The file gives no time between its samples.");
        return load;
    }
    const std::vector<double>& volts = file.volts[static_cast<std::size_t>(channel)];
    std::vector<float> kept;
    // A longer file is cut, not thinned: its first kReferenceSampleLimit samples are kept at their
    // own spacing, so the step stays valid.
    kept.reserve(std::min(volts.size(), kReferenceSampleLimit));
    for (std::size_t k = 0; k < volts.size() && k < kReferenceSampleLimit; ++k)
        kept.push_back(static_cast<float>(volts[k]));
    load.trace = ReferenceFromVolts(std::move(kept), file.secondsPerPair,
                                    FileNameOfPath(path) + " " + file.channelNames[static_cast<std::size_t>(channel)]);
    // Has to follow ReferenceFromVolts, whose assignment to load.trace would overwrite the named
    // scales.
    TakeNamedScales(file, channel, load.trace);
    load.ok = IsDrawable(load.trace);
    if (!load.ok) load.error = QV_TEXT("The file holds too few samples.");
    return load;
}

}  // namespace qv
