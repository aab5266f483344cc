// Opening and saving data files: a full file of 1000 points, and 10 MB of
// content that is no data file at all (empty lines, headers, one key
// repeated), which must open in well under a second without memory growing
// beyond a few times the file's size.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "core/number_text.h"
#include "io/cp932.h"
#include "io/data_file.h"

using namespace zorvell;

namespace {

constexpr std::size_t kTenMegabytes = std::size_t{10} << 20;

std::string Repeat(std::string_view line, std::size_t totalBytes) {
    std::string bytes;
    bytes.reserve(totalBytes + line.size());
    while (bytes.size() < totalBytes)
        bytes += line;
    return bytes;
}

DataFileState ThousandPoints() {
    DataFileState s;
    s.ParamCount = 1000;
    s.CoefCount = 21;
    s.TitleLines = {"最小二乗法による近似式解析プログラム"};
    s.BottomAxisTitle = "入力 x";
    s.LeftAxisTitle = "出力 y";
    for (int i = 0; i < 1000; ++i) {
        s.XTexts.push_back(FormatNumber(i * 0.125L - 3));
        s.YTexts.push_back(FormatNumber(1.0L / (i + 7)));
    }
    for (int k = 0; k < 21; ++k)
        s.CoefTexts.push_back(FormatNumber(k * 1.5L));
    return s;
}

// The content of each case, written to a file that the benchmark opens.
std::string Content(int which) {
    switch (which) {
    case 0:
        return Repeat("\n", kTenMegabytes);
    case 1:
        return Repeat("\r\n", kTenMegabytes);
    case 2:
        return Repeat("[a]\r\n", kTenMegabytes);
    case 3:
        return EncodeCp932("[基本情報]\r\n") + Repeat("a=\r\n", kTenMegabytes);
    default: {
        ProfileFile file(QStringLiteral("memory.csv"));
        WriteDataFile(file, ThousandPoints());
        return file.Bytes();
    }
    }
}

const char* const kLabels[] = {"10 MB empty lines (LF)", "10 MB empty lines (CR LF)",
                               "10 MB of [a] lines", "10 MB of a= lines in 基本情報",
                               "1000 points"};

void BM_OpenDataFile(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.csv"));
    const std::string bytes = Content(which);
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
    state.SetLabel(kLabels[which]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_OpenDataFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SaveDataFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.csv"));
    const DataFileState s = ThousandPoints();
    for (auto _ : state)
        WriteDataFile(path, s);
    state.SetLabel("1000 points over the same file");
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
