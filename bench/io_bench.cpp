// Data files through the io layer. BM_WriteDataFile/<points> writes what Save
// As writes over an existing file, BM_LoadDataFile/<points> reads it back as
// Open does; 100 points beside 1000 show whether the time grows in proportion
// to the file. The window's commands on top of these are BM_SaveDataFile and
// BM_OpenDataFile among the window benchmarks.
// BM_OpenNonDataFile/<case> opens 10 MB of content that is no data file at
// all (empty lines, headers, one key repeated), which must be done with in
// well under a second without memory growing beyond a few times the file.
// BM_ReadPointColumns/30MB reads the columns of 30 MB of "x,y" rows already in
// memory, as a paste or a plain CSV file gives them (≤ 50 ms); its counter
// rss_growth_MB is how far the resident memory rose above what it was with the
// text in memory (≤ 10 MB). BM_ReadPointColumnsUtf16/30MB is the same text as
// the clipboard holds it.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_points.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "core/working_state.h"
#include "io/cp932.h"
#include "io/data_file.h"
#include "io/point_columns.h"
#include "io/state_file.h"

using namespace zorvell;

namespace {

// A fitted working state with n points at degree 20, saved once into a folder
// of its own.
struct FileBench {
    QTemporaryDir folder;
    QString fileName = folder.filePath(QStringLiteral("points.csv"));
    std::unique_ptr<WorkingState> state = std::make_unique<WorkingState>();
    std::vector<std::string> coefTexts;  // as the result table would show them

    explicit FileBench(int n) {
        SetupFloatingPointEnvironment();
        state->Points.CoefCount = kMaxCoefs;
        bench::LoadBenchPoints(state->Points, n);
        state->WritePointTexts();
        FitPolynomial(state->Points);
        for (long double c : state->Points.Coef) coefTexts.push_back(FormatNumber(c));
        WriteDataFile(fileName, SaveAsState(*state, coefTexts));
    }
};

void BM_WriteDataFile(benchmark::State& state) {
    FileBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) WriteDataFile(bench.fileName, SaveAsState(*bench.state, bench.coefTexts));
}
BENCHMARK(BM_WriteDataFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadDataFile(benchmark::State& state) {
    FileBench bench(static_cast<int>(state.range(0)));
    auto opened = std::make_unique<WorkingState>();
    for (auto _ : state) {
        LoadDataFile(bench.fileName, *opened);
        benchmark::DoNotOptimize(opened->Points.ParamCount);
    }
}
BENCHMARK(BM_LoadDataFile)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

constexpr std::size_t kTenMegabytes = std::size_t{10} << 20;

std::string Repeat(std::string_view line, std::size_t totalBytes) {
    std::string bytes;
    bytes.reserve(totalBytes + line.size());
    while (bytes.size() < totalBytes) bytes += line;
    return bytes;
}

struct NonDataFile {
    const char* label;
    std::string (*content)();
};

const NonDataFile kNonDataFiles[] = {
    {"10 MB empty lines (LF)", [] { return Repeat("\n", kTenMegabytes); }},
    {"10 MB empty lines (CR LF)", [] { return Repeat("\r\n", kTenMegabytes); }},
    {"10 MB of [a] lines", [] { return Repeat("[a]\r\n", kTenMegabytes); }},
    {"10 MB of a= lines in 基本情報",
     [] { return EncodeCp932("[基本情報]\r\n") + Repeat("a=\r\n", kTenMegabytes); }},
};

void BM_OpenNonDataFile(benchmark::State& state) {
    const NonDataFile& which = kNonDataFiles[state.range(0)];
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.csv"));
    const std::string bytes = which.content();
    std::ofstream(QDir::toNativeSeparators(path).toStdString(), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (auto _ : state) {
        try {
            const DataFileContent content = ReadDataFile(path);
            benchmark::DoNotOptimize(content.ParamCount);
        } catch (const DataFileError&) {
            // Refused as no data file: what the user gets for such content.
        }
    }
    state.SetLabel(which.label);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_OpenNonDataFile)
    ->DenseRange(0, static_cast<int>(std::size(kNonDataFiles)) - 1)
    ->Unit(benchmark::kMillisecond);

// The process's resident memory in kB: now ("VmRSS") or at most since the
// last ResetPeakResident ("VmHWM").
long ResidentKilobytes(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kilobytes = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            kilobytes = std::atol(line + length + 1);
    std::fclose(status);
    return kilobytes;
}

void ResetPeakResident() {
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

constexpr std::size_t kThirtyMegabytes = 30'000'000;

// Rows "i,2i" up to 30 MB after a header line.
std::string ThirtyMegabytesOfRows() {
    std::string text = "time,value\n";
    text.reserve(kThirtyMegabytes + 32);
    for (long i = 1; text.size() < kThirtyMegabytes; ++i)
        text += std::to_string(i) + "," + std::to_string(2 * i) + "\n";
    return text;
}

template <typename Text>
void ReadColumnsMeasured(benchmark::State& state, const Text& text, std::size_t bytes) {
    long growth = 0;
    for (auto _ : state) {
        const long before = ResidentKilobytes("VmRSS");
        ResetPeakResident();
        const PointColumns block = ReadPointColumns(text, kMaxPoints);
        growth = std::max(growth, ResidentKilobytes("VmHWM") - before);
        benchmark::DoNotOptimize(block.rowCount);
    }
    state.counters["rss_growth_MB"] = static_cast<double>(growth) / 1024.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_ReadPointColumns(benchmark::State& state) {
    const std::string text = ThirtyMegabytesOfRows();
    ReadColumnsMeasured(state, std::string_view(text), text.size());
}
BENCHMARK(BM_ReadPointColumns)->Name("BM_ReadPointColumns/30MB")->Unit(benchmark::kMillisecond);

void BM_ReadPointColumnsUtf16(benchmark::State& state) {
    const std::string rows = ThirtyMegabytesOfRows();
    const std::u16string text(rows.begin(), rows.end());
    ReadColumnsMeasured(state, std::u16string_view(text), rows.size());
}
BENCHMARK(BM_ReadPointColumnsUtf16)->Name("BM_ReadPointColumnsUtf16/30MB")->Unit(benchmark::kMillisecond);

}  // namespace
