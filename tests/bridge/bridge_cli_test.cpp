/*
 * Runs the markstow-cli program named by MARKSTOW_CLI through its bridge commands in a temporary
 * home and checks the browser native-messaging manifests it installs for Firefox and
 * Chromium-family browsers, that uninstall leaves the home tree as it found it, what status prints
 * for installed manifests and running hosts, and how bad words are refused. Running_Host starts
 * markstow-bridge with a pipe on its standard input and a shared XDG_RUNTIME_DIR, giving status a
 * live host to find. Chromium_Id recomputes the extension id from the key in the unpacked
 * extension's manifest, so the manifest's allowed origin can be checked against it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "tests/support/cli_runner.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Every path under `folder`, folders marked with a trailing '/'.
std::set<std::string> Tree_Of(const std::string& folder) {
    // A set, so two trees compare regardless of iteration order; each entry is a full path string.
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(entry.path().string() + (entry.is_directory() ? "/" : ""));
    return paths;
}

json Read_Json(const std::string& path) { return json::parse(test_support::Read_Bytes(path)); }

// The id Chromium gives an extension: the first 128 bits of the SHA-256 of its
// public key, each hex digit written as a letter from 'a'.
std::string Chromium_Id(const std::string& key_base64) {
    // The buffer is as long as the base64 text, more than the decoded bytes need; the returned
    // size trims it.
    std::string der(key_base64.size(), '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                        reinterpret_cast<const unsigned char*>(key_base64.data()), static_cast<int>(key_base64.size()));
    // EVP_DecodeBlock counts the padding's zero bytes in.
    der.resize(static_cast<std::size_t>(size) - std::count(key_base64.end() - 2, key_base64.end(), '='));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_size = 0;
    EVP_Digest(der.data(), der.size(), digest, &digest_size, EVP_sha256(), nullptr);
    std::string id;
    // The first 16 digest bytes are the 128 bits; each byte's two nibbles, 0 to 15, become two
    // letters from 'a' to 'p', high nibble first.
    for (int i = 0; i < 16; ++i) {
        id += static_cast<char>('a' + (digest[i] >> 4));
        id += static_cast<char>('a' + (digest[i] & 0xF));
    }
    return id;
}

class Bridge_Cli_Test : public test_support::Cli_Test {
protected:
    // Adds XDG_RUNTIME_DIR so that status and a Running_Host given runtime.Path() look in the same
    // runtime folder for the host's socket.
    test_support::Program_Result Run_With_Runtime(const std::vector<std::string>& args) {
        return test_support::Run_Program(MARKSTOW_CLI, args,
                                         {{"HOME", home.Path()},
                                          {"XDG_CONFIG_HOME", home.File("config")},
                                          {"XDG_DATA_HOME", home.File("data")},
                                          {"XDG_RUNTIME_DIR", runtime.Path()}});
    }
    std::string Firefox_Manifest() const {
        return home.File(".mozilla/native-messaging-hosts/io.github.markstow.bridge.json");
    }
    std::string Chromium_Manifest(const std::string& folder) const {
        return home.File("config/" + folder + "/NativeMessagingHosts/io.github.markstow.bridge.json");
    }
    // fs::canonical resolves links and throws when no markstow-bridge lies beside the CLI; the
    // manifest's path is expected in this resolved form.
    static std::string Host_Program() {
        return fs::canonical(fs::path(MARKSTOW_CLI).parent_path() / "markstow-bridge").string();
    }

    test_support::Temp_Dir runtime{"markstow-runtime"};
};

TEST_F(Bridge_Cli_Test, InstallNamesTheHostBesideTheCliAndTheExtensionsFixedIds) {
    const auto result = Run({"bridge", "install", "--browser", "firefox"});
    ASSERT_EQ(result.status, 0) << result.err;
    const json firefox = Read_Json(Firefox_Manifest());
    EXPECT_EQ(firefox["name"], "io.github.markstow.bridge");
    EXPECT_EQ(firefox["type"], "stdio");
    EXPECT_EQ(firefox["path"], Host_Program());
    // The path must name a program the browser can execute, not just a file.
    EXPECT_EQ(::access(firefox["path"].get<std::string>().c_str(), X_OK), 0);
    const json extension = Read_Json(MARKSTOW_SOURCE "/extension/manifest.firefox.json");
    // The allowed id is read from the Firefox extension manifest in the source tree, so a change
    // to that id must be matched by install.
    EXPECT_EQ(firefox["allowed_extensions"], json::array({extension["browser_specific_settings"]["gecko"]["id"]}));
    EXPECT_NE(result.out.find("about:debugging"), std::string::npos) << result.out;
    EXPECT_FALSE(test_support::Exists(home.File("config/chromium"))) << "only the browser named";

    ASSERT_EQ(Run({"bridge", "install", "--browser", "chromium"}).status, 0);
    const json chromium = Read_Json(Chromium_Manifest("chromium"));
    EXPECT_EQ(chromium["path"], Host_Program());
    EXPECT_FALSE(chromium.contains("allowed_extensions"));
    const json unpacked = Read_Json(MARKSTOW_SOURCE "/extension/manifest.chromium.json");
    EXPECT_EQ(chromium["allowed_origins"],
              json::array({"chrome-extension://" + Chromium_Id(unpacked["key"].get<std::string>()) + "/"}));
    EXPECT_EQ(unpacked["permissions"], json::array({"bookmarks", "nativeMessaging"}));
}

TEST_F(Bridge_Cli_Test, AllInstallsForTheBrowsersThereAndUninstallLeavesWhatWasThereBefore) {
    // chromium and vivaldi already have config folders, vivaldi also a NativeMessagingHosts folder
    // holding another host's manifest; these must survive the uninstall.
    fs::create_directories(home.File("config/chromium"));
    fs::create_directories(home.File("config/vivaldi/NativeMessagingHosts"));
    test_support::Write_Bytes(home.File("config/vivaldi/NativeMessagingHosts/other.json"), "{}");
    // Running a command first creates the settings, so they are already in before and do not show
    // up as a difference.
    Ok({"files"});  // the settings exist before, as after any command
    const std::set<std::string> before = Tree_Of(home.Path());

    // Without --browser, install writes only for browsers whose config folder exists and creates
    // none of the other browsers' folders.
    const auto installed = Run({"bridge", "install"});
    ASSERT_EQ(installed.status, 0) << installed.err;
    EXPECT_TRUE(test_support::Exists(Chromium_Manifest("chromium")));
    EXPECT_TRUE(test_support::Exists(Chromium_Manifest("vivaldi")));
    for (const char* absent : {".mozilla", "config/google-chrome", "config/BraveSoftware", "config/microsoft-edge"})
        EXPECT_FALSE(test_support::Exists(home.File(absent))) << absent;
    // Twice is the same as once, and the folders made the first time are still known as made.
    ASSERT_EQ(Run({"bridge", "install"}).status, 0);
    // Naming brave installs it even though its folder was absent, and uninstall must then remove
    // the folders this made.
    ASSERT_EQ(Run({"bridge", "install", "--browser", "brave"}).status, 0);
    EXPECT_TRUE(test_support::Exists(Chromium_Manifest("BraveSoftware/Brave-Browser")));

    const auto removed = Run({"bridge", "uninstall"});
    ASSERT_EQ(removed.status, 0) << removed.err;
    // The tree must equal before exactly: every manifest and folder install made is gone, while
    // the vivaldi folder and other.json remain.
    EXPECT_EQ(Tree_Of(home.Path()), before);
}

TEST_F(Bridge_Cli_Test, UninstallOfOneBrowserLeavesTheOthers) {
    ASSERT_EQ(Run({"bridge", "install", "--browser", "firefox"}).status, 0);
    ASSERT_EQ(Run({"bridge", "install", "--browser", "edge"}).status, 0);
    ASSERT_EQ(Run({"bridge", "uninstall", "--browser", "edge"}).status, 0);
    // The whole config/microsoft-edge folder that install created goes, while the Firefox manifest
    // stays.
    EXPECT_FALSE(test_support::Exists(home.File("config/microsoft-edge")));
    EXPECT_TRUE(test_support::Exists(Firefox_Manifest()));
    // A manifest of another host in the same place is not ours to remove.
    test_support::Write_Bytes(Firefox_Manifest(), R"({"name":"org.example.other"})");
    // A manifest carrying another host's name is left in place, so uninstall reads the name before
    // deleting.
    ASSERT_EQ(Run({"bridge", "uninstall"}).status, 0);
    EXPECT_TRUE(test_support::Exists(Firefox_Manifest()));
}

// markstow-bridge started as a browser starts it, its input a pipe the test holds.
class Running_Host {
public:
    Running_Host(const std::string& runtime, const std::string& profile) {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        const std::string program = fs::path(MARKSTOW_CLI).parent_path() / "markstow-bridge";
        const std::string runtime_variable = "XDG_RUNTIME_DIR=" + runtime;
        const std::string profile_variable = "MARKSTOW_BRIDGE_PROFILE=" + profile;
        // In the child the pipe's read end becomes standard input and the write end is closed, so
        // closing the parent's end gives the host end of file; standard output goes to /dev/null.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[0], 0);
            ::close(fds[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            // The two arguments take the places where Firefox passes the manifest path and the
            // extension id, and the environment holds only the runtime folder and the profile.
            char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/m.json"),
                            const_cast<char*>("bridge@markstow.invalid"), nullptr};
            char* envp[] = {const_cast<char*>(runtime_variable.c_str()), const_cast<char*>(profile_variable.c_str()),
                            nullptr};
            ::execve(program.c_str(), argv, envp);
            ::_exit(127);
        }
        ::close(fds[0]);
        // The parent keeps only the write end, the host's input.
        input_ = fds[1];
    }
    ~Running_Host() {
        // A host still running when the object goes is stopped with SIGTERM and reaped; after
        // Close, pid_ is -1 and nothing is sent.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            Wait();
        }
    }
    // Sends the extension's hello.
    void Hello() {
        const std::string message = R"({"op":"hello","browser":"Firefox","version":"128.0","family":"firefox"})";
        // Native messaging frames each message with its length as a 32-bit number in native byte
        // order, followed by the JSON; memcpy copies the length in this machine's order.
        const auto length = static_cast<std::uint32_t>(message.size());
        std::string frame(4, '\0');
        std::memcpy(frame.data(), &length, 4);
        frame += message;
        ASSERT_EQ(::write(input_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    // Closes its input, as a browser that ends does; returns its exit status.
    int Close() {
        ::close(input_);
        input_ = -1;
        return Wait();
    }

private:
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // An exit code is returned as is and a death by signal as 128 plus the signal, the shell's
        // convention, so a host ended by SIGTERM gives 143.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid_ = -1;
    int input_ = -1;
};

TEST_F(Bridge_Cli_Test, StatusListsTheManifestsAndTheProfilesWhoseBridgeAnswers) {
    test_support::Temp_Dir profile{"markstow-profile"};
    const std::string profile_folder = fs::canonical(profile.Path()).string();
    ASSERT_EQ(Run_With_Runtime({"bridge", "install", "--browser", "firefox"}).status, 0);
    const auto idle = Run_With_Runtime({"bridge", "status"});
    ASSERT_EQ(idle.status, 0) << idle.err;
    // With no host running, status prints only the manifest line: kind, browser and path,
    // separated by tabs.
    EXPECT_EQ(idle.out, "manifest\tfirefox\t" + Firefox_Manifest() + "\n");

    Running_Host host(runtime.Path(), profile.Path());
    host.Hello();
    // A live host adds a bridge line: kind, browser family, the browser name from the hello, and
    // the canonical profile folder.
    const std::string live = "bridge\tfirefox\tFirefox\t" + profile_folder + "\n";
    std::string out;
    // The host makes its socket, and reads the hello, a moment after it starts.
    for (int i = 0; i < 200 && out.find(live) == std::string::npos; ++i) {
        ::usleep(10000);
        out = Run_With_Runtime({"bridge", "status"}).out;
    }
    EXPECT_NE(out.find(live), std::string::npos) << out;
    // Filtering by chromium hides the Firefox manifest and host alike, leaving no output.
    EXPECT_EQ(Run_With_Runtime({"bridge", "status", "--browser", "chromium"}).out, "") << "a Firefox bridge only";

    // Closing the input ends the host with status 0, and status drops its line again.
    EXPECT_EQ(host.Close(), 0);
    EXPECT_EQ(Run_With_Runtime({"bridge", "status"}).out, idle.out);
}

TEST_F(Bridge_Cli_Test, InstallRefusesWhenTheHostIsNotBesideTheCli) {
    // A copy of the CLI alone in a fresh folder has no markstow-bridge beside it.
    test_support::Temp_Dir alone;
    const std::string copy = alone.File("markstow-cli");
    fs::copy_file(MARKSTOW_CLI, copy);
    fs::permissions(copy, fs::perms::owner_all);
    const auto result = test_support::Run_Program(
        copy, {"bridge", "install", "--browser", "firefox"},
        {{"HOME", home.Path()}, {"XDG_CONFIG_HOME", home.File("config")}, {"XDG_DATA_HOME", home.File("data")}});
    // Install exits 2, names the host path it expected, and writes nothing.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(alone.File("markstow-bridge")), std::string::npos) << result.err;
    EXPECT_FALSE(test_support::Exists(home.File(".mozilla")));
}

TEST_F(Bridge_Cli_Test, RefusesAnUnknownActionOrBrowserAndDocumentsBoth) {
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"bridge"}, {"bridge", "start"}, {"bridge", "install", "--browser", "opera"}}) {
        // A missing action, an unknown action and an unknown browser each exit 2 and point to the
        // bridge help.
        const auto result = Run(words);
        EXPECT_EQ(result.status, 2) << words.back();
        EXPECT_NE(result.err.find("markstow-cli bridge --help"), std::string::npos) << result.err;
    }
    const auto help = Run({"bridge", "--help"});
    EXPECT_EQ(help.status, 0);
    // The help names the three actions, the --browser option with vivaldi among its values, and
    // the exit statuses.
    for (const char* word : {"install", "status", "uninstall", "--browser", "vivaldi", "Exit status"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    std::istringstream lines(help.out);
    // Each help line fits in 80 columns.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // The top-level help mentions the bridge command.
    EXPECT_NE(Run({"--help"}).out.find("bridge"), std::string::npos);
}

}  // namespace
