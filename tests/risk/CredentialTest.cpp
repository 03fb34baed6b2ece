// Vendor credentials in text: the fixture log's 30 fake credentials among its near-misses, both
// sides of every length limit, AWS secrets only in context, and truncated or garbage text.
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "orvel/Credentials.h"
#include "support/TestData.h"

namespace orvel {
namespace {

constexpr std::string_view kBase62 = "Q7xK2pM9zT4rW5nB3vY6cH8dJ0fL1gSa";
constexpr std::string_view kAwsSecret = "oQQL9YHnj0z2TNYPb9Pz8BFsDcypumM23J36ZP/+";

// `length` characters cycling through `alphabet`.
std::string cycle(std::string_view alphabet, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += alphabet[i % alphabet.size()];
    return text;
}

TEST(Credentials, FindsEveryFixtureCredentialAndNoNearMiss) {
    const std::string log = testing::readTestData("risk/credentials/secrets.log");
    std::istringstream tsv(testing::readTestData("risk/credentials/secrets.tsv"));
    const auto found = findCredentials(log);
    std::size_t i = 0;
    for (std::string line; std::getline(tsv, line); ++i) {
        std::istringstream row(line);
        std::size_t offset = 0, length = 0;
        std::string id, vendor;
        row >> offset >> length >> id;
        std::getline(row >> std::ws, vendor);
        ASSERT_LT(i, found.size()) << vendor;
        EXPECT_EQ(std::tie(found[i].offset, found[i].length, found[i].risk.id, found[i].vendor),
                  std::tie(offset, length, id, vendor));
        EXPECT_EQ(found[i].risk.severity, RiskSeverity::high);
        EXPECT_TRUE(found[i].risk.reason.starts_with("live credential: " + vendor)) << found[i].risk.reason;
        EXPECT_NE(found[i].risk.reference.find("https://"), std::string::npos) << vendor;
        // Alone, each is one whole credential, but an AWS secret needs its context.
        EXPECT_EQ(wholeCredential(log.substr(offset, length)).has_value(), id != "credential.aws-secret-access-key");
    }
    EXPECT_EQ(i, 30u);
    EXPECT_EQ(found.size(), i);
    EXPECT_EQ(found[0].risk.reason, "live credential: AWS access key ID");
    EXPECT_EQ(found[1].risk.reason, "live credential: AWS secret access key (named AWS_SECRET_ACCESS_KEY)");
    EXPECT_EQ(found[5].risk.reason, "live credential: AWS secret access key (next to an access key ID)");
    EXPECT_EQ(found[11].risk.reason, "live credential: GitHub personal access token (checksum verified)");
}

TEST(Credentials, LengthLimitsHoldOnBothSides) {
    const std::string hook = "hooks.slack.com/services/";
    const struct {
        std::string prefix;
        std::string_view alphabet;
        std::size_t min, max;
        std::string suffix;
    } limits[] = {
        {"AKIA", "QXKPMZTRWNBVYC234567", 16, 16, ""},
        {"AIza", kBase62, 35, 35, ""},
        {"glpat-", kBase62, 20, 20, ""},
        {"sk_live_", kBase62, 24, 99, ""},
        {"rk_live_", kBase62, 24, 99, ""},
        {"pypi-AgEIcHlwaS5vcmc", kBase62, 35, 4096, ""},
        {"pypi-AgENdGVzdC5weXBpLm9yZw", kBase62, 28, 4096, ""},
        {"github_pat_", kBase62, 22, 22, "_" + cycle(kBase62, 59)},
        {"github_pat_" + cycle(kBase62, 22) + "_", kBase62, 59, 59, ""},
        {"xoxb-1-22-", kBase62, 24, 250, ""},
        {hook + "T", "ABC123", 8, 12, "/B12345678/" + cycle(kBase62, 24)},
        {hook + "T12345678/B", "ABC123", 8, 12, "/" + cycle(kBase62, 24)},
        {hook + "T12345678/B12345678/", kBase62, 24, 24, ""},
        {"aws_secret_access_key=", kAwsSecret, 40, 40, ""},
    };
    for (const auto& limit : limits) {
        for (const std::size_t length : {limit.min - 1, limit.min, limit.max, limit.max + 1}) {
            const std::string text = limit.prefix + cycle(limit.alphabet, length) + limit.suffix;
            const bool inside = length >= limit.min && length <= limit.max;
            EXPECT_EQ(findCredentials(text).size(), inside ? 1u : 0u) << limit.prefix << " " << length;
        }
    }
}

TEST(Credentials, AwsSecretNeedsAKeyIdWithinTheGapOrItsName) {
    const std::string id = "AKIAERUWYPB5TD57UJZT", secret(kAwsSecret);
    for (const std::size_t gap : {64, 65}) {
        const std::string between(gap, ' ');
        EXPECT_EQ(findCredentials(id + between + secret).size(), gap == 64 ? 2u : 1u) << gap;
        EXPECT_EQ(findCredentials(secret + between + id).size(), gap == 64 ? 2u : 1u) << gap;
    }
    for (const std::string named : {"aws_secret_access_key = ", "AWS-SECRET-ACCESS-KEY:", "\"SecretAccessKey\": \"",
                                    "awsSecretKey '", "aws_secret_access_key=       "}) {
        EXPECT_EQ(findCredentials(named + secret).size(), 1u) << named;
    }
    const std::string unnamed[] = {"secret = ", "aws_secret_access_key ",
                                   "aws_secret_access_key=        ", "aws_secret_access_key=" + secret.substr(0, 1)};
    for (const std::string& prefix : unnamed) {
        EXPECT_TRUE(findCredentials(prefix + secret).empty()) << prefix;
    }
}

TEST(Credentials, TruncatedAndGarbageTextDeclinesCleanly) {
    const auto inBounds = [](std::string_view text) {
        std::size_t end = 0;
        for (const auto& found : findCredentials(text)) {
            EXPECT_GE(found.offset, end);
            end = found.offset + found.length;
        }
        EXPECT_LE(end, text.size());
    };
    const std::string log = testing::readTestData("risk/credentials/secrets.log");
    for (std::size_t length = 0; length <= log.size(); ++length) inBounds(std::string_view(log).substr(0, length));
    const std::string_view pieces[] = {"AKIA",
                                       "ghp_",
                                       "github_pat_",
                                       "xoxb-1-",
                                       "hooks.slack.com/services/T",
                                       "pypi-AgEIcHlwaS5vcmc",
                                       "aws_secret_key=",
                                       "sk_live_",
                                       "npm_",
                                       "/"};
    std::mt19937 random(20261206);
    for (int round = 0; round < 300; ++round) {
        std::string garbage;
        while (garbage.size() < 2000) {
            if (random() % 4 == 0)
                garbage += pieces[random() % std::size(pieces)];
            else
                garbage += static_cast<char>(random() % 3 == 0 ? random() % 256 : kBase62[random() % kBase62.size()]);
        }
        inBounds(garbage);
    }
}

} // namespace
} // namespace orvel
