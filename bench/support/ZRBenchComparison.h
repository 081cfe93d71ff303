#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Runs the benchmarks of a file that measures each operation two or three ways, named by
// suffix; for the storage:
//   <operation>_DAO<args>            our storage,
//   <operation>_BareSQL<args>        the floor: the same rows read or written by bare SQL
//                                    with every value computed beforehand,
//   <operation>_BareSQLObjects<args> the same bare SQL that also builds (or reads) the
//                                    same objects, setting their fields directly: the
//                                    realistic limit of our storage,
// and prints, after the usual table, one line per operation with the medians and the
// ratios of ours to the floor and to the realistic limit (Ways names other suffixes).
//
// Unless the command line says otherwise, every benchmark runs three times, the runs of
// all benchmarks interleaved in random order, so that a machine whose load changes
// during the run weighs on all ways alike; the figures are the medians.
namespace ZRBenchComparison {

// The suffixes of the ways (ours may name several, separated by commas) and the floor's
// name in the table; no realistic limit when null.
struct Ways
{
    const char* ours = "_DAO";
    const char* floor = "_BareSQL";
    const char* realistic = "_BareSQLObjects";
    const char* floorTitle = "bare SQL";
};

class Reporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the table often goes to a file.
    explicit Reporter(const Ways& ways = Ways()) : benchmark::ConsoleReporter(OO_None), m_ways(ways)
    {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        benchmark::ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) {
                continue;
            }
            std::string name = run.run_name.function_name;
            std::string args = run.run_name.args;
            std::string way;
            std::vector<std::pair<std::string, const char*>> suffixes = {
                {m_ways.realistic ? m_ways.realistic : "", "realistic"},
                {m_ways.floor ? m_ways.floor : "", "floor"}};
            std::string ours = m_ways.ours ? m_ways.ours : "";
            for (std::size_t comma; (comma = ours.find(',')) != std::string::npos;
                 ours.erase(0, comma + 1)) {
                suffixes.push_back({ours.substr(0, comma), "ours"});
            }
            suffixes.push_back({ours, "ours"});
            for (const auto& [suffix, kind] : suffixes) {
                const std::size_t length = suffix.size();
                if (length > 0 && name.size() > length &&
                    name.compare(name.size() - length, length, suffix) == 0) {
                    way = kind;
                    name.erase(name.size() - length);
                    break;
                }
            }
            if (way.empty()) {
                continue;
            }
            const double ms =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            const std::string key = args.empty() ? name : name + "/" + args;
            if (m_figures.find(key) == m_figures.end()) {
                m_order.push_back(key);
            }
            m_figures[key][way] = ms;
        }
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        if (m_order.empty()) {
            return;
        }
        std::FILE* out = stdout;
        std::fflush(out);
        std::fprintf(out, "\nMedians in ms; ours / %s (the floor)%s:\n", m_ways.floorTitle,
                     m_ways.realistic ? " and ours / the realistic limit" : "");
        std::fprintf(out, "%-40s %10s %12s %12s %11s %14s\n", "operation", "ours",
                     m_ways.floorTitle, "realistic", "ours/floor", "ours/realistic");
        for (const std::string& key : m_order) {
            const std::map<std::string, double>& ways = m_figures[key];
            auto figure = [&](const char* way) {
                const auto it = ways.find(way);
                return it == ways.end() ? -1.0 : it->second;
            };
            const double ours = figure("ours");
            const double bare = figure("floor");
            const double objects = figure("realistic");
            auto text = [](double value, const char* format) {
                char buffer[32];
                if (value < 0) {
                    std::snprintf(buffer, sizeof buffer, "-");
                } else {
                    std::snprintf(buffer, sizeof buffer, format, value);
                }
                return std::string(buffer);
            };
            auto ratio = [](double a, double b) { return a < 0 || b <= 0 ? -1.0 : a / b; };
            std::fprintf(out, "%-40s %10s %12s %12s %11s %14s\n", key.c_str(),
                         text(ours, "%.1f").c_str(), text(bare, "%.1f").c_str(),
                         text(objects, "%.1f").c_str(), text(ratio(ours, bare), "%.2fx").c_str(),
                         text(ratio(ours, objects), "%.2fx").c_str());
        }
        std::fflush(out);
    }

private:
    Ways m_ways;
    std::vector<std::string> m_order;
    std::map<std::string, std::map<std::string, double>> m_figures;
};

// The command line with three interleaved repetitions added, unless it names its own
// repetitions; the strings live as long as the returned vector's owner keeps them.
inline std::vector<char*> withRepetitions(int argc, char** argv, std::vector<std::string>& storage)
{
    bool own = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) {
            own = true;
        }
    }
    storage.clear();
    if (!own) {
        storage = {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true",
                   "--benchmark_display_aggregates_only=true"};
    }
    std::vector<char*> arguments(argv, argv + argc);
    for (std::string& argument : storage) {
        arguments.push_back(&argument[0]);
    }
    arguments.push_back(nullptr);
    return arguments;
}

// True when the command line asks for another output format than the console table.
inline bool otherFormat(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_format", 18) == 0 &&
            std::strcmp(argv[i], "--benchmark_format=console") != 0) {
            return true;
        }
    }
    return false;
}

// Runs the benchmarks the command line selects, three interleaved repetitions unless it
// names its own, and prints the table of medians and ratios at the end (unless the command
// line asks for another output format).
inline void run(int argc, char** argv, const Ways& ways = Ways())
{
    std::vector<std::string> added;
    std::vector<char*> arguments = withRepetitions(argc, argv, added);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
    if (otherFormat(argc, argv)) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        Reporter reporter(ways);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
}

} // namespace ZRBenchComparison
