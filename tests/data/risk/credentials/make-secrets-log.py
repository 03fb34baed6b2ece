#!/usr/bin/env python3
"""Writes secrets.log, a log with 30 fake credentials and near-misses, and secrets.tsv, where
each credential sits (byte offset, length, risk id, vendor). Every credential is random: none
was ever issued by its vendor. Standard library only; seeded, so every run writes the same."""
import random
import string
import zlib

rng = random.Random(20261206)
BASE62 = string.digits + string.ascii_uppercase + string.ascii_lowercase
BASE64URL = BASE62 + "_-"
BASE64 = BASE62 + "/+"
AWS_ID = string.ascii_uppercase + "234567"


def rand(n, alphabet=BASE62):
    return "".join(rng.choice(alphabet) for _ in range(n))


def digits(n):
    return str(rng.randint(1, 9)) + rand(n - 1, string.digits)


def base62(n):
    out = ""
    for _ in range(6):
        out = BASE62[n % 62] + out
        n //= 62
    return out


def checksummed(prefix):
    """GitHub's and npm's shape: 30 random characters, then their CRC32 in six base62 digits."""
    random_part = rand(30)
    return prefix + random_part + base62(zlib.crc32(random_part.encode()))


def aws_secret():
    while True:
        secret = rand(40, BASE64)
        if any(c.isupper() for c in secret) and any(c.islower() for c in secret):
            return secret


# What each credential is: risk id and vendor, as the scanner names them.
GITHUB = {
    "ghp_": ("credential.github-pat", "GitHub personal access token"),
    "gho_": ("credential.github-oauth", "GitHub OAuth access token"),
    "ghu_": ("credential.github-user-to-server", "GitHub App user-to-server token"),
    "ghs_": ("credential.github-server-to-server", "GitHub App server-to-server token"),
    "ghr_": ("credential.github-refresh", "GitHub App refresh token"),
}
AWS_ID_KIND = ("credential.aws-access-key-id", "AWS access key ID")
AWS_TEMP_KIND = ("credential.aws-access-key-id", "AWS temporary access key ID")
AWS_SECRET = ("credential.aws-secret-access-key", "AWS secret access key")
SLACK = "credential.slack-token"


def c(value, kind):
    """A credential inside a line."""
    return (value, kind)


def gh(prefix):
    return c(checksummed(prefix), GITHUB[prefix])


akia = [("AKIA" + rand(16, AWS_ID), aws_secret()) for _ in range(4)]
asia = ("ASIA" + rand(16, AWS_ID), aws_secret())
good_ghp = checksummed("ghp_")
bad_checksum = good_ghp[:-1] + ("A" if good_ghp[-1] != "A" else "B")
good_npm = checksummed("npm_")

T = "2026-06-07T09:{:02d}:{:02d}Z "
lines = [
    ["INFO deploy: exporting AWS_ACCESS_KEY_ID=", c(akia[0][0], AWS_ID_KIND),
     " AWS_DEFAULT_REGION=eu-central-1 AWS_DEFAULT_OUTPUT=json AWS_PAGER= AWS_SECRET_ACCESS_KEY=",
     c(akia[0][1], AWS_SECRET)],
    ['DEBUG sts response {"Credentials":{"AccessKeyId":"', c(asia[0], AWS_TEMP_KIND), '","SecretAccessKey":"',
     c(asia[1], AWS_SECRET), '","Expiration":"2026-06-07T10:14:02Z"}}'],
    ["INFO imported credentials.csv row: ", c(akia[1][0], AWS_ID_KIND), ",", c(akia[1][1], AWS_SECRET)],
    ["WARN rotate-keys old secret=", c(akia[2][1], AWS_SECRET), " id=", c(akia[2][0], AWS_ID_KIND)],
    ['INFO wrote ~/.aws/credentials "[default] aws_access_key_id = ', c(akia[3][0], AWS_ID_KIND),
     "\" then 'aws_secret_access_key': '", c(akia[3][1], AWS_SECRET), "'"],
    ["INFO git clone https://x-access-token:", gh("ghs_"), "@github.com/orvel/app.git"],
    ['INFO curl -H "Authorization: token ', c(good_ghp, GITHUB["ghp_"]), '" https://api.github.com/user'],
    ['DEBUG oauth callback {"access_token":"', gh("gho_"), '","token_type":"bearer","scope":"repo"}'],
    ["INFO GET /app/installations?access_token=", gh("ghu_"), "&page=2 200"],
    ["DEBUG token refreshed refresh_token=", gh("ghr_"), " expires_in=15811200"],
    ["INFO env GH_TOKEN='", c("github_pat_" + rand(22) + "_" + rand(59),
     ("credential.github-fine-grained-pat", "GitHub fine-grained personal access token")), "'"],
    ['INFO curl --header "PRIVATE-TOKEN: ', c("glpat-" + rand(20, BASE64URL), ("credential.gitlab-pat",
     "GitLab personal access token")), '" https://gitlab.example.com/api/v4/projects'],
    ["WARN remote https://oauth2:", c("glpat-" + rand(20, BASE64URL), ("credential.gitlab-pat",
     "GitLab personal access token")), "@gitlab.example.com/group/größe.git"],
    ['DEBUG slack {"ok":true,"token":"', c("xoxb-" + digits(11) + "-" + digits(13) + "-" + rand(24),
     (SLACK, "Slack bot token")), '","team":"T0001"}'],
    ["INFO SLACK_USER_TOKEN=", c("xoxp-" + digits(11) + "-" + digits(11) + "-" + digits(13) + "-" +
     rand(32, "0123456789abcdef"), (SLACK, "Slack user token"))],
    ["DEBUG workspace install token=", c("xoxa-2-" + digits(12) + "-" + rand(40), (SLACK, "Slack workspace app token"))],
    ["INFO oauth.v2.access refresh=", c("xoxr-" + digits(10) + "-" + rand(48), (SLACK, "Slack refresh token"))],
    ["INFO POST ", c("https://hooks.slack.com/services/T" + rand(8, string.ascii_uppercase + string.digits) + "/B" +
     rand(10, string.ascii_uppercase + string.digits) + "/" + rand(24), ("credential.slack-webhook",
     "Slack incoming webhook URL")), " 200 ok"],
    ['DEBUG stripe.api_key = "', c("sk_live_" + rand(24), ("credential.stripe-secret-key",
     "Stripe live secret API key")), '"'],
    ["INFO payments configured STRIPE_SECRET_KEY=", c("sk_live_" + rand(99), ("credential.stripe-secret-key",
     "Stripe live secret API key")), " mode=live"],
    ['DEBUG {"service":"refunds","key":"', c("rk_live_" + rand(rng.randint(25, 98)),
     ("credential.stripe-restricted-key", "Stripe live restricted API key")), '"}'],
    ["INFO GET https://maps.googleapis.com/maps/api/geocode/json?address=Berlin&key=",
     c("AIza" + rand(35, BASE64URL), ("credential.google-api-key", "Google API key")), " 200"],
    ["INFO .npmrc //registry.npmjs.org/:_authToken=", c(good_npm, ("credential.npm-token", "npm access token"))],
    ["INFO .pypirc password = ", c("pypi-AgEIcHlwaS5vcmc" + rand(160, BASE64URL), ("credential.pypi-token",
     "PyPI API token"))],
    ["INFO TWINE_PASSWORD=", c("pypi-AgENdGVzdC5weXBpLm9yZw" + rand(28, BASE64URL), ("credential.testpypi-token",
     "TestPyPI API token")), " twine upload --repository testpypi dist/*"],
]

# Near-misses: each line holds something shaped like a credential that is not one.
near_misses = [
    "WARN wrong checksum ghp=" + bad_checksum,
    "WARN one short " + good_ghp[:-1] + " and one long " + good_ghp + "x",
    "WARN npm checksum off npm_" + good_npm[4:-1] + ("0" if good_npm[-1] != "0" else "1"),
    "WARN inside words: x" + good_ghp + " myAKIA" + rand(16, AWS_ID) + " fooAIza" + rand(35, BASE64URL),
    "INFO test mode sk_test_" + rand(32) + " placeholder sk_live_" + "x" * 24,
    "INFO stripe short sk_live_" + rand(23) + " long sk_live_" + rand(100),
    "INFO gitlab glpat-" + rand(19, BASE64URL) + " glpat-" + rand(21, BASE64URL),
    "INFO google AIza" + rand(34, BASE64URL) + " AIza" + rand(36, BASE64URL),
    "DEBUG blob checksum=" + aws_secret() + " etag=" + aws_secret(),
    "INFO docs example aws_access_key_id=AKIAIOSFODNN7EXAMPLE aws_secret_access_key=" +
    "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY",
    "INFO aws_secret_access_key=" + aws_secret() + "Q is one too long",
    "INFO tutorial token xoxb-not-a-real-token-this-will-not-work",
    "INFO pypi-" + rand(60, BASE64URL) + " pypi-AgEIcHlwaS5vcmc" + rand(34, BASE64URL),
    "INFO webhook https://hooks.slack.com/services/T00000000/B00000000/" + "X" * 24,
]

# Near-misses go between the credentials' lines, so each line sits among others.
order = []
for i, line in enumerate(lines):
    order.append(line)
    if i < len(near_misses):
        order.append([near_misses[i]])

log = b""
expected = []
for n, parts in enumerate(order):
    log += (T.format(14 + n // 60, n % 60)).encode()
    for part in parts:
        text, kind = (part, None) if isinstance(part, str) else part
        if kind:
            expected.append((len(log), len(text.encode()), kind[0], kind[1]))
        log += text.encode()
    log += b"\n"

assert len(expected) == 30, len(expected)
with open("secrets.log", "wb") as out:
    out.write(log)
with open("secrets.tsv", "w") as out:
    for row in expected:
        out.write("\t".join(str(v) for v in row) + "\n")
