#include "orvel/Credentials.h"

#include "Families.h"
#include "text/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <fmt/format.h>
#include <zlib.h>

namespace orvel {
namespace {

// Byte classes; an alphabet is a mask of them.
enum ByteClass : std::uint8_t {
    kUpper = 1,
    kLower = 2,
    kDigit = 4,
    kBase32Digit = 8, // 2 to 7
    kUnderscore = 16,
    kDash = 32,
    kSlashPlus = 64,
};

constexpr std::uint8_t kWord = kUpper | kLower | kDigit | kUnderscore;
constexpr std::uint8_t kBase62 = kUpper | kLower | kDigit;
constexpr std::uint8_t kBase64url = kBase62 | kUnderscore | kDash;
constexpr std::uint8_t kBase64 = kBase62 | kSlashPlus;

constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kUpper;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLower;
    for (int c = '0'; c <= '9'; ++c) classes[c] = (c >= '2' && c <= '7') ? kDigit | kBase32Digit : kDigit;
    classes['_'] = kUnderscore;
    classes['-'] = kDash;
    classes['/'] = classes['+'] = kSlashPlus;
    return classes;
}();

bool inClass(char byte, std::uint8_t alphabet) { return (kClasses[static_cast<unsigned char>(byte)] & alphabet) != 0; }

bool anyInClass(std::string_view text, std::uint8_t alphabet) {
    return std::any_of(text.begin(), text.end(), [alphabet](char c) { return inClass(c, alphabet); });
}

/// How many bytes of `alphabet` follow from `from`, counting at most `cap`.
std::size_t runLength(std::string_view text, std::size_t from, std::uint8_t alphabet, std::size_t cap) {
    std::size_t length = 0;
    while (from + length < text.size() && length < cap && inClass(text[from + length], alphabet)) ++length;
    return length;
}

// Documentation and sample configurations write "xxxx…" or "0000…" where the secret goes.
bool isPlaceholder(std::string_view value) { return value.find_first_not_of(value.front()) == std::string_view::npos; }

// The limits of the shapes below, each tested at the limit and one past it, except the name
// length, which only bounds the bytes read for a name (no spelling comes near it).
constexpr std::size_t kSlackSecretMin = 24; // the last part of a Slack token, after "1-" at least
constexpr std::size_t kSlackIdMin = 8;      // a webhook's team and channel ids, after T or B
constexpr std::size_t kSlackIdMax = 12;
constexpr std::size_t kSlackHookSecret = 24; // the last part of a webhook URL
constexpr std::size_t kAwsSecretLength = 40;
constexpr std::size_t kMaxPairGap = 64;       // bytes between an AWS key ID and its secret
constexpr std::size_t kMaxNameLength = 32;    // aws_secret_access_key and its spellings
constexpr std::size_t kMaxNameSeparators = 8; // `" : "` between such a name and its value

enum class Shape : std::uint8_t {
    run,               // one run of the alphabet
    crc32Base62,       // a run whose last six characters are the base62 CRC32 of the rest
    githubFineGrained, // 22 characters, "_", 59 characters
    slackToken,        // numeric parts, then an alphanumeric secret, separated by dashes
    slackWebhook,      // T…/B…/secret
    awsKeyId,          // a run, but not AWS's documentation example
};

struct Format {
    std::string_view prefix;
    std::string_view id;
    std::string_view vendor;
    std::uint8_t alphabet;
    std::size_t minBody; // characters after the prefix
    std::size_t maxBody;
    Shape shape;
    std::string_view reference;
};

constexpr std::string_view kAwsIds = "AWS IAM User Guide, \"IAM identifiers\": unique ID prefixes "
                                     "(https://docs.aws.amazon.com/IAM/latest/UserGuide/reference_identifiers.html)";
constexpr std::string_view kGitHubClassic = "GitHub Blog, \"Behind GitHub's new authentication token formats\" "
                                            "(https://github.blog/2021-04-05-behind-githubs-new-authentication-"
                                            "token-formats/)";
constexpr std::string_view kSlackTokens =
    "Slack API, \"Token types\" (https://api.slack.com/authentication/token-types)";
constexpr std::string_view kPyPI =
    "PyPI Help, \"How can I use API tokens to authenticate with PyPI?\" (https://pypi.org/help/#apitoken)";
constexpr std::string_view kStripe = "Stripe Docs, \"API keys\" (https://docs.stripe.com/keys)";

// Sorted by the prefix's first byte, which indexes the table. Lengths are the vendors' own.
constexpr std::array kFormats{
    Format{"ABIA", "credential.aws-access-key-id", "AWS STS service bearer token key ID", kUpper | kBase32Digit, 16, 16,
           Shape::awsKeyId, kAwsIds},
    Format{"ACCA", "credential.aws-access-key-id", "AWS context-specific credential key ID", kUpper | kBase32Digit, 16,
           16, Shape::awsKeyId, kAwsIds},
    Format{"AIza", "credential.google-api-key", "Google API key", kBase64url, 35, 35, Shape::run,
           "Google Cloud, \"Manage API keys\" (https://cloud.google.com/docs/authentication/api-keys)"},
    Format{"AKIA", "credential.aws-access-key-id", "AWS access key ID", kUpper | kBase32Digit, 16, 16, Shape::awsKeyId,
           kAwsIds},
    Format{"ASIA", "credential.aws-access-key-id", "AWS temporary access key ID", kUpper | kBase32Digit, 16, 16,
           Shape::awsKeyId, kAwsIds},
    Format{"ghp_", "credential.github-pat", "GitHub personal access token", kBase62, 36, 36, Shape::crc32Base62,
           kGitHubClassic},
    Format{"gho_", "credential.github-oauth", "GitHub OAuth access token", kBase62, 36, 36, Shape::crc32Base62,
           kGitHubClassic},
    Format{"ghu_", "credential.github-user-to-server", "GitHub App user-to-server token", kBase62, 36, 36,
           Shape::crc32Base62, kGitHubClassic},
    Format{"ghs_", "credential.github-server-to-server", "GitHub App server-to-server token", kBase62, 36, 36,
           Shape::crc32Base62, kGitHubClassic},
    Format{"ghr_", "credential.github-refresh", "GitHub App refresh token", kBase62, 36, 36, Shape::crc32Base62,
           kGitHubClassic},
    Format{"github_pat_", "credential.github-fine-grained-pat", "GitHub fine-grained personal access token",
           kBase62 | kUnderscore, 82, 82, Shape::githubFineGrained,
           "GitHub Docs, \"About authentication to GitHub\": GitHub's token formats "
           "(https://docs.github.com/en/authentication/keeping-your-account-and-data-secure/"
           "about-authentication-to-github#githubs-token-formats)"},
    Format{"glpat-", "credential.gitlab-pat", "GitLab personal access token", kBase64url, 20, 20, Shape::run,
           "GitLab Docs, \"GitLab token overview\": token prefixes "
           "(https://docs.gitlab.com/ee/security/token_overview.html#token-prefixes)"},
    Format{"hooks.slack.com/services/", "credential.slack-webhook", "Slack incoming webhook URL", kBase62, 0, 0,
           Shape::slackWebhook,
           "Slack API, \"Sending messages using incoming webhooks\" (https://api.slack.com/messaging/webhooks)"},
    Format{"npm_", "credential.npm-token", "npm access token", kBase62, 36, 36, Shape::crc32Base62,
           "GitHub Changelog, \"npm has a new access token format\" "
           "(https://github.blog/changelog/2021-09-23-npm-has-a-new-access-token-format/)"},
    // The macaroon's first bytes name its issuer; 50 characters of macaroon at least.
    Format{"pypi-AgEIcHlwaS5vcmc", "credential.pypi-token", "PyPI API token", kBase64url, 35, 4096, Shape::run, kPyPI},
    Format{"pypi-AgENdGVzdC5weXBpLm9yZw", "credential.testpypi-token", "TestPyPI API token", kBase64url, 28, 4096,
           Shape::run, kPyPI},
    Format{"rk_live_", "credential.stripe-restricted-key", "Stripe live restricted API key", kBase62, 24, 99,
           Shape::run, kStripe},
    Format{"sk_live_", "credential.stripe-secret-key", "Stripe live secret API key", kBase62, 24, 99, Shape::run,
           kStripe},
    Format{"xoxa-", "credential.slack-token", "Slack workspace app token", kBase62 | kDash, kSlackSecretMin + 2, 255,
           Shape::slackToken, kSlackTokens},
    Format{"xoxb-", "credential.slack-token", "Slack bot token", kBase62 | kDash, kSlackSecretMin + 2, 255,
           Shape::slackToken, kSlackTokens},
    Format{"xoxo-", "credential.slack-token", "Slack xoxo token", kBase62 | kDash, kSlackSecretMin + 2, 255,
           Shape::slackToken, kSlackTokens},
    Format{"xoxp-", "credential.slack-token", "Slack user token", kBase62 | kDash, kSlackSecretMin + 2, 255,
           Shape::slackToken, kSlackTokens},
    Format{"xoxr-", "credential.slack-token", "Slack refresh token", kBase62 | kDash, kSlackSecretMin + 2, 255,
           Shape::slackToken, kSlackTokens},
    Format{"xoxs-", "credential.slack-token", "Slack session token", kBase62 | kDash, kSlackSecretMin + 2, 255,
           Shape::slackToken, kSlackTokens},
};
static_assert(std::is_sorted(kFormats.begin(), kFormats.end(),
                             [](const Format& a, const Format& b) { return a.prefix[0] < b.prefix[0]; }));

// Found by its context, not a prefix: 40 characters of base64 next to a key ID or after its name.
constexpr Format kAwsSecret{"",
                            "credential.aws-secret-access-key",
                            "AWS secret access key",
                            kBase64,
                            kAwsSecretLength,
                            kAwsSecretLength,
                            Shape::run,
                            "AWS IAM User Guide, \"Manage access keys for IAM users\" "
                            "(https://docs.aws.amazon.com/IAM/latest/UserGuide/id_credentials_access-keys.html)"};

// The names an AWS secret access key goes by, lower case without "_" and "-":
// aws_secret_access_key, AWS_SECRET_ACCESS_KEY, SecretAccessKey, aws-secret-key…
constexpr std::array<std::string_view, 3> kSecretNames{"awssecretaccesskey", "secretaccesskey", "awssecretkey"};
constexpr std::size_t kShortestName = 12; // "awsSecretKey"

// The first row of kFormats for each first byte, or kFormats.size().
constexpr std::array<std::uint8_t, 256> kFirstRow = [] {
    std::array<std::uint8_t, 256> rows{};
    rows.fill(static_cast<std::uint8_t>(kFormats.size()));
    for (std::size_t i = kFormats.size(); i-- > 0;) {
        rows[static_cast<unsigned char>(kFormats[i].prefix[0])] = static_cast<std::uint8_t>(i);
    }
    return rows;
}();

// The first letters of those names.
constexpr std::string_view kNameStarts = "aAsS";

// Where a credential may begin: a prefix's first byte, or a secret's name.
constexpr std::array<bool, 256> kStarts = [] {
    std::array<bool, 256> starts{};
    for (const Format& format : kFormats) starts[static_cast<unsigned char>(format.prefix[0])] = true;
    for (const char c : kNameStarts) starts[static_cast<unsigned char>(c)] = true;
    return starts;
}();

// GitHub's and npm's checksum: the CRC32 of the random characters as six base62 digits. A token
// whose checksum fails is no finding, not even a weaker one: the vendor refuses it before any
// lookup, so it is a typo, a redaction or a made-up example, and flagging those is noise.
bool checksumMatches(std::string_view body) {
    constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::string_view random = body.substr(0, body.size() - 6);
    auto crc = crc32(0L, reinterpret_cast<const Bytef*>(random.data()), static_cast<uInt>(random.size()));
    for (std::size_t i = body.size(); i-- > random.size(); crc /= 62) {
        if (body[i] != digits[crc % 62]) return false;
    }
    return true;
}

// One or more numeric parts, then the secret part: "xoxb-17653672481-19874698323-pdFZKVeT…".
bool isSlackToken(std::string_view body) {
    const std::size_t lastDash = body.rfind('-');
    if (lastDash == std::string_view::npos) return false;
    const std::string_view secret = body.substr(lastDash + 1);
    if (secret.size() < kSlackSecretMin || isPlaceholder(secret)) return false;
    for (std::size_t part = 0; part <= lastDash;) {
        const std::size_t dash = body.find('-', part);
        if (dash == part || body.substr(part, dash - part).find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        part = dash + 1;
    }
    return true;
}

// The end of "T…/B…/secret" starting at `at`: upper-case ids, then the secret.
std::optional<std::size_t> webhookEnd(std::string_view text, std::size_t at) {
    for (const char kind : {'T', 'B'}) {
        if (at >= text.size() || text[at] != kind) return std::nullopt;
        const std::size_t id = runLength(text, at + 1, kUpper | kDigit, kSlackIdMax + 1);
        if (id < kSlackIdMin || id > kSlackIdMax || at + 1 + id >= text.size() || text[at + 1 + id] != '/')
            return std::nullopt;
        at += id + 2;
    }
    const std::size_t secret = runLength(text, at, kBase62, kSlackHookSecret + 1);
    if (secret != kSlackHookSecret || isPlaceholder(text.substr(at, secret))) return std::nullopt;
    return at + secret;
}

// The end of `format`'s credential whose body starts at `body`, when the body has the format's shape.
std::optional<std::size_t> bodyEnd(std::string_view text, std::size_t body, const Format& format) {
    if (format.shape == Shape::slackWebhook) return webhookEnd(text, body);
    const std::size_t length = runLength(text, body, format.alphabet, format.maxBody + 1);
    if (length < format.minBody || length > format.maxBody) return std::nullopt;
    const std::string_view value = text.substr(body, length);
    if (isPlaceholder(value)) return std::nullopt;
    switch (format.shape) {
    case Shape::crc32Base62:
        if (!checksumMatches(value)) return std::nullopt;
        break;
    case Shape::githubFineGrained:
        if (value.find('_') != 22 || value.find('_', 23) != std::string_view::npos) return std::nullopt;
        break;
    case Shape::slackToken:
        if (!isSlackToken(value)) return std::nullopt;
        break;
    case Shape::awsKeyId:
        if (value.find("EXAMPLE") != std::string_view::npos) return std::nullopt;
        break;
    case Shape::run:
    case Shape::slackWebhook:
        break;
    }
    return body + length;
}

// The end of the AWS secret access key whose 40 characters start at `begin`.
std::optional<std::size_t> awsSecretEnd(std::string_view text, std::size_t begin) {
    if (begin > 0 && inClass(text[begin - 1], kWord | kBase64)) return std::nullopt;
    const std::size_t length = runLength(text, begin, kBase64, kAwsSecretLength + 1);
    const std::size_t end = begin + length;
    if (length != kAwsSecretLength || (end < text.size() && (inClass(text[end], kWord) || text[end] == '=')))
        return std::nullopt;
    // Random base64 has both cases; a hex digest or an upper-case identifier of that length has not.
    const std::string_view value = text.substr(begin, length);
    if (!anyInClass(value, kUpper) || !anyInClass(value, kLower) || value.find("EXAMPLE") != std::string_view::npos)
        return std::nullopt;
    return end;
}

CredentialFinding finding(std::size_t begin, std::size_t end, const Format& format, std::string_view detail) {
    std::string reason = fmt::format("live credential: {}", format.vendor);
    if (!detail.empty()) reason += fmt::format(" ({})", detail);
    return CredentialFinding{begin, end - begin, std::string(format.vendor),
                             Risk{std::string(format.id), RiskSeverity::high, reason, std::string(format.reference)}};
}

// Private keys in the old OpenSSL armour, encrypted with RFC 1421 headers ("Proc-Type:",
// "DEK-Info:") between the BEGIN line and the body. No decoder reads that armour, so no chain
// reports the key: it is found here, whole, from BEGIN to END.
void findHeaderedPrivateKeys(std::string_view text, std::vector<CredentialFinding>& found) {
    constexpr std::string_view begin = "-----BEGIN ";
    constexpr std::string_view labelEnd = "PRIVATE KEY-----";
    for (std::size_t at = text.find(begin); at != std::string_view::npos; at = text.find(begin, at + 1)) {
        const std::size_t lineEnd = text.find('\n', at);
        if (lineEnd == std::string_view::npos) return;
        const std::string_view line = Text::trimmed(text.substr(at, lineEnd - at));
        if (!line.ends_with(labelEnd) || !text.substr(lineEnd + 1).starts_with("Proc-Type:")) continue;
        const std::string_view label = line.substr(begin.size(), line.size() - begin.size() - 5);
        const std::string end = fmt::format("-----END {}-----", label);
        const std::size_t endAt = text.find(end, lineEnd);
        if (endAt == std::string_view::npos) return;
        found.push_back({at, endAt + end.size() - at, fmt::format("{} (RFC 1421 encrypted)", label),
                         RiskFamilies::privateKeyRisk(label)});
        at = endAt;
    }
}

class CredentialScan {
public:
    explicit CredentialScan(std::string_view text) : m_text(text) {}

    /// Records the credential that starts at `at`, a word start; returns where to look next.
    std::size_t from(std::size_t at) {
        const auto first = static_cast<unsigned char>(m_text[at]);
        for (std::size_t row = kFirstRow[first]; row < kFormats.size() && kFormats[row].prefix[0] == m_text[at];
             ++row) {
            const Format& format = kFormats[row];
            if (!m_text.substr(at).starts_with(format.prefix)) continue;
            // A run of the alphabet starts only once, so no byte is read twice per format.
            if (at > 0 && inClass(m_text[at - 1], format.alphabet)) continue;
            const auto end = bodyEnd(m_text, at + format.prefix.size(), format);
            if (!end || (*end < m_text.size() && inClass(m_text[*end], kWord))) continue;
            if (format.shape == Shape::slackWebhook && m_text.substr(0, at).ends_with("https://")) {
                m_found.push_back(finding(at - 8, *end, format, ""));
            } else {
                m_found.push_back(
                    finding(at, *end, format, format.shape == Shape::crc32Base62 ? "checksum verified" : ""));
            }
            if (format.shape == Shape::awsKeyId) pairSecret(at, *end);
            return *end;
        }
        if (kNameStarts.find(m_text[at]) != std::string_view::npos) {
            if (const auto end = namedSecret(at)) return *end;
        }
        return at + 1;
    }

    /// Records the private keys in the old encrypted armour.
    void headeredPrivateKeys() { findHeaderedPrivateKeys(m_text, m_found); }

    /// What was found, in text order, without overlaps.
    std::vector<CredentialFinding> findings() && {
        // Only a secret paired with the key ID after it is found out of order.
        const auto byOffset = [](const auto& a, const auto& b) { return a.offset < b.offset; };
        if (!std::is_sorted(m_found.begin(), m_found.end(), byOffset))
            std::stable_sort(m_found.begin(), m_found.end(), byOffset);
        std::vector<CredentialFinding> kept;
        for (auto& found : m_found) {
            if (kept.empty() || kept.back().offset + kept.back().length <= found.offset)
                kept.push_back(std::move(found));
        }
        return kept;
    }

private:
    // The AWS secret access key at most kMaxPairGap bytes before or after the key ID [idBegin, idEnd).
    void pairSecret(std::size_t idBegin, std::size_t idEnd) {
        const std::size_t reach = kMaxPairGap + kAwsSecretLength;
        const std::size_t last = std::min(m_text.size(), idEnd + kMaxPairGap);
        for (std::size_t at = idBegin > reach ? idBegin - reach : 0; at <= last; ++at) {
            if (at == idBegin) at = idEnd;
            const auto end = awsSecretEnd(m_text, at);
            if (!end || (at < idBegin && *end + kMaxPairGap < idBegin)) continue;
            m_found.push_back(finding(at, *end, kAwsSecret, "next to an access key ID"));
            return;
        }
    }

    // The AWS secret access key after a name such as aws_secret_access_key at `at`, and its end.
    std::optional<std::size_t> namedSecret(std::size_t at) {
        const std::size_t length = runLength(m_text, at, kWord | kDash, kMaxNameLength + 1);
        if (length < kShortestName || length > kMaxNameLength) return std::nullopt;
        std::array<char, kMaxNameLength> folded{};
        std::size_t size = 0;
        for (const char c : m_text.substr(at, length)) {
            if (c != '_' && c != '-') folded[size++] = static_cast<char>(inClass(c, kUpper) ? c - 'A' + 'a' : c);
        }
        const std::string_view name(folded.data(), size);
        if (std::find(kSecretNames.begin(), kSecretNames.end(), name) == kSecretNames.end()) return std::nullopt;
        std::size_t value = at + length;
        bool marked = false; // by "=", ":" or a quote, not by spaces alone
        for (std::size_t i = 0; i < kMaxNameSeparators && value < m_text.size(); ++i, ++value) {
            const char c = m_text[value];
            if (c != ' ' && c != '\t' && c != '"' && c != '\'' && c != '=' && c != ':') break;
            marked = marked || (c != ' ' && c != '\t');
        }
        const auto end = marked ? awsSecretEnd(m_text, value) : std::nullopt;
        if (end)
            m_found.push_back(finding(value, *end, kAwsSecret, fmt::format("named {}", m_text.substr(at, length))));
        return end;
    }

    std::string_view m_text;
    std::vector<CredentialFinding> m_found;
};

} // namespace

std::vector<CredentialFinding> findCredentials(std::string_view text) {
    CredentialScan scan(text);
    // Credentials begin at word starts only: skip each word's rest and the gaps between words.
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        if (!inClass(bytes[at], kWord)) {
            ++at;
            continue;
        }
        at = kStarts[static_cast<unsigned char>(bytes[at])] ? scan.from(at) : at + 1;
        while (at < size && inClass(bytes[at], kWord)) ++at;
    }
    scan.headeredPrivateKeys();
    return std::move(scan).findings();
}

std::optional<CredentialFinding> wholeCredential(std::string_view text) {
    auto found = findCredentials(text);
    if (found.size() != 1 || found.front().offset != 0 || found.front().length != text.size()) return std::nullopt;
    return std::move(found.front());
}

} // namespace orvel
