// The prefiltered candidate search against the exhaustive one it replaces: on generated logs,
// the adversarial shapes, the hostile families, every fixture and the texts where ICU's \b, \s
// and \d differ from ASCII's, the candidates, the findings and the export document are the same.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "AdversarialScans.h"
#include "HostileFamilies.h"
#include "LogGenerator.h"
#include "orvel/Orvel.h"
#include "orvel/OrvelJSON.h"
#include "orvel/Unicode.h"
#include "scan/ClassRuns.h"
#include "support/Base64Encode.h"
#include "support/CandidateList.h"

namespace orvel {
namespace {

using Search = Scanner::CandidateSearch;

void expectSameScan(const std::string& name, const std::string& text) {
    SCOPED_TRACE(name);
    const auto candidates = testing::candidatesOf(text, Search::prefiltered);
    const auto reference = testing::candidatesOf(text, Search::exhaustive);
    const auto [found, expected] =
        std::mismatch(candidates.begin(), candidates.end(), reference.begin(), reference.end());
    // The first candidate that differs, as text: a list of offsets says little.
    const auto shown = [&](auto at, const auto& list) {
        return at == list.end() ? std::string("(none)") : text.substr(at->begin, at->end - at->begin);
    };
    ASSERT_EQ(shown(found, candidates), shown(expected, reference)) << "candidate " << found - candidates.begin();
    const Scanner prefiltered(standardEngine(), {.threads = 1, .candidateSearch = Search::prefiltered});
    const Scanner exhaustive(standardEngine(), {.threads = 1, .candidateSearch = Search::exhaustive});
    EXPECT_EQ(OrvelJSON::string(prefiltered.scan(text)), OrvelJSON::string(exhaustive.scan(text)));
}

TEST(PrefilterDifferential, GeneratedLogs) {
    for (const std::uint32_t seed : {1U, 2U, 20261205U}) {
        for (const std::size_t bytes : {std::size_t{4} << 10, std::size_t{256} << 10}) {
            expectSameScan("seed " + std::to_string(seed) + ", " + std::to_string(bytes) + " bytes",
                           bench::LogGenerator(seed).generate(bytes));
        }
    }
}

// Regression: Vectorscan found a signature of the query string near the end of this log or not,
// depending on where in memory the text lay.
TEST(PrefilterDifferential, WhereverTheTextLiesInMemory) {
    const std::string log = bench::LogGenerator(1).generate(4096);
    const auto reference = testing::candidatesOf(log, Search::exhaustive);
    for (std::size_t shift = 0; shift < 64; ++shift) {
        std::string buffer(shift, '&');
        buffer += log + std::string(64, '&');
        const std::string_view text(buffer.data() + shift, log.size());
        EXPECT_EQ(testing::candidatesOf(text, Search::prefiltered), reference) << "shift " << shift;
    }
}

TEST(PrefilterDifferential, AdversarialShapesAndHostileFamilies) {
    for (const auto& shape : bench::kAdversarialScans) expectSameScan(std::string(shape.name), shape.make(64 << 10));
    for (const auto& [family, generate] : bench::hostileFamilies()) {
        const std::string document = generate(16 << 10);
        expectSameScan(family, document);
        expectSameScan(family + " in a log line",
                       "INFO request body=" + testing::base64Encode(document) + "\nINFO done\n");
    }
}

TEST(PrefilterDifferential, EveryFixture) {
    for (const char* folder : {ORVEL_TEST_DATA, ORVEL_TEST_DATA "/../../examples"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.file_size() > (1 << 20)) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string text = bytes.str();
            if (Unicode::isValidUTF8(text)) expectSameScan(entry.path().string(), text);
        }
    }
}

// The block-wise run finder against a plain walk of the white-space-free runs, on texts of
// class runs around each threshold, in every placement against the 64-byte blocks.
TEST(PrefilterDifferential, ClassRunsAgreeWithAPlainWalk) {
    struct Case {
        RunClass members;
        std::string_view bytes;
        std::size_t length;
    };
    const std::string_view base64 = "AZaz09+/_-", hex = "09AFaf", digits = "0123456789";
    const Case cases[] = {{RunClass::base64, base64, 24}, {RunClass::hex, hex, 16},       {RunClass::hex, hex, 12},
                          {RunClass::digits, digits, 13}, {RunClass::digits, digits, 10}, {RunClass::hex, hex, 1},
                          {RunClass::digits, digits, 64}};
    // Neighbours of the classes' bounds, white space in and beyond ASCII, and bytes of UTF-8.
    const std::string_view others[] = {" ",    "\t", "\n", "\v", "\r", "\x08",   "\x0e",   "\x1f",
                                       "=",    ".",  ",",  "*",  "@",  "[",      "`",      "{",
                                       "\x7f", "g",  "G",  "/",  "0",  "\u00a0", "\u0661", "\u2003"};
    std::mt19937 random(20261206);
    for (int round = 0; round < 4000; ++round) {
        const Case& c = cases[round % std::size(cases)];
        std::string text;
        for (const std::size_t size = random() % 300; text.size() < size;) {
            for (std::size_t run = random() % (c.length + 3); run > 0; --run)
                text += c.bytes[random() % c.bytes.size()];
            text += others[random() % std::size(others)];
        }
        std::vector<TextRange> expected;
        const auto isSpace = [](char b) { return b == ' ' || (b >= '\t' && b <= '\r'); };
        const auto isMember = [&](char b) {
            const bool letter = std::isalpha(static_cast<unsigned char>(b)) != 0;
            return c.bytes.find(b) != std::string_view::npos || (c.members == RunClass::base64 && letter);
        };
        for (std::size_t begin = 0, end = 0; begin < text.size(); begin = end + 1) {
            end = begin;
            std::size_t run = 0, longest = 0;
            for (; end < text.size() && !isSpace(text[end]); ++end) {
                run = isMember(text[end]) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest >= c.length) expected.push_back({begin, end});
        }
        // The text placed anywhere in a block, between members that must stay outside it.
        const std::size_t shift = random() % 64;
        const std::string buffer = std::string(shift, '0') + text + std::string(64, '0');
        std::vector<TextRange> found;
        forEachRunHolding(std::string_view(buffer).substr(shift, text.size()), c.members, c.length,
                          [&](const TextRange& run) { found.push_back(run); });
        ASSERT_EQ(found, expected) << "round " << round << ": " << text;
    }
}

// Where a prefix takes more than the pattern (non-ASCII digits, white space beyond ASCII, word
// characters and marks around a boundary) and where windows meet (runs that touch, text ends).
TEST(PrefilterDifferential, BoundariesAndWhiteSpaceBeyondASCII) {
    const std::string jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl";
    const std::string uuid = "0f8c2a9e-1b2c-4d3e-8f90-123456789abc";
    const char* const texts[] = {
        "",
        "eyJ",
        "\u00e9ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef \u00e9-ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef-\u00e9",
        "a\u0301ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\u0301 x\u200dABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660 "
        "\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660\u0661\u0662\u0663 1700000000\u0661",
        "a=1\u0085&b=2 a=1\u00a0&b=2 a=1\u2003&b=2 _k.x=1&y.z=2&w= a=&=b&c=d",
        "0x0123456789abcdef0123 g0123456789abcdef0123 0123456789abcdef\u0301",
        "$2b$10$abcdefghijklmnopqrstuuABCDEFGHIJKLMNOPQRSTUVWXYZ012 $argon2id$v=19$m=65536,t=3,p=4$c2FsdA$aGFzaA "
        "$pbkdf2-sha256$29000$c2FsdA$aGFzaA $y$j9T$salt$hash $5$rounds=5000$salt$hash",
        "-----BEGIN CERTIFICATE-----\r\nMIIBszCCAVmgAwIBAgIU\r\n-----END CERTIFICATE-----\v-----BEGIN A B-----\f"
        "QUJD\u0085-----END A B----- -----BEGIN",
    };
    for (const char* text : texts) expectSameScan(text, text);
    for (const std::string_view glue : {"", " ", "\t", "\u00a0", "x", "\u0301", "."}) {
        const std::string text = jwt + std::string(glue) + uuid + std::string(glue) + jwt + std::string(glue) +
                                 "1700000000000" + std::string(glue) + uuid;
        expectSameScan(text, text);
    }
    // Digits beyond ASCII (of two, three and four bytes) at every place in a block of 64 bytes.
    for (std::size_t shift = 0; shift < 64; ++shift) {
        const std::string text = std::string(shift, 'x') +
                                 " \u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660 " +
                                 "17\uff10\uff10000000 \U0001D7CF700000000000 " + std::string(64, 'y');
        expectSameScan(text, text);
    }
}

} // namespace
} // namespace orvel
