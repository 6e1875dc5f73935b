// Cost of the bots' think step in a full 32-bot fight on a dedicated server:
// the simulator's profiled run times the plug-in's StartFrame and every
// engine call made from it, and this benchmark turns its figures into
// counters: our own code's nanoseconds per bot-frame (a bot-frame is one
// bot's think, which ends in exactly one player move), the engine's, and
// the traces and point-contents calls a bot-frame makes; the match's kills
// and shots show that the bots fought.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_run.h"

// The number after "key": in the profile's text, or 0 when it is missing.
static double ThinkBenchFigure(const std::string &text, const std::string &key)
{
    size_t at = text.find("\"" + key + "\":");
    if (at == std::string::npos)
        return 0.0;
    return std::strtod(text.c_str() + at + key.size() + 3, nullptr);
}

static std::string ThinkBenchRead(const std::filesystem::path &path)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The match's totals: the report's last "totals" object.
static std::string ThinkBenchTotals(const std::string &report)
{
    size_t at = report.rfind("\"totals\":");
    return at == std::string::npos ? std::string() : report.substr(at);
}

static void BM_ThinkStep32Bots(benchmark::State &state)
{
    std::filesystem::path temp = std::filesystem::temp_directory_path();
    std::filesystem::path profile = temp / ("zorv-think-" + std::to_string(getpid()) + ".json");
    std::filesystem::path report = temp / ("zorv-think-report-" + std::to_string(getpid()) + ".json");
    std::vector<std::string> args = {"--game",    "valve", "--map",  "arena", "--seconds", "600",
                                     "--seed",    "1",     "--bots", "32",    "--dedicated",
                                     "--profile", profile.string(), "--report", report.string()};
    std::string text, report_text;
    for (auto _ : state) {
        if (BenchRunSimulator(args) != 0) {
            state.SkipWithError("zorv-sim failed");
            break;
        }
        text = ThinkBenchRead(profile);
        report_text = ThinkBenchRead(report);
    }
    std::filesystem::remove(profile);
    std::filesystem::remove(report);
    state.counters["bot_frames"] = ThinkBenchFigure(text, "bot_frames");
    state.counters["own_ns"] = ThinkBenchFigure(text, "own_ns_per_bot_frame");
    state.counters["engine_ns"] = ThinkBenchFigure(text, "engine_ns_per_bot_frame");
    state.counters["traces"] = ThinkBenchFigure(text, "pfnTraceLine") + ThinkBenchFigure(text, "pfnTraceHull");
    state.counters["point_contents"] = ThinkBenchFigure(text, "pfnPointContents");
    state.counters["engine_calls"] = ThinkBenchFigure(text, "engine_calls_per_bot_frame");
    std::string totals = ThinkBenchTotals(report_text);
    state.counters["kills"] = ThinkBenchFigure(totals, "kills");
    state.SetLabel("per bot-frame, dedicated, 32 bots fighting, arena, 600 s");
}
BENCHMARK(BM_ThinkStep32Bots)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
