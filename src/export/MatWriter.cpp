/*
 * Collects the whole export in memory and writes it as one MAT-file at the end. Begin checks the
 * size and reserves, Pairs converts each run to volts, and Finish builds the time column, lets
 * matio write a temporary file and copies that to the sink. The sink therefore receives nothing
 * before Finish, and nothing at all when a variable fails to write.
 */
#include "export/MatWriter.h"

#include <matio.h>

#include <array>
#include <string>
#include <vector>

#include "export/ExportTempFile.h"

namespace qv {

namespace {

// The 116 characters of text a level 5 file starts with; without it matio
// would write the time of writing.
constexpr char kMatHeaderText[] = "MATLAB 5.0 MAT-file, written by Quarvix";

class MatSampleWriter : public SampleWriter {
public:
    explicit MatSampleWriter(ByteSink& sink) : m_sink(sink) {}

    WriteResult Begin(const ExportHeader& header) override {
        // The limit is 268435455 pairs: at 8 bytes each, a column takes 2147483640 bytes, just
        // under 2 GiB. Checking here refuses the export before anything is reserved.
        if (header.pairCount > kMatMaxPairs) return WriteResult::NotInFormat("too many samples for a MAT file");
        m_header = header;
        for (std::vector<double>& v : m_volts) v.reserve(header.pairCount);
        m_begun = true;
        return WriteResult::Done();
    }

    WriteResult Pairs(const SampleRun& run) override {
        // Comparing with the room left, rather than adding the count to the size, cannot overflow.
        // Both channels grow together, so the first one's size stands for both.
        if (!m_begun || run.count > m_header.pairCount - m_volts[0].size()) return WriteResult::CannotWrite();
        // The times of a range of a log go on from its start, as in the CSV.
        if (m_volts[0].empty()) m_firstPair = run.firstPair;
        // Only the first run's firstPair is kept. Later runs must follow on without a gap, since
        // Finish numbers the times consecutively from it.
        for (int c = 0; c < kChannelCount; ++c) {
            std::vector<double>& v = m_volts[static_cast<std::size_t>(c)];
            const int* values = run.values[static_cast<std::size_t>(c)];
            for (std::size_t k = 0; k < run.count; ++k) v.push_back(m_header.Volts(c, values[k]));
        }
        return WriteResult::Done();
    }

    WriteResult Finish() override {
        // Too few pairs fail here, as too many do in Pairs, so the columns always have the length
        // the header promised.
        if (!m_begun || m_volts[0].size() != m_header.pairCount) return WriteResult::CannotWrite();
        // matio writes to a path and not to a ByteSink, hence the detour through a file.
        ExportTempFile file;
        mat_t* mat = Mat_CreateVer(file.Path().c_str(), kMatHeaderText, MAT_FT_MAT5);
        if (!mat) return WriteResult::CannotWrite();
        // The third column exists only from here on, so memory peaks at 24 bytes a pair during the
        // write.
        std::vector<double> t(m_header.pairCount);
        for (std::size_t i = 0; i < t.size(); ++i) t[i] = m_header.Seconds(m_firstPair + i);
        bool ok = Column(mat, "t", t) && Column(mat, "ch1", m_volts[0]) && Column(mat, "ch2", m_volts[1]) &&
                  Settings(mat);
        // Closing must come before CopyTo, as data may still be buffered until then, and a failed
        // close makes the file unusable. It runs even after a failed variable, to release the
        // handle.
        if (Mat_Close(mat) != 0) ok = false;
        return ok && file.CopyTo(m_sink) ? WriteResult::Done() : WriteResult::CannotWrite();
    }

private:
    // Takes ownership of var and frees it whether or not the write worked. A null var, from a
    // failed create, counts as a failed write, so callers can pass the result of a create call
    // straight in.
    static bool Write(mat_t* mat, matvar_t* var) {
        if (!var) return false;
        const bool ok = Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE) == 0;
        Mat_VarFree(var);
        return ok;
    }

    // matio uses the vector's own memory here instead of a second copy of a large column. The
    // vector must stay alive and unresized until Write returns, and Mat_VarFree leaves its data
    // alone.
    static bool Column(mat_t* mat, const char* name, std::vector<double>& values) {
        size_t dims[2] = {values.size(), 1};
        return Write(mat, Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, values.data(), MAT_F_DONT_COPY_DATA));
    }

    // Without the no-copy flag matio copies the value, which is needed because the parameter is
    // gone once this returns. The name is null because the struct field supplies it.
    static matvar_t* Scalar(double value) {
        size_t dims[2] = {1, 1};
        return Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &value, 0);
    }

    bool Settings(mat_t* mat) const {
        const char* fields[] = {"time_step_s", "sample_rate_Hz", "ch1_V_per_unit", "ch2_V_per_unit", "comments"};
        size_t one[2] = {1, 1};
        // The struct takes over each field set below, so the one Mat_VarFree in Write releases
        // them all. The names used there must match this list.
        matvar_t* settings = Mat_VarCreateStruct("settings", 2, one, fields, 5);
        if (!settings) return false;
        const double step = static_cast<double>(m_header.microsecondsPerPair) * 1e-6;
        Mat_VarSetStructFieldByName(settings, "time_step_s", 0, Scalar(step));
        // No time base that records no time has a rate: 0 then.
        Mat_VarSetStructFieldByName(settings, "sample_rate_Hz", 0, Scalar(step > 0 ? 1 / step : 0));
        // The volts of screen value 1 are the scale itself: 100 mV per unit gives 0.1.
        Mat_VarSetStructFieldByName(settings, "ch1_V_per_unit", 0, Scalar(m_header.Volts(0, 1)));
        Mat_VarSetStructFieldByName(settings, "ch2_V_per_unit", 0, Scalar(m_header.Volts(1, 1)));
        std::string comments;
        for (const std::string& line : m_header.comments) comments += (comments.empty() ? "" : "\n") + line;
        size_t dims[2] = {1, comments.size()};
        Mat_VarSetStructFieldByName(settings, "comments", 0,
                                    Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT8, 2, dims, comments.data(), 0));
        return Write(mat, settings);
    }

    ByteSink& m_sink;
    ExportHeader m_header;
    std::array<std::vector<double>, kChannelCount> m_volts;
    std::uint64_t m_firstPair = 0;
    bool m_begun = false;
};

}  // namespace

std::unique_ptr<SampleWriter> MakeMatSampleWriter(ByteSink& sink) { return std::make_unique<MatSampleWriter>(sink); }

}  // namespace qv
