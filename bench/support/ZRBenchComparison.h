#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Runs the benchmarks of a file that measures each operation three ways, named
//   <operation>_DAO<args>            our storage,
//   <operation>_BareSQL<args>        the same rows read or written by bare SQL,
//   <operation>_BareSQLObjects<args> the same bare SQL that also builds (or reads) the
//                                    same objects, setting their fields directly: the
//                                    realistic limit of our storage,
// and prints, after the usual table, one line per operation with the three medians and
// the ratios of ours to both.
//
// Unless the command line says otherwise, every benchmark runs three times, the runs of
// all benchmarks interleaved in random order, so that a machine whose load changes
// during the run weighs on the three ways alike; the figures are the medians.
namespace ZRBenchComparison {

class Reporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the table often goes to a file.
    Reporter() : benchmark::ConsoleReporter(OO_None) {}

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
            for (const char* suffix : {"_BareSQLObjects", "_BareSQL", "_DAO"}) {
                const std::size_t length = std::strlen(suffix);
                if (name.size() > length &&
                    name.compare(name.size() - length, length, suffix) == 0) {
                    way = suffix + 1;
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
        std::fprintf(out, "\nMedians in ms; ours / bare SQL and ours / bare SQL with objects (the "
                          "realistic limit):\n");
        std::fprintf(out, "%-34s %10s %10s %14s %10s %14s\n", "operation", "ours", "bare SQL",
                     "bare+objects", "ours/bare", "ours/objects");
        for (const std::string& key : m_order) {
            const std::map<std::string, double>& ways = m_figures[key];
            auto figure = [&](const char* way) {
                const auto it = ways.find(way);
                return it == ways.end() ? -1.0 : it->second;
            };
            const double ours = figure("DAO");
            const double bare = figure("BareSQL");
            const double objects = figure("BareSQLObjects");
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
            std::fprintf(out, "%-34s %10s %10s %14s %10s %14s\n", key.c_str(),
                         text(ours, "%.1f").c_str(), text(bare, "%.1f").c_str(),
                         text(objects, "%.1f").c_str(), text(ratio(ours, bare), "%.2fx").c_str(),
                         text(ratio(ours, objects), "%.2fx").c_str());
        }
        std::fflush(out);
    }

private:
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

} // namespace ZRBenchComparison
