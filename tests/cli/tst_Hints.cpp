#include "cli/Hints.h"
#include "cli/ProviderLookup.h"

#include <QtTest>

using namespace scrivel;

Q_DECLARE_METATYPE(scrivel::UnavailableReason::Kind)
Q_DECLARE_METATYPE(scrivel::ProviderConnectionFailure::Kind)
Q_DECLARE_METATYPE(std::optional<scrivel::Preset>)

// The command a terminal user is shown below a problem, and the providers
// and base URLs a key or models command line accepts.
class HintsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesTheCommandThatFixesAPreset_data();
    void namesTheCommandThatFixesAPreset();
    void namesTheCommandThatFixesAProvider_data();
    void namesTheCommandThatFixesAProvider();
    void findsTheEndpointACommandLineNames_data();
    void findsTheEndpointACommandLineNames();
};

namespace {

const QString keyStoreHint = QStringLiteral(
    "Check that a Secret Service (such as GNOME Keyring) is running and unlocked, or keep keys "
    "in a private file: SCRIVEL_SECRET_STORE=file scrivel-cli …");

Preset preset(const QString& name, const QString& provider, const QString& model = {},
              const std::optional<QString>& baseURL = std::nullopt) {
    Preset made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.providerID = provider;
    made.model = model;
    made.customBaseURL = baseURL;
    return made;
}

UnavailableReason reasonOf(UnavailableReason::Kind kind) {
    using Kind = UnavailableReason::Kind;
    switch (kind) {
    case Kind::missingAPIKey:
        return UnavailableReason::missingAPIKey();
    case Kind::rejectedAPIKey:
        return UnavailableReason::rejectedAPIKey();
    case Kind::keychainError:
        return UnavailableReason::keychainError();
    case Kind::misconfigured:
        return UnavailableReason::misconfigured(QStringLiteral("Choose a model"));
    case Kind::modelNotReady:
        return UnavailableReason::modelNotReady(QStringLiteral("Not ready"));
    case Kind::other:
        break;
    }
    return UnavailableReason::other(QStringLiteral("Other"));
}

} // namespace

void HintsTest::namesTheCommandThatFixesAPreset_data() {
    QTest::addColumn<UnavailableReason::Kind>("reason");
    using Kind = UnavailableReason::Kind;
    QTest::addColumn<std::optional<Preset>>("preset");
    QTest::addColumn<QString>("hint");
    const auto groq = preset(QStringLiteral("Fix"), QStringLiteral("groq"));
    const auto local = preset(QStringLiteral("My Local"), QStringLiteral("custom"), {},
                              QStringLiteral(" http://localhost:11434/v1 "));
    const auto remote = preset(QStringLiteral("Remote"), QStringLiteral("custom"), {},
                               QStringLiteral("http://192.168.1.20:8080/v1"));

    QTest::newRow("missing key") << Kind::missingAPIKey << std::optional(groq)
                                 << "Save a key with: scrivel-cli key set groq";
    QTest::newRow("rejected key of a custom provider")
        << Kind::rejectedAPIKey << std::optional(local)
        << "Save a key with: scrivel-cli key set custom --base-url http://localhost:11434/v1";
    QTest::newRow("missing key, no preset")
        << Kind::missingAPIKey << std::optional<Preset>() << QString();
    QTest::newRow("key store") << Kind::keychainError << std::optional(groq) << keyStoreHint;
    QTest::newRow("no presets")
        << Kind::misconfigured << std::optional<Preset>()
        << "Add presets with: scrivel-cli presets add-pack NAME (see 'scrivel-cli presets packs')";
    QTest::newRow("no model") << Kind::misconfigured << std::optional(groq)
                              << "List the models with: scrivel-cli models groq\n"
                                 "Choose one with: scrivel-cli presets edit Fix --model MODEL";
    QTest::newRow("no model of a custom provider, names quoted")
        << Kind::misconfigured << std::optional(local)
        << "List the models with: scrivel-cli models custom --base-url "
           "http://localhost:11434/v1\n"
           "Choose one with: scrivel-cli presets edit 'My Local' --model MODEL";
    auto unnamed = preset(QStringLiteral("  "), QStringLiteral("groq"));
    QTest::newRow("no model, a blank name: the id")
        << Kind::misconfigured << std::optional(unnamed)
        << "List the models with: scrivel-cli models groq\n"
           "Choose one with: scrivel-cli presets edit " +
               Preset::idText(unnamed.id) + " --model MODEL";
    QTest::newRow("refused base URL")
        << Kind::misconfigured << std::optional(remote)
        << "Plain http is allowed only for servers on this computer (localhost or 127.0.0.1); "
           "use https for \"http://192.168.1.20:8080/v1\".\n"
           "Set it with: scrivel-cli presets edit Remote --base-url URL";
    QTest::newRow("no provider")
        << Kind::modelNotReady << std::optional(groq)
        << "Pick a preset that uses a provider: scrivel-cli presets use NAME";
}

void HintsTest::namesTheCommandThatFixesAPreset() {
    QFETCH(UnavailableReason::Kind, reason);
    QFETCH(std::optional<Preset>, preset);
    QFETCH(QString, hint);
    QCOMPARE(cli::Hints::forReason(reasonOf(reason), preset), hint);
}

void HintsTest::namesTheCommandThatFixesAProvider_data() {
    QTest::addColumn<ProviderConnectionFailure::Kind>("kind");
    QTest::addColumn<QString>("hint");
    using Kind = ProviderConnectionFailure::Kind;
    const QString keySet =
        QStringLiteral("Save a key with: scrivel-cli key set custom --base-url 'https://h/my v1'");
    QTest::newRow("no key") << Kind::missingCredential << keySet;
    QTest::newRow("unauthorized") << Kind::unauthorized << keySet;
    QTest::newRow("forbidden") << Kind::forbidden << keySet;
    QTest::newRow("key store") << Kind::keychain << keyStoreHint;
    QTest::newRow("network: no command helps") << Kind::network << QString();
}

void HintsTest::namesTheCommandThatFixesAProvider() {
    QFETCH(ProviderConnectionFailure::Kind, kind);
    QFETCH(QString, hint);
    const ProviderEndpoint endpoint{QStringLiteral("custom"), QStringLiteral("Custom"),
                                    QUrl(QStringLiteral("https://h/my v1"))};
    QCOMPARE(cli::Hints::forFailure(ProviderConnectionFailure::of(kind), endpoint), hint);
}

void HintsTest::findsTheEndpointACommandLineNames_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("baseURL");
    QTest::addColumn<QString>("found"); // the endpoint's base URL, or the message
    const QString nameIt = QStringLiteral("\nName it with --base-url URL.");
    QTest::newRow("catalog provider") << "groq"
                                      << ""
                                      << "https://api.groq.com/openai/v1";
    QTest::newRow("local server") << "custom"
                                  << " http://localhost:11434/v1 "
                                  << "http://localhost:11434/v1";
    QTest::newRow("custom without a base URL")
        << "custom"
        << ""
        << "A custom provider needs a base URL, such as http://localhost:11434/v1." + nameIt;
    QTest::newRow("plain http to another host")
        << "custom"
        << "http://192.168.1.20:8080/v1"
        << "Plain http is allowed only for servers on this computer (localhost or 127.0.0.1); "
           "use https for \"http://192.168.1.20:8080/v1\"." +
               nameIt;
    QTest::newRow("password in the URL")
        << "custom"
        << "https://me:secret@host/v1"
        << "A base URL can’t hold a user name, password, query or fragment." + nameIt;
    QTest::newRow("query") << "custom"
                           << "https://host/v1?x=1"
                           << "A base URL can’t hold a user name, password, query or fragment." +
                                  nameIt;
    QTest::newRow("not a URL")
        << "custom"
        << "ftp://host/v1"
        << "\"ftp://host/v1\" is not a valid provider base URL: use https://host/path, or "
           "http://localhost:PORT/path for a local server." +
               nameIt;
    QTest::newRow("unknown provider")
        << "nobody"
        << ""
        << "Unknown provider \"nobody\". Providers: openai, anthropic, google, xai, groq, "
           "cerebras, custom.";
}

void HintsTest::findsTheEndpointACommandLineNames() {
    QFETCH(QString, provider);
    QFETCH(QString, baseURL);
    QFETCH(QString, found);
    const auto endpoint = cli::findEndpoint(provider, baseURL);
    QCOMPARE(endpoint ? endpoint->baseURL.toString() : endpoint.error(), found);
    if (endpoint)
        QCOMPARE(endpoint->id, provider);
}

QTEST_GUILESS_MAIN(HintsTest)
#include "tst_Hints.moc"
