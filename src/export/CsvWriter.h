#pragma once
// Streaming CSV of the two channels: one row per sample pair, time in
// seconds, CH1 and CH2 in volts, after any number of comment lines ("# "
// and the text) and the column names. Rows are formatted from integers
// (microseconds, millivolts), so every value is exact and a long log writes
// at disk speed; memory stays at one output buffer whatever the length.
//
//     qv::CsvWriter csv(sink, qv::CsvScale{250, {20, 20}});
//     csv.WriteComment("time base: 2,5 ms/div");
//     csv.WriteColumnNames();
//     csv.WritePairs(firstPairIndex, {ch1, ch2}, count);  // screen values
//     csv.Finish();                                     // false: the sink failed
//
// With CsvOptions::blockColumn every row starts with the number of the
// capture block it belongs to (WriteBlockPairs), and the column names with
// "block": a program that captures several blocks writes them in one table
// with the converter's columns and numbers.
//
// MakeCsvSampleWriter is the same CSV behind the export interface
// (SampleWriter.h): the header's comments, the column names, then the runs.
//
// Toolkit-free. Thread-compatible: one writer per thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/ByteSink.h"
#include "export/SampleWriter.h"
#include "model/FrontPanel.h"

namespace qv {

struct CsvScale {
    std::int64_t microsecondsPerPair = 0;  // pair index to time
    // Each channel's screen value to volts (0 for "GND").
    std::array<std::int32_t, kChannelCount> millivoltsPerUnit{};
};

struct CsvOptions {
    bool blockColumn = false;  // a leading "block" column: the run's block number
    // The locale's table: "0,5;1,25" where a spreadsheet reads the decimal
    // comma. The comment lines stay as they are.
    char separator = ',';
    char decimal = '.';
};

// Whether a table with these can be read back: not a decimal comma between
// commas, nor a separator or decimal mark that is a digit, a sign or a line end.
bool CsvOptionsReadable(const CsvOptions& options);

// The header row written by WriteColumnNames (without a block column, with
// the default separator).
constexpr const char* kCsvColumnNames = "time_s,ch1_V,ch2_V";

class CsvWriter {
public:
    CsvWriter(ByteSink& sink, const CsvScale& scale, const CsvOptions& options = {});
    CsvWriter(const CsvWriter&) = delete;
    CsvWriter& operator=(const CsvWriter&) = delete;

    // "# " + text + "\n"; a line break inside text starts a new comment line.
    bool WriteComment(const std::string& text);
    bool WriteColumnNames();
    // The same row for channels of other names: "ch1_V" for "CH1".
    bool WriteColumnNames(const std::array<std::string, kChannelCount>& channelNames);
    // count rows for pairs firstIndex .. firstIndex + count - 1;
    // channels[c][k] is channel c's screen value (pixels above the zero
    // line) of pair firstIndex + k.
    bool WritePairs(std::uint64_t firstIndex, const std::array<const int*, kChannelCount>& channels, std::size_t count);
    // The same rows, each after block in the block column (when there is one).
    bool WriteBlockPairs(std::uint64_t block, std::uint64_t firstIndex,
                         const std::array<const int*, kChannelCount>& channels, std::size_t count);
    // Hands the buffered rest to the sink. False when any write failed.
    bool Finish();

private:
    bool Flush();
    void Reserve(std::size_t bytes);
    char* PutVolts(char* out, int channel, int value) const;
    char* PutSeconds(char* out, std::uint64_t micros) const;

    // The volts text of every screen value a raw level converts to, made
    // once: a row then costs two copies rather than two conversions.
    static constexpr int kCachedValues = 1024;  // screen values -512 .. 511
    struct VoltsText {
        char text[8];
        std::uint8_t length;
    };

    ByteSink& m_sink;
    CsvScale m_scale;
    CsvOptions m_options;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
    bool m_ok = true;
    VoltsText m_voltsText[2][kCachedValues];
};

// Decimal text of value / 10^decimals with exactly that many decimals
// ("-0.040" for -40 and 3, "-0,040" with the decimal comma). Exposed for the
// tests of the writer.
std::string FixedPointText(std::int64_t value, int decimals, char point = '.');

std::unique_ptr<SampleWriter> MakeCsvSampleWriter(ByteSink& sink, const CsvOptions& options = {});

}  // namespace qv
