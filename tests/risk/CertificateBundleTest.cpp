// The certificate bundle view: chains openssl made, keys beside them, and the system's CA bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "orvel/CertificateBundle.h"
#include "support/Base64Encode.h"
#include "support/TestData.h"
#include "text/Bytes.h"

namespace orvel {
namespace {

using namespace std::chrono;

const RiskContext dayAfterMaking{sys_days{2026y / December / 7}, std::nullopt};

std::string fixture(std::string_view name) { return testing::readTestData("risk/certs/" + std::string(name)); }

std::string joined(std::initializer_list<std::string_view> names) {
    std::string text;
    for (const std::string_view name : names) text += fixture(std::string(name) + ".pem");
    return text;
}

TEST(CertificateBundle, ListsAChainInOrderWithItsWeakestLinkAndKey) {
    // Prose around the blocks, as in a support ticket.
    const std::string text = "served chain:\n" + joined({"chain-leaf.cert", "chain-intermediate.cert"}) +
                             "and the root\n" + joined({"chain-root.cert", "chain-leaf.key"});
    const CertificateBundle bundle = readCertificateBundle(text, dayAfterMaking);
    ASSERT_EQ(bundle.certificates.size(), 3u);
    const std::string root = "CN=Orvel Test Root CA, O=Orvel Test, C=US";
    const std::string intermediate = "CN=Orvel Test Intermediate CA, O=Orvel Test, C=US";
    struct Expected {
        std::size_t line;
        std::string subject, issuer, key, signature;
        CertificateRole role;
        std::int64_t daysLeft;
    };
    const Expected expected[] = {
        {2, "CN=shop.example.test", intermediate, "RSA 2048", "ecdsa-with-SHA256", CertificateRole::leaf, 89},
        {20, intermediate, root, "EC P-384", "sha256WithRSAEncryption", CertificateRole::intermediate, 1824},
        {41, root, root, "RSA 3072", "sha256WithRSAEncryption", CertificateRole::root, 3649},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const BundleCertificate& c = bundle.certificates[i];
        EXPECT_EQ((std::tuple{c.line, c.subject, c.issuer, c.key, c.signatureAlgorithm, c.role, c.daysLeft}),
                  (std::tuple{expected[i].line, expected[i].subject, expected[i].issuer, expected[i].key,
                              expected[i].signature, expected[i].role, std::optional(expected[i].daysLeft)}))
            << i;
    }
    EXPECT_EQ(bundle.order.verdict, BundleOrder::Verdict::inOrder);
    EXPECT_EQ(bundle.order.summary, "in order: each certificate is followed by its issuer");
    EXPECT_EQ(
        (std::tuple{bundle.weakest.earliestExpiry, bundle.weakest.weakestKey, bundle.weakest.weakestSignature}),
        (std::tuple{std::optional<std::size_t>(0), std::optional<std::size_t>(0), std::optional<std::size_t>(0)}));
    // A 1024-bit root signed with SHA-1 beside it becomes the weakest key and signature.
    const WeakestLink weakest = readCertificateBundle(text + fixture("sha1-rsa1024.cert.pem"), dayAfterMaking).weakest;
    EXPECT_EQ(
        (std::tuple{weakest.earliestExpiry, weakest.weakestKey, weakest.weakestSignature}),
        (std::tuple{std::optional<std::size_t>(0), std::optional<std::size_t>(3), std::optional<std::size_t>(3)}));
    ASSERT_EQ(bundle.privateKeys.size(), 1u);
    EXPECT_EQ(bundle.privateKeys[0].line, 67u);
    EXPECT_EQ(bundle.privateKeys[0].match, KeyMatch::matches);
    EXPECT_EQ(bundle.privateKeys[0].comparedWith, std::optional<std::size_t>(0));
}

TEST(CertificateBundle, WordsEveryOrder) {
    const std::string root = "CN=Orvel Test Root CA, O=Orvel Test, C=US";
    const std::string intermediate = "CN=Orvel Test Intermediate CA, O=Orvel Test, C=US";
    struct Case {
        std::string text, summary;
        std::vector<std::string> breaks;
    };
    const Case cases[] = {
        {joined({"chain-root.cert", "chain-leaf.cert", "chain-intermediate.cert"}),
         "out of order: 1 break",
         {"certificate 3's issuer (" + root + ") is certificate 1, which comes before it"}},
        {joined({"chain-leaf.cert", "chain-root.cert", "chain-intermediate.cert"}),
         "out of order: 2 breaks",
         {"certificate 1's issuer (" + intermediate + ") is not certificate 2's subject (" + root + ")",
          "certificate 3's issuer (" + root + ") is certificate 2, which comes before it"}},
        // A chain without its root is what servers send; roots after a chain stand alone.
        {joined({"chain-leaf.cert", "chain-intermediate.cert"}),
         "in order: each certificate is followed by its issuer",
         {}},
        {joined({"chain-leaf.cert", "chain-intermediate.cert", "chain-root.cert", "sha1-rsa1024.cert"}),
         "in order: each certificate is followed by its issuer; 1 self-signed root stands alone",
         {}},
        {joined({"chain-root.cert", "sha1-rsa1024.cert"}),
         "2 self-signed roots: roots stand alone, no chain order to check",
         {}},
        {joined({"ec-p256.cert", "wildcard.cert"}),
         "2 self-signed certificates: each stands alone, no chain order to check",
         {}},
        {joined({"chain-leaf.cert"}), "1 certificate: no chain order to check", {}},
        {"no PEM here", "no certificates", {}},
    };
    for (const Case& c : cases) {
        const BundleOrder order = readCertificateBundle(c.text, dayAfterMaking).order;
        EXPECT_EQ(order.summary, c.summary);
        EXPECT_EQ(order.breaks, c.breaks) << c.summary;
        EXPECT_EQ(order.verdict == BundleOrder::Verdict::broken, !c.breaks.empty()) << c.summary;
    }
}

TEST(CertificateBundle, MatchesKeysOfEveryEncodingAgainstTheLeaf) {
    struct Case {
        std::string certificates, key;
        KeyMatch match;
        std::string keyName;
    };
    const std::string chain = joined({"chain-root.cert", "chain-intermediate.cert", "chain-leaf.cert"});
    const std::string ec = fixture("ec-p256.cert.pem");
    const Case cases[] = {
        {chain, "chain-leaf.key", KeyMatch::matches, "RSA 2048"},       // PKCS#8 RSA
        {chain, "chain-leaf-pkcs1.key", KeyMatch::matches, "RSA 2048"}, // PKCS#1
        {chain, "other-rsa.key", KeyMatch::differs, "RSA 2048"},
        {chain, "ec-p256-sec1.key", KeyMatch::differs, "EC P-256"},
        {ec, "ec-p256-sec1.key", KeyMatch::matches, "EC P-256"},
        {ec, "ec-p256-pkcs8.key", KeyMatch::matches, "EC P-256"},
        {ec, "ec-p256-no-public.key", KeyMatch::noPublicPart, ""},
        {"", "chain-leaf.key", KeyMatch::noCertificate, "RSA 2048"},
    };
    for (const Case& c : cases) {
        const auto keys = readCertificateBundle(c.certificates + fixture(c.key + ".pem"), dayAfterMaking).privateKeys;
        ASSERT_EQ(keys.size(), 1u) << c.key;
        EXPECT_EQ((std::pair{keys[0].match, keys[0].key}), (std::pair{c.match, c.keyName})) << c.key;
    }
    EXPECT_EQ(keyMatchText(KeyMatch::differs), "does not match the leaf");
    // Every proper prefix of each key, re-armoured, declines to match.
    for (const auto& [label, name] :
         {std::pair{"RSA PRIVATE KEY", "chain-leaf-pkcs1.key"}, std::pair{"PRIVATE KEY", "ec-p256-pkcs8.key"}}) {
        std::string body;
        std::istringstream lines(fixture(std::string(name) + ".pem"));
        for (std::string line; std::getline(lines, line);) body += line.starts_with("-----") ? "" : line;
        const ByteString der = Bytes::base64(body).value();
        for (std::size_t n = 0; n < der.size(); ++n) {
            const std::string pem =
                std::string("-----BEGIN ") + label + "-----\n" +
                testing::base64Encode(std::string(der.begin(), der.begin() + static_cast<std::ptrdiff_t>(n))) +
                "\n-----END " + label + "-----\n";
            const auto keys = readCertificateBundle(chain + ec + pem, dayAfterMaking).privateKeys;
            EXPECT_TRUE(keys.empty() || keys[0].match != KeyMatch::matches) << name << " " << n;
        }
    }
}

TEST(CertificateBundle, SetsAsideBlocksThatAreNotCertificates) {
    const std::string text = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n" +
                             fixture("ec-p256.cert.pem") + "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n" +
                             "-----BEGIN OPENSSH PRIVATE KEY-----\nAAAA\n-----END OPENSSH PRIVATE KEY-----\n" +
                             "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
    const CertificateBundle bundle = readCertificateBundle(text, dayAfterMaking);
    EXPECT_EQ(bundle.certificates.size(), 1u);
    EXPECT_EQ(bundle.unreadableLines, (std::vector<std::size_t>{1, 15}));
    ASSERT_EQ(bundle.privateKeys.size(), 1u);
    EXPECT_EQ((std::pair{bundle.privateKeys[0].line, bundle.privateKeys[0].match}),
              (std::pair{std::size_t{17}, KeyMatch::notRead}));
}

TEST(CertificateBundle, ReadsTheSystemCABundleAsRootsStandingAlone) {
    const std::filesystem::path path = "/etc/ssl/certs/ca-certificates.crt";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is absent";
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::size_t blocks = 0;
    for (std::size_t at = text.find("BEGIN CERTIFICATE"); at != std::string::npos;
         at = text.find("BEGIN CERTIFICATE", at + 1)) {
        ++blocks;
    }
    const CertificateBundle bundle = readCertificateBundle(text, dayAfterMaking);
    EXPECT_EQ(bundle.certificates.size(), blocks);
    EXPECT_TRUE(bundle.order.breaks.empty());
    EXPECT_EQ(bundle.order.summary,
              std::to_string(blocks) + " self-signed roots: roots stand alone, no chain order to check");
}

} // namespace
} // namespace orvel
