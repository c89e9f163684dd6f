#pragma once

// Runs the benchmarks asked on the command line and tells whether any reported an error:
// a benchmark that could not measure its case (SkipWithError) fails the run, so whoever
// runs the benchmarks sees it in the exit status, not only in a line of the table.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchsupport {

// Shows the runs as the reporter the command line asks for, and counts the errors.
class ErrorCountingReporter : public benchmark::BenchmarkReporter
{
public:
    explicit ErrorCountingReporter(std::unique_ptr<benchmark::BenchmarkReporter> shown) : m_shown(std::move(shown)) {}

    int errors = 0;

    bool ReportContext(const Context& context) override { return m_shown->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred) {
                ++errors;
                std::fprintf(stderr, "ERROR %s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
            }
        m_shown->ReportRuns(runs);
    }
    void Finalize() override { m_shown->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_shown;
};

// The reporter of --benchmark_format (console or json), read before Initialize takes the
// flags out of the arguments.
inline std::unique_ptr<benchmark::BenchmarkReporter> shownReporter(int argc, char** argv)
{
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            format = argv[i] + 19;
    if (format == "json")
        return std::make_unique<benchmark::JSONReporter>();
    return std::make_unique<benchmark::ConsoleReporter>(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                                             : benchmark::ConsoleReporter::OO_None);
}

// Initialize, run, Shutdown: 0 when every benchmark run measured its case, 1 otherwise
// (or when an argument is not understood).
inline int runReportingErrors(int& argc, char** argv)
{
    ErrorCountingReporter reporter(shownReporter(argc, argv));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors > 0)
        std::fprintf(stderr, "%d benchmark(s) reported an error\n", reporter.errors);
    return reporter.errors > 0 ? 1 : 0;
}

} // namespace benchsupport
