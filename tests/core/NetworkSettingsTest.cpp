#include "core/NetworkSettings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct UrlCase {
    const char* url;
    const char* host; // nullptr: refused, with `fault` in the reason
    int port;
    bool tls;
    const char* user;
    const char* fault;
};

TEST(NetworkSettings, ReadsTheBrokersUrl) {
    const UrlCase cases[] = {
        {"mqtts://lab@broker.example:8884", "broker.example", 8884, true, "lab", ""},
        {"mqtts://broker.example", "broker.example", 8883, true, "", ""},
        {"MQTTS://lab@10.0.0.7", "10.0.0.7", 8883, true, "lab", ""},
        {"mqtt://localhost", "localhost", 1883, false, "", ""},
        {"mqtt://op@127.0.0.1:1884", "127.0.0.1", 1884, false, "op", ""},
        {"mqtt://[::1]:1885", "::1", 1885, false, "", ""},
        {"mqtts://[fe80::2]", "fe80::2", 8883, true, "", ""},
        {"mqtt://broker.example", nullptr, 0, false, "", "only for a broker on this computer"},
        {"mqtt://127.0.0.2", nullptr, 0, false, "", "only for a broker on this computer"},
        {"mqtts://lab:secret@broker", nullptr, 0, false, "", "password file"},
        {"mqtts://@broker", nullptr, 0, false, "", "no user name"},
        {"mqtts://broker:0", nullptr, 0, false, "", "1 to 65535"},
        {"mqtts://broker:65536", nullptr, 0, false, "", "1 to 65535"},
        {"mqtts://broker:88x3", nullptr, 0, false, "", "1 to 65535"},
        {"mqtts://broker:", nullptr, 0, false, "", "no port"},
        {"mqtts://fe80::2", nullptr, 0, false, "", "brackets"},
        {"mqtts://[::1", nullptr, 0, false, "", "without its ']'"},
        {"mqtts://broker/zek8", nullptr, 0, false, "", "no path"},
        {"mqtts://", nullptr, 0, false, "", "no host"},
        {"mqtts://lab@", nullptr, 0, false, "", "no host"},
        {"http://broker", nullptr, 0, false, "", "must begin with mqtts://"},
        {"broker:8883", nullptr, 0, false, "", "must begin with mqtts://"},
        {"mqtts://bro ker", nullptr, 0, false, "", "blank"},
    };
    for (const UrlCase& row : cases) {
        SCOPED_TRACE(row.url);
        BrokerLink link;
        link.station = "kept";
        const auto fault = ReadBrokerUrl(row.url, link);
        if (row.host == nullptr) {
            ASSERT_TRUE(fault.has_value());
            EXPECT_NE(fault->find(row.fault), std::string::npos) << *fault;
            EXPECT_EQ(link.host, ""); // a refused URL changes nothing
            continue;
        }
        ASSERT_FALSE(fault.has_value()) << *fault;
        EXPECT_EQ(link.host, row.host);
        EXPECT_EQ(link.port, row.port);
        EXPECT_EQ(link.tls, row.tls);
        EXPECT_EQ(link.user, row.user);
        EXPECT_EQ(link.station, "kept");
    }
}

TEST(NetworkSettings, RefusesStationNamesThatCannotBeOneTopicLevel) {
    for (const std::string& name : std::vector<std::string>{"shaker-3", "Bay_2.ED40", std::string(64, 's')})
        EXPECT_FALSE(StationNameFault(name).has_value()) << name;
    for (const std::string& name :
         std::vector<std::string>{"", "bay/2", "+", "bay#", "bay 2", "bay\t2", "bay\x7f", "bay\xc3\xa9",
                                  std::string(65, 's'), std::string("a\0b", 3)})
        EXPECT_TRUE(StationNameFault(name).has_value()) << name;
}

struct NetworkFiles : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zek8-network-settings-test-" + std::to_string(::getpid()));
    NetworkFiles() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~NetworkFiles() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
};

TEST_F(NetworkFiles, TakesThePasswordOnlyFromAFileNoOneElseMayReadOrWrite) {
    const struct {
        mode_t mode;
        const char* fault; // "" : read
    } cases[] = {{0600, ""},
                 {0400, ""},
                 {0700, ""},
                 {0640, "others than its owner"},
                 {0620, "others than its owner"},
                 {0604, "others than its owner"},
                 {0602, "others than its owner"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.mode);
        const PasswordRead read = ReadPasswordFile(Write("password", "s3cret word\r\nsecond line\n", row.mode));
        if (*row.fault == '\0') {
            EXPECT_EQ(read.password, "s3cret word");
            EXPECT_EQ(read.fault, "");
        } else {
            EXPECT_EQ(read.password, "");
            EXPECT_NE(read.fault.find(row.fault), std::string::npos) << read.fault;
        }
    }
    EXPECT_NE(ReadPasswordFile(folder.string()).fault.find("no regular file"), std::string::npos);
    EXPECT_NE(ReadPasswordFile(Write("empty", "\nword\n")).fault.find("no password"), std::string::npos);
    EXPECT_NE(ReadPasswordFile((folder / "missing").string()).fault.find("cannot be read"), std::string::npos);
}

TEST_F(NetworkFiles, MakesTheLinkOrSaysWhyNot) {
    NetworkSettings settings{"mqtts://bay2@broker.lab:8883", "bay-2", Write("password", "pw\n"),
                             Write("ca.pem", "certificate"), true,    false};
    const NetworkChoice chosen = ChooseNetwork(settings);
    ASSERT_TRUE(chosen.link.has_value()) << chosen.refusal;
    EXPECT_EQ(chosen.link->password, "pw");
    EXPECT_EQ(chosen.link->station, "bay-2");
    EXPECT_EQ(chosen.link->caFile, settings.caFile);

    const auto refusal = [&](auto change) {
        NetworkSettings changed = settings;
        change(changed);
        const NetworkChoice choice = ChooseNetwork(changed);
        EXPECT_FALSE(choice.link.has_value());
        return choice.refusal;
    };
    EXPECT_EQ(refusal([](NetworkSettings& s) { s.url.clear(); }), ""); // on no network at all
    EXPECT_NE(refusal([](NetworkSettings& s) { s.url = "mqtts://broker.lab"; }).find("needs a user name"),
              std::string::npos);
    EXPECT_NE(refusal([](NetworkSettings& s) { s.station = "bay/2"; }).find("'/'"), std::string::npos);
    EXPECT_NE(refusal([&](NetworkSettings& s) { s.caFile = (folder / "none.pem").string(); }).find("CA file"),
              std::string::npos);
    EXPECT_NE(refusal([&](NetworkSettings& s) { s.passwordFile = Write("open", "pw\n", 0644); }).find("chmod 600"),
              std::string::npos);
}

TEST_F(NetworkFiles, KeepsTheSettingsButNeverThePassword) {
    const NetworkSettings settings{"mqtts://bay2@broker.lab", "bay-2", Write("password", "pw-in-file\n"),
                                   "/etc/ssl/lab-ca.pem",     false,   true};
    const std::string path = (folder / "zek8" / "network.json").string();
    SaveNetworkSettingsFile(path, settings);
    const LoadedNetworkSettings loaded = LoadNetworkSettingsFile(path);
    EXPECT_EQ(loaded.fault, "");
    EXPECT_EQ(loaded.settings, settings);
    std::ifstream file(path);
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(text.find("pw-in-file"), std::string::npos);

    // A key left out keeps its default; the switches' defaults are publish on, commands off.
    EXPECT_EQ(ReadNetworkSettings(R"({"station": "bay-2"})"), (NetworkSettings{"", "bay-2", "", "", true, false}));
    for (const auto& missing : {folder / "missing.json", folder / "missing" / "network.json"})
        EXPECT_EQ(LoadNetworkSettingsFile(missing.string()).fault, "") << missing;
}

TEST_F(NetworkFiles, ReadsABadFileAsTheDefaultsAndSaysWhy) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {{"url = mqtts://broker", "not JSON"},
                 {R"({"url": "mqtts://broker",)", "not JSON"},
                 {R"(["mqtts://broker"])", "no JSON object"},
                 {R"({"url": 8883})", R"("url" must be a text)"},
                 {R"({"acceptCommands": "yes"})", R"("acceptCommands" must be true or false)"},
                 {R"({"publishStatus": null})", R"("publishStatus" must be true or false)"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        const std::string path = Write("network.json", row.text);
        const LoadedNetworkSettings loaded = LoadNetworkSettingsFile(path);
        EXPECT_EQ(loaded.settings, NetworkSettings{});
        EXPECT_NE(loaded.fault.find(path), std::string::npos) << loaded.fault;
        EXPECT_NE(loaded.fault.find(row.fault), std::string::npos) << loaded.fault;
    }
}

TEST(NetworkSettings, TakesTheCommandLineOverTheFile) {
    const NetworkSettings file{"mqtts://a@one", "one", "/p1", "/ca1", false, true};
    EXPECT_EQ(WithOptions(file, {}), file);
    EXPECT_EQ(WithOptions(file, {"mqtts://b@two", "/p2", "/ca2", "two", false}),
              (NetworkSettings{"mqtts://b@two", "two", "/p2", "/ca2", false, true}));
    EXPECT_EQ(WithOptions(NetworkSettings{}, {std::nullopt, std::nullopt, std::nullopt, "bay", true}),
              (NetworkSettings{"", "bay", "", "", true, true}));
}

} // namespace
