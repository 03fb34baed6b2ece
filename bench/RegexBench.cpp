// Scan throughput of the Regex wrapper on a few MB of log text, against PCRE2's JIT running
// the same pattern untranslated (PCRE2's own \b and \s, no callouts) and against ICU's engine,
// whose answers the wrapper reproduces.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "orvel/Unicode.h"
#include "text/Patterns.h"
#include "text/Regex.h"

namespace {

// The scanner's candidate sources, as registered.
std::string registered(orvel::Patterns::Id id) {
    return std::string(orvel::Patterns::kAll[static_cast<std::size_t>(id)].pattern);
}
const std::string kJWT = registered(orvel::Patterns::Id::scanJWT);
const std::string kBase64 = registered(orvel::Patterns::Id::scanBase64);
const std::string kUUID = registered(orvel::Patterns::Id::scanUUID);
const std::string kQuery = registered(orvel::Patterns::Id::scanQueryString);
const std::string kSeconds = registered(orvel::Patterns::Id::scanSeconds);

// About 4 MB of log lines; `foreignShare` of the words (in percent) are Cyrillic, accented
// or CJK, so \b meets non-ASCII neighbours and has to ask ICU.
std::string logText(int foreignShare) {
    std::mt19937_64 random(42);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> words = {"request",  "handled",    "user", "session",  "timeout",
                                            "retrying", "connection", "from", "upstream", "the",
                                            "cache",    "miss",       "ok"};
    const std::vector<std::string> foreign = {"caf\xC3\xA9", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                                              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "na\xC3\xAFve"};
    const std::vector<std::string> tokens = {
        "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c",
        "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w==",
        "123e4567-e89b-12d3-a456-426614174000",
        "path=/v1/items&limit=20&cursor=abc",
        "status=200",
        "latency_ms=12"};
    std::string text;
    while (text.size() < (4u << 20)) {
        text += "2024-05-01T12:00:0" + std::to_string(pick(10)) + "Z INFO ";
        const std::size_t count = 6 + pick(10);
        for (std::size_t i = 0; i < count; ++i) {
            if (pick(30) == 0) {
                text += tokens[pick(tokens.size())];
            } else if (static_cast<int>(pick(100)) < foreignShare) {
                text += foreign[pick(foreign.size())];
            } else {
                text += words[pick(words.size())];
            }
            text += ' ';
        }
        text += '\n';
    }
    return text;
}

const std::string& asciiLog() {
    static const std::string text = logText(2);
    return text;
}

const std::string& foreignLog() {
    static const std::string text = logText(40);
    return text;
}

void BM_Wrapper(benchmark::State& state, const std::string& pattern, const std::string& (*text)()) {
    const orvel::Regex regex(pattern);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto matches = regex.allMatches(text());
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
    state.counters["matches"] = static_cast<double>(found);
}

// The same scan loop the wrapper runs, with the pattern as written.
void BM_PlainPCRE2(benchmark::State& state, const std::string& pattern, const std::string& (*text)()) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, context);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const std::string& subject = text();
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<std::pair<std::size_t, std::size_t>> matches;
        std::size_t at = 0;
        while (at <= subject.size() &&
               pcre2_jit_match(code, bytes, subject.size(), at, PCRE2_NO_UTF_CHECK, data, nullptr) > 0) {
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
            matches.emplace_back(ovector[0], ovector[1]);
            at = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
        }
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * subject.size()));
    state.counters["matches"] = static_cast<double>(found);
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    pcre2_compile_context_free(context);
}

void BM_ICU(benchmark::State& state, const std::string& pattern, const std::string& (*text)()) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, parseError, status));
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text());
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(subject, status));
    std::size_t found = 0;
    for (auto _ : state) {
        matcher->reset();
        std::size_t count = 0;
        while (matcher->find(status)) ++count;
        found = count;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
    state.counters["matches"] = static_cast<double>(found);
}

// The UTF-8 check every wrapper call starts with: the floor under the wrapper's numbers.
void BM_ValidateUTF8(benchmark::State& state, const std::string& (*text)()) {
    for (auto _ : state) benchmark::DoNotOptimize(orvel::Unicode::isValidUTF8(text()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK_CAPTURE(BM_ValidateUTF8, ascii, asciiLog)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ValidateUTF8, foreign, foreignLog)->Unit(benchmark::kMillisecond);

#define ORVEL_REGEX_BENCH(name, pattern)                                                                               \
    BENCHMARK_CAPTURE(BM_Wrapper, name##_ascii, pattern, asciiLog)->Unit(benchmark::kMillisecond);                     \
    BENCHMARK_CAPTURE(BM_PlainPCRE2, name##_ascii, pattern, asciiLog)->Unit(benchmark::kMillisecond);                  \
    BENCHMARK_CAPTURE(BM_ICU, name##_ascii, pattern, asciiLog)->Unit(benchmark::kMillisecond);                         \
    BENCHMARK_CAPTURE(BM_Wrapper, name##_foreign, pattern, foreignLog)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK_CAPTURE(BM_PlainPCRE2, name##_foreign, pattern, foreignLog)->Unit(benchmark::kMillisecond)

ORVEL_REGEX_BENCH(jwt, kJWT);
ORVEL_REGEX_BENCH(base64, kBase64);
ORVEL_REGEX_BENCH(uuid, kUUID);
ORVEL_REGEX_BENCH(query, kQuery);
ORVEL_REGEX_BENCH(seconds, kSeconds);

} // namespace
