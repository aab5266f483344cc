// zorvell-fit: refits points from scripts, printing what the window would show.
//
//   zorvell-fit [--degree N] [--margins XMIN XMAX YMIN YMAX] [--curve] [--bands]
//               [--accurate] [--centred] [--stats] [--points FILE|-] [--write OUT] [DATAFILE]
//   zorvell-fit --compare [--points FILE|-] [DATAFILE]
//
// --accurate fits with the accurate solver instead of the program's own
// single-precision sums; its curve comes from the solver's own basis.
// --centred (implies --accurate) adds, after the view line, the fit in the
// solver's basis: "formula<TAB>y = Σ b_k ((x − c)/s)^k", "c<TAB>…",
// "s<TAB>…", "b0<TAB>…" up to the degree. These lines are printed also when
// the fit is refused because powers of x would lose its digits.
// --stats adds "stat<TAB>name<TAB>value" lines: n, r2 (— when every y is the
// same), rms, max_residual, max_residual_point and, without --accurate,
// digits: the significant digits the coefficients share with the accurate
// fit (— when that fit fails on the points); then "stat<TAB>se<TAB>k<TAB>v",
// "stat<TAB>se_digits<TAB>k<TAB>d" (the digits of that standard error that hold)
// and "stat<TAB>ci95<TAB>k<TAB>low<TAB>high" for every coefficient, from the
// accurate fit (— when undefined).
//
// --bands (implies --curve) adds the 95 % bands' limits to every curve line:
// "curve<TAB>x<TAB>y<TAB>cl<TAB>ch<TAB>pl<TAB>ph", confidence low and high,
// prediction low and high, "—" where the window would draw no band.
//
// --compare prints, instead of a fit, the figures for choosing the degree for
// every degree the points allow (1 … MaxOfferedDegree):
// "degree<TAB>r2<TAB>adj_r2<TAB>rms<TAB>aicc<TAB>bic<TAB>press_rms", "—" for
// a figure that is undefined and for every figure of a degree the accurate
// solver refuses, then "recommended<TAB>N" (0 when no degree has an AICc).
// It fits nothing else, so it takes neither --degree nor the options that add
// to a fit's output or write it.
//
// --help prints the usage and --version the program's name and version; both
// exit with 0 and fit nothing.
//
// Exit codes: 0 success, 1 a failed or refused fit, 2 bad input.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "commands/document.h"
#include "core/degree_comparison.h"
#include "core/degree_rules.h"
#include "core/fp_environment.h"
#include "core/number_text.h"
#include "core/point_table.h"
#include "core/product.h"
#include "core/visible_text.h"
#include "core/working_state.h"
#include "io/data_file.h"
#include "io/file_path.h"
#include "io/profile_file.h"
#include "io/state_file.h"
#include "points_reader.h"
#include "view/centred_form.h"
#include "view/fit_quality_text.h"
#include "view/recalculation.h"
#include "view/typed_points.h"

namespace zorvell {
namespace {

constexpr int kExitFitFailed = 1;
constexpr int kExitBadInput = 2;

const char kUsage[] =
    "使い方: zorvell-fit [--degree N] [--margins XMIN XMAX YMIN YMAX] [--curve] [--bands]\n"
    "                    [--accurate] [--centred] [--stats] [--points FILE|-] [--write OUT] [DATAFILE]\n"
    "        zorvell-fit --compare [--points FILE|-] [DATAFILE]\n";

// What --help adds below the usage.
const char kOptionHelp[] =
    "\n"
    "データファイル DATAFILE (ウィンドウが保存する形式) か --points の点を近似し、係数を出力します。\n"
    "どちらもなければ組み込みのサンプルデータ (8 点、5 次) を近似します。\n"
    "\n"
    "  --degree N        次数 (1 ～ 20)。点が許す次数まで下げます\n"
    "  --margins XMIN XMAX YMIN YMAX\n"
    "                    グラフ両端の余白位置 (各 0 ～ 4950、既定 4900 50 4900 50)\n"
    "  --curve           近似曲線の標本を curve 行で出力します\n"
    "  --bands           curve 行に 95% 信頼帯と 95% 予測帯の下限・上限を加えます (--curve を含みます)\n"
    "  --accurate        高精度計算で近似します\n"
    "  --centred         中心化した形の近似式も出力します (--accurate を含みます)\n"
    "  --stats           近似の良さを stat 行で出力します\n"
    "  --compare         近似せず、点が許す次数ごとに R²、自由度調整済み R²、RMS、AICc、BIC、\n"
    "                    PRESS RMS を出力し、最後に推奨次数を出力します\n"
    "  --points FILE|-   1 行に 1 点 (x と y) の数値の列のファイル、- は標準入力。区切りはタブ、\n"
    "                    タブがなければコンマ、どちらもなければ空白。1 行目が数値のない行なら見出し、\n"
    "                    空の行と # で始まる行は飛ばします。3 列目からは使いません\n"
    "  --write OUT       作業状態を OUT に保存します (名前を付けて保存と同じ)\n"
    "  --help            この説明を表示して終了します\n"
    "  --version         バージョンを表示して終了します\n"
    "\n"
    "終了コード: 0 成功、1 近似の失敗または拒否、2 引数やファイルの誤り\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool help = false;  // --help: the usage, nothing else
    bool version = false;  // --version
    std::optional<int> degree;
    MarginPositions margins;
    bool marginsGiven = false;
    bool curve = false;
    bool bands = false;
    bool stats = false;
    bool centred = false;
    bool compare = false;
    FitSolver solver = FitSolver::Standard;
    std::optional<std::string> pointsPath;
    std::optional<std::string> dataFile;
    std::optional<std::string> writePath;
};

int ParseInteger(std::string_view text, int low, int high, const char* what) {
    int value = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 100000)
            throw UsageError(std::string(what) + " が不正です: '" + std::string(text) + "'");
        value = value * 10 + (c - '0');
        any = true;
    }
    if (!any || value < low || value > high) {
        throw UsageError(std::string(what) + " は " + std::to_string(low) + " ～ " + std::to_string(high) +
                         " の整数です: '" + std::string(text) + "'");
    }
    return value;
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    auto need = [&](int i, int count, const char* name) {
        if (i + count >= argc) throw UsageError(std::string(name) + " に値がありません");
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Taken where they stand: what follows is not looked at.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
        if (arg == "--version") {
            o.version = true;
            return o;
        }
        if (arg == "--degree") {
            need(i, 1, "--degree");
            o.degree = ParseInteger(argv[++i], 1, kMaxCoefs - 1, "--degree");
        } else if (arg == "--margins") {
            need(i, 4, "--margins");
            o.marginsGiven = true;
            o.margins.xMin =
                static_cast<std::int16_t>(ParseInteger(argv[++i], 0, kMarginPositionMax, "XMIN"));
            o.margins.xMax =
                static_cast<std::int16_t>(ParseInteger(argv[++i], 0, kMarginPositionMax, "XMAX"));
            o.margins.yMin =
                static_cast<std::int16_t>(ParseInteger(argv[++i], 0, kMarginPositionMax, "YMIN"));
            o.margins.yMax =
                static_cast<std::int16_t>(ParseInteger(argv[++i], 0, kMarginPositionMax, "YMAX"));
        } else if (arg == "--curve") {
            o.curve = true;
        } else if (arg == "--bands") {
            o.bands = true;
            o.curve = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--compare") {
            o.compare = true;
        } else if (arg == "--accurate") {
            o.solver = FitSolver::Accurate;
        } else if (arg == "--centred") {
            o.centred = true;
            o.solver = FitSolver::Accurate;
        } else if (arg == "--points") {
            need(i, 1, "--points");
            o.pointsPath = argv[++i];
        } else if (arg == "--write") {
            need(i, 1, "--write");
            o.writePath = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("不明な引数です: '" + VisibleText(arg) + "'");
        } else if (!o.dataFile) {
            o.dataFile = std::string(arg);
        } else {
            throw UsageError("データファイルは 1 つだけ指定できます: '" + VisibleText(arg) + "'");
        }
    }
    if (o.dataFile && o.pointsPath) {
        throw UsageError("--points とデータファイルは同時に指定できません");
    }
    // The comparison is no fit: nothing of one to choose, add or write.
    if (o.compare) {
        const std::pair<bool, const char*> excluded[] = {
            {o.degree.has_value(), "--degree"},
            {o.bands, "--bands"},
            {o.curve, "--curve"},
            {o.stats, "--stats"},
            {o.centred, "--centred"},
            {o.solver == FitSolver::Accurate, "--accurate"},
            {o.writePath.has_value(), "--write"},
            {o.marginsGiven, "--margins"},
        };
        for (const auto& [given, name] : excluded) {
            if (given) throw UsageError(std::string("--compare と ") + name + " は同時に指定できません");
        }
    }
    return o;
}

// Opening a data file as Open does, by the name's bytes as given. A refused
// file is bad input; the refusal names the file. Without a data file or a
// point list the document keeps the start-up sample.
void LoadPoints(const Options& o, Document& document) {
    if (o.dataFile) {
        try {
            document.Open(FilePath::FromBytes(*o.dataFile), false);
        } catch (const DataFileError& e) {
            throw PointsError(e.what());
        }
        return;
    }
    if (!o.pointsPath) return;
    auto state = std::make_unique<WorkingState>();
    PointTable& t = state->Points;
    if (const std::string note = ReadPointsFile(*o.pointsPath, t); !note.empty())
        std::fprintf(stderr, "zorvell-fit: %s\n", note.c_str());
    state->WritePointTexts();
    t.CoefCount = 2;  // plain points start at degree 1
    document.Replace(*state, false);
}

void WriteState(const std::string& path, Document& document) {
    try {
        document.SaveAs(FilePath::FromBytes(path));
    } catch (const FileWriteError& e) {
        throw PointsError(e.what());
    }
}

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void PrintCentredForm(const Recalculation& r) {
    for (const std::string& line : CentredFormLines(r.accurate.basis)) PrintLine(line);
}

constexpr char kNoBand[] = "—";

// The four band limits of curve sample i, each after a tab.
std::string BandColumns(const Recalculation& r, int i) {
    std::string columns;
    const BandLimits& b = r.bands[i];
    for (double limit : {b.confidenceLow, b.confidenceHigh, b.predictionLow, b.predictionHigh})
        columns += "\t" + (r.bandsDefined && limit == limit ? FormatNumber(limit) : std::string(kNoBand));
    return columns;
}

void Print(const Recalculation& r, const FitReport* report, bool centred, bool curve, bool bands) {
    std::string line;
    for (int k = 0; k < kMaxCoefs; ++k) {
        line = std::to_string(k) + "次\t" + r.coefText[k];
        PrintLine(line);
    }
    line = "view\t" + FormatNumber(r.range.xMin) + "\t" + FormatNumber(r.range.xMax) + "\t" +
        FormatNumber(r.range.yMin) + "\t" + FormatNumber(r.range.yMax);
    PrintLine(line);
    if (centred) PrintCentredForm(r);
    if (report) {
        for (const auto& [name, value] : FitStats(*report)) {
            line = "stat\t" + name + "\t" + value;
            PrintLine(line);
        }
    }
    if (!curve) return;
    for (int i = 0; i < r.curveCount; ++i) {
        line = "curve\t" + FormatNumber(r.curve[i].x) + "\t" + FormatNumber(r.curve[i].y);
        if (bands) line += BandColumns(r, i);
        PrintLine(line);
    }
}

std::string FigureText(const std::optional<long double>& value) {
    return value ? FormatNumber(*value) : std::string("—");
}

void PrintComparison(const PointTable& t) {
    const DegreeComparison comparison = CompareDegrees(t, MaxOfferedDegree(CoefLimit(t)));
    for (const DegreeFigures& row : comparison.rows) {
        const std::optional<long double> figures[] = {row.r2,   row.adjustedR2, row.rms,
                                                      row.aicc, row.bic,        row.pressRms};
        std::string line = std::to_string(row.degree);
        for (const std::optional<long double>& figure : figures) line += "\t" + FigureText(figure);
        PrintLine(line);
    }
    PrintLine("recommended\t" + std::to_string(comparison.recommended));
}

int ReportFailedFit(const std::exception& e, const std::optional<std::string>& writePath) {
    std::fprintf(stderr, "zorvell-fit: %s\n", e.what());
    // The file is written only after a fit that succeeded in full.
    if (writePath)
        std::fprintf(stderr, "zorvell-fit: %s には何も書き込んでいません\n", VisibleText(*writePath).c_str());
    return kExitFitFailed;
}

int Run(int argc, char** argv) {
    SetupFloatingPointEnvironment();
    std::optional<std::string> writePath;  // the file --write names, once known
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.help) {
            std::fputs(kUsage, stdout);
            std::fputs(kOptionHelp, stdout);
            return std::fflush(stdout) == 0 ? 0 : kExitBadInput;
        }
        if (options.version) {
            std::printf("zorvell-fit %s\n", FormatFixed(ProductVersion, 2).c_str());
            return std::fflush(stdout) == 0 ? 0 : kExitBadInput;
        }
        writePath = options.writePath;
        ViewState view;
        view.solver = options.solver;
        view.options.margins = options.margins;
        view.options.bands = options.bands;
        Document document(view);
        LoadPoints(options, document);
        if (options.compare) {
            PrintComparison(TypedPoints(document.state()));
            return std::fflush(stdout) == 0 ? 0 : kExitBadInput;
        }
        const Recalculation& result = document.result();
        // The window's degree command, which fits: without --degree the
        // degree in use, lowered to what the points allow like every other.
        try {
            document.ChooseDegree(options.degree.value_or(document.state().Points.CoefCount - 1));
        } catch (...) {
            // A fit refused for powers of x still has its centred form.
            if (options.centred && result.accurate.basisValid) PrintCentredForm(result);
            // The document tells a failed fit with its advice for the window's
            // box; the fit's own failure is what is reported here.
            result.ThrowIfFailed();
            throw;
        }
        if (options.writePath) WriteState(*options.writePath, document);
        FitReport report;
        if (options.stats)
            report = MeasureFit(TypedPoints(document.state()), options.solver, &result.accurate);
        Print(result, options.stats ? &report : nullptr, options.centred, options.curve, options.bands);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "zorvell-fit: %s\n%s", e.what(), kUsage);
        return kExitBadInput;
    } catch (const PointsError& e) {
        std::fprintf(stderr, "zorvell-fit: %s\n", e.what());
        return kExitBadInput;
    } catch (const FloatingPointError& e) {
        return ReportFailedFit(e, writePath);
    } catch (const FitRefusedError& e) {
        return ReportFailedFit(e, writePath);
    }
    return std::fflush(stdout) == 0 ? 0 : kExitBadInput;
}

}  // namespace
}  // namespace zorvell

int main(int argc, char** argv) { return zorvell::Run(argc, argv); }
