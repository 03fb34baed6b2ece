#include <QClipboard>
#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "AppTest.h"
#include "model/InspectorModel.h"
#include "model/Samples.h"
#include "orvel/Clock.h"
#include "orvel/ExplanationRequest.h"
#include "orvel/Orvel.h"

namespace orvel {
namespace {

using State = InspectorModel::Explanation::State;

// An available model that answers with the prompt it was given, after a while, unless stopped.
class SlowLanguageModel final : public LanguageModel {
public:
    std::optional<std::string> unavailabilityReason() const override { return std::nullopt; }
    std::optional<std::string> respond(std::string_view, std::string_view prompt, std::stop_token stop) const override {
        std::mutex mutex;
        std::unique_lock lock(mutex);
        if (std::condition_variable_any().wait_for(lock, stop, std::chrono::milliseconds(200), [] { return false; }))
            return std::nullopt;
        if (stop.stop_requested()) return std::nullopt;
        return std::string(prompt);
    }
};

} // namespace

class ModelTests : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<QSettings> m_settings;

    std::unique_ptr<InspectorModel> makeModel(const QStringList& arguments = {},
                                              std::shared_ptr<const LanguageModel> language = systemLanguageModel()) {
        return std::make_unique<InspectorModel>(*m_settings, arguments, std::move(language));
    }
    InspectionHistory stored(InspectorModel& model) {
        model.flushHistory();
        QSettings reread(m_settings->fileName(), QSettings::IniFormat);
        return InspectionHistory::decoded(reread.value(InspectorModel::historyKey).toByteArray().toStdString(), 50);
    }

private slots:
    void init() {
        m_settings = std::make_unique<QSettings>(m_folder.filePath("settings.ini"), QSettings::IniFormat);
        m_settings->clear();
        m_settings->sync();
        Clock::pin(1733000000.9);
    }
    void cleanup() { Clock::pin(std::nullopt); }

    void recomputesOnEveryAssignmentAndOnlyInspectionsAreRecorded() {
        auto model = makeModel();
        QSignalSpy results(model.get(), &InspectorModel::resultsChanged);
        model->setInput(" \n\t ");
        QVERIFY(!model->chain() && model->findings().empty());
        QCOMPARE(model->explanation().state, State::none);
        model->setInput("plain words here");
        QVERIFY(model->chain() && !model->chain()->isRecognized());
        QCOMPARE(model->explanation().state, State::none);
        QVERIFY(model->history().entries().empty());

        const std::string token = " " + std::string(Samples::sampleToken) + "\n";
        model->setInput(token);
        model->setInput(token); // an equal value recomputes too
        QCOMPARE(results.count(), 4);
        QCOMPARE(model->explanation().state, State::loading);
        QCOMPARE(model->history().entries().size(), 1u); // recorded once, with its blanks
        QCOMPARE(model->history().entries().front().input, token);
        QCOMPARE(model->history().entries().front().timestamp, 1733000000); // whole seconds

        model->setMode(InspectorModel::Mode::scan);
        QVERIFY(!model->chain());
        QCOMPARE(model->findings().size(), 1u);
        QCOMPARE(model->explanation().state, State::none);

        model->setInput("1733556842");
        QCOMPARE(model->history().entries().size(), 1u); // scans are never recorded
        Clock::pin(1733000100);
        model->setMode(InspectorModel::Mode::inspect);
        model->setInput(token);
        QCOMPARE(model->history().entries().size(), 2u);
        QCOMPARE(model->history().entries().front().input, token); // moved to the front
        QCOMPARE(model->history().entries().front().timestamp, 1733000100);
        QCOMPARE(stored(*model), model->history());

        model->clearHistory();
        QVERIFY(stored(*model).entries().empty());
    }

    void risksAreJudgedWithEachChainAndTheInputsCredentials() {
        const struct {
            std::string input;
            QStringList ids;
        } cases[] = {
            {"$2b$05$Dj42nvdR14wmJXqSKIZ8kui/2rzyKi/5wQMVHkq9fF6JMLwuFoLTG", {"hash.bcrypt-cost"}},
            {"aGVsbG8gd29ybGQ=", {}},
            // Not recognised as a whole, yet the credential in it is a risk of the text.
            {"key=sk_live_Q7xK2pM9zT4rW5nB3vY6cH8d", {"credential.stripe-secret-key"}},
        };
        auto model = makeModel();
        for (const auto& [input, ids] : cases) {
            model->setInput(input);
            QStringList found;
            for (const Risk& risk : model->risks()) found << QString::fromStdString(risk.id);
            QCOMPARE(found, ids);
        }
        model->setMode(InspectorModel::Mode::scan);
        QVERIFY(model->risks().empty());
    }

    void launchSwitchesAndSamples() {
        QCOMPARE(Samples::sampleToken.size(), 177u);
        QCOMPARE(Samples::sampleLog.size(), 292u);
        QCOMPARE(Samples::seededToken.size(), 108u);
        QVERIFY(Samples::sampleLog.find(Samples::seededToken) == std::string_view::npos);

        auto scanning = makeModel({"orvel-app", "--autoload-sample", "--scan"});
        QCOMPARE(scanning->mode(), InspectorModel::Mode::scan);
        QCOMPARE(scanning->input(), Samples::sampleLog);
        QCOMPARE(scanning->findings(), scan(Samples::sampleLog));
        QCOMPARE(scanning->findings().size(), 4u);

        auto seeded = makeModel({"--seed-history"});
        QStringList inputs;
        for (const auto& entry : seeded->history().entries()) inputs << QString::fromStdString(entry.input);
        QCOMPARE(inputs, (QStringList{"1733556842", "%257B%2522user%2522%253A%2522bob%2522%257D",
                                      QString::fromUtf8(Samples::seededToken.data(), 108)}));
        QCOMPARE(seeded->history().entries().front().timestamp, 1733000002);
        QVERIFY(!m_settings->contains(InspectorModel::historyKey)); // not persisted

        QGuiApplication::clipboard()->setText("eyJhIjoxfQ");
        auto fromClipboard = makeModel({"--scan", "--inspect-clipboard"});
        QCOMPARE(fromClipboard->mode(), InspectorModel::Mode::inspect);
        QCOMPARE(fromClipboard->input(), "eyJhIjoxfQ");
        QGuiApplication::clipboard()->clear();
        fromClipboard->loadClipboard();
        QVERIFY(fromClipboard->input().empty() && !fromClipboard->chain());
    }

    void aDamagedOrUnwritableStoreLeavesTheHistoryInMemory() {
        QSettings unwritable(QStringLiteral("/dev/null/orvel/settings.ini"), QSettings::IniFormat);
        InspectorModel model(unwritable, {});
        model.setInput(std::string(Samples::sampleToken));
        model.flushHistory();
        QCOMPARE(model.history().entries().size(), 1u);

        for (const QByteArray& bad : {QByteArray("{not json"), QByteArray("[{\"input\":\"x\"}]")}) {
            m_settings->setValue(InspectorModel::historyKey, bad);
            QVERIFY(makeModel()->history().entries().empty());
        }
        m_settings->setValue(InspectorModel::historyKey,
                             QByteArray(R"([{"input":"x","recognized":true,"shape":["json"],"timestamp":5}])"));
        QCOMPARE(makeModel()->history().entries().size(), 1u);
    }

    void aStaleExplanationIsNeverShown() {
        auto model = makeModel({}, std::make_shared<SlowLanguageModel>());
        std::vector<InspectorModel::Explanation> shown;
        connect(model.get(), &InspectorModel::explanationChanged, [&] { shown.push_back(model->explanation()); });
        model->setInput(std::string(Samples::sampleToken));
        model->setInput(std::string(Samples::seededToken)); // while the first is still loading
        QTRY_COMPARE(model->explanation().state, State::ready);
        QCOMPARE(model->explanation().text, ExplanationRequest(inspect(Samples::seededToken)).prompt);
        QCOMPARE(model->explanation().source, ExplainerSource::onDeviceAI);
        QCOMPARE(std::count_if(shown.begin(), shown.end(), [](const auto& e) { return e.state == State::ready; }), 1);
    }

    void largeScansRunInTheBackgroundWithTheSameFindings() {
        std::string log;
        while (log.size() <= InspectorModel::backgroundScanThreshold) log += std::string(Samples::sampleLog) + "\n";
        auto model = makeModel({"--scan"});
        model->setInput(log);
        QVERIFY(model->isScanning() && model->findings().empty());
        model->setInput(log + "\n" + std::string(Samples::sampleToken)); // the first result goes stale
        QTRY_VERIFY_WITH_TIMEOUT(!model->isScanning(), 20000);
        QCOMPARE(model->findings(), scan(model->input()));
    }
};

ORVEL_APP_TEST(ModelTests);

} // namespace orvel

#include "ModelTests.moc"
