// Credential finding throughput: on a 20 MB realistic log, on the same log with a credential
// every 64 lines (each found one is validated and, for AWS key IDs, paired), and on a text made
// only of prefixes, near-prefixes and key IDs, where nearly every word is a candidate.
#include <benchmark/benchmark.h>

#include "LogGenerator.h"
#include "orvel/Credentials.h"

namespace {

constexpr std::size_t kLogBytes = std::size_t{20} << 20;

const std::string& plainLog() {
    static const std::string log = orvel::bench::LogGenerator().generate(kLogBytes);
    return log;
}

std::string withCredentials() {
    static constexpr std::string_view credentials[] = {
        " AWS_ACCESS_KEY_ID=AKIAERUWYPB5TD57UJZT AWS_SECRET_ACCESS_KEY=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",
        " token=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",
        " key=AIzaRLjpZElCMYDXjzJWl-22RNPyukgTGcpm1mI",
        " slack=xoxb-42524168048-5605200872299-r2e0N5KKSYq1FY8rK6MNa9lB",
    };
    std::string log;
    log.reserve(kLogBytes + kLogBytes / 32);
    std::size_t line = 0;
    for (std::size_t start = 0, end = 0; start < plainLog().size(); start = end + 1, ++line) {
        end = plainLog().find('\n', start);
        log.append(plainLog(), start, end - start);
        if (line % 64 == 0) log += credentials[line / 64 % 4];
        log += '\n';
    }
    return log;
}

void run(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(orvel::findCredentials(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_FindCredentialsPlainLog(benchmark::State& state) { run(state, plainLog()); }
BENCHMARK(BM_FindCredentialsPlainLog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindCredentialsSeededLog(benchmark::State& state) {
    static const std::string log = withCredentials();
    run(state, log);
}
BENCHMARK(BM_FindCredentialsSeededLog)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindCredentialsDenseCandidates(benchmark::State& state) {
    static const std::string text = [] {
        std::string near;
        while (near.size() < kLogBytes)
            near += " AKIA ghp_ pypi- xoxb-1- aws_secret_key= hooks.slack.com/services/T AKIAERUWYPB5TD57UJZT";
        return near;
    }();
    run(state, text);
}
BENCHMARK(BM_FindCredentialsDenseCandidates)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
