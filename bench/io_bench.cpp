// Data files through the io layer. BM_WriteDataFile/<points> writes what Save
// As writes over an existing file, BM_LoadDataFile/<points> reads it back as
// Open does; 100 points beside 1000 show whether the time grows in proportion
// to the file. The window's commands on top of these are BM_SaveDataFile and
// BM_OpenDataFile among the window benchmarks.
// BM_OpenNonDataFile/<case> opens 10 MB of content that is no data file at
// all (empty lines, headers, one key repeated), which must be done with in
// well under a second without memory growing beyond a few times the file.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "bench/bench_points.h"
#include "core/fp_environment.h"
#include "core/least_squares.h"
#include "core/working_state.h"
#include "io/cp932.h"
#include "io/data_file.h"
#include "io/state_file.h"

using namespace zorvell;

namespace {

// A fitted working state with n points at degree 20, saved once into a folder
// of its own.
struct FileBench {
    QTemporaryDir folder;
    QString fileName = folder.filePath(QStringLiteral("points.csv"));
    std::unique_ptr<WorkingState> state = std::make_unique<WorkingState>();

    explicit FileBench(int n) {
        SetupFloatingPointEnvironment();
        state->Points.CoefCount = kMaxCoefs;
        bench::LoadBenchPoints(state->Points, n);
        FitPolynomial(state->Points);
        WriteDataFile(fileName, SaveAsState(*state));
    }
};

void BM_WriteDataFile(benchmark::State& state) {
    FileBench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) WriteDataFile(bench.fileName, SaveAsState(*bench.state));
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

}  // namespace
