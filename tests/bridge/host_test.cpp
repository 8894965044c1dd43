/*
 * Runs a Host on a thread, with two pipes standing for the browser and a Unix socket in a private
 * folder for local clients, and checks it from both sides. Client requests arrive as newline-ended
 * JSON on the socket. The host forwards them to the browser as length-prefixed frames under ids of
 * its own, and routes each reply back with the client's id restored. The fixture's Start must run
 * before any helper that talks to the host. Stop closes the browser's input, which is what ends
 * the host, and the shared log may be read only after that. Further tests cover the peer check,
 * folder and socket permissions, socket naming, profile choice and the client library.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "bridge/bridge_client.h"
#include "bridge/bridge_paths.h"
#include "bridge/framing.h"
#include "bridge/host.h"
#include "tests/support/temp_dir.h"

namespace bridge {
namespace {

using namespace std::chrono_literals;
using test_support::Temp_Dir;

struct Pipe {
    Pipe() {
        int fds[2];
        // Both ends are made close-on-exec; if the pipe cannot be made, the test binary aborts.
        if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
        read_end = File_Descriptor(fds[0]);
        write_end = File_Descriptor(fds[1]);
    }
    File_Descriptor read_end, write_end;
};

// A host on pipes standing for the browser, its socket in a folder of the test's
// own, run on a thread; the test plays the extension and the Markstow processes.
class Host_Test : public ::testing::Test {
protected:
    // The folder and listening socket exist before the host is built, so a test may connect as
    // soon as Start returns. The identity's profile key and family are what hello answers report.
    void Start(std::function<bool(int)> peer_allowed = Same_User) {
        Make_Private_Folder(folder);
        socket_path = Socket_Path(folder, profile.Path());
        Host_Options options;
        options.browser_in = to_host.read_end.Get();
        options.browser_out = from_host.write_end.Get();
        options.listener = Listen_At(socket_path);
        options.socket_path = socket_path;
        options.peer_allowed = std::move(peer_allowed);
        options.identity = {{"profile", Profile_Key(profile.Path())}, {"family", "firefox"}};
        options.log = &log;
        host = std::make_unique<Host>(std::move(options));
        // Run's return value is the host's exit status, which Ended collects.
        run = std::async(std::launch::async, [this] { return host->Run(); });
    }
    // Closes the browser's side and returns the host's status.
    int Stop() {
        // Closing the write end gives the host end of input on its browser side, which is its
        // signal to end.
        to_host.write_end.Reset();
        const int status = Ended(2s);
        // The host is destroyed only after Run has returned on its thread.
        host.reset();
        return status;
    }
    int Ended(std::chrono::seconds timeout) {
        if (run.wait_for(timeout) != std::future_status::ready) {
            ADD_FAILURE() << "the host did not end";
            // On timeout the pipe is closed anyway, so the host sees end of input and run.get()
            // below can still return.
            to_host.write_end.Reset();
        }
        return run.get();
    }
    void TearDown() override {
        // A test that already ended the host consumed run with get(), leaving it invalid, so Stop
        // runs only if the host may still be running.
        if (run.valid()) Stop();
    }

    void To_Host(const std::string& bytes) { ASSERT_TRUE(Write_All(to_host.write_end.Get(), bytes)); }
    // Encode_Frame gives an optional; the messages the tests send are small, so it is dereferenced
    // directly.
    void To_Host(const Json& message) { To_Host(*Encode_Frame(message.dump())); }
    // The next message the host sent the browser.
    Json From_Host() {
        Frame_Decoder decoder;
        char byte;
        // Reads one byte at a time so that no byte of a following message is taken from the pipe.
        // Each byte is waited for up to two seconds, and a timeout or failed read records a
        // failure and gives an empty Json.
        while (decoder.State() == Frame_Decoder::Status::Need_More) {
            if (!Wait_Readable(from_host.read_end.Get(), 2s) || ::read(from_host.read_end.Get(), &byte, 1) != 1) {
                ADD_FAILURE() << "no message from the host";
                return {};
            }
            decoder.Feed(std::string_view(&byte, 1));
        }
        return Json::parse(decoder.Take());
    }

    File_Descriptor Connect() {
        std::optional<File_Descriptor> socket = Connect_To(socket_path);
        // On failure an empty descriptor is returned, so the test records the failure and goes on.
        if (!socket) ADD_FAILURE() << "cannot connect to " << socket_path;
        return socket ? std::move(*socket) : File_Descriptor();
    }
    static void Send(const File_Descriptor& socket, const std::string& line) {
        ASSERT_TRUE(Write_All(socket.Get(), line + "\n"));
    }
    // The next line on the socket; "<closed>" when the host closed it.
    static std::string Line(const File_Descriptor& socket) {
        std::string line;
        char c;
        // One byte per recv up to the newline. A recv giving 0 or an error means the host closed
        // the connection, and two seconds with nothing readable gives "<nothing>".
        while (Wait_Readable(socket.Get(), 2s)) {
            if (::recv(socket.Get(), &c, 1, 0) != 1) return "<closed>";
            if (c == '\n') return line;
            line += c;
        }
        return "<nothing>";
    }
    static Json Reply(const File_Descriptor& socket) { return Json::parse(Line(socket)); }

    Temp_Dir home{"markstow-bridge"};
    Temp_Dir profile{"markstow-profile"};
    // Only a path: the folder is made by Make_Private_Folder in Start.
    std::string folder = home.File("markstow");
    std::string socket_path;
    Pipe to_host, from_host;
    std::ostringstream log;  // written by the host's thread: read it after Stop()
    std::unique_ptr<Host> host;
    // Members are destroyed in reverse order, so run, whose std::async future waits for its
    // thread, goes before host.
    std::future<int> run;
};

TEST_F(Host_Test, MakesAPrivateFolderAndASocketOnlyTheUserReaches) {
    // Modes are read with lstat so a link is not followed: the folder must be 0700 and the socket
    // 0600.
    Start();
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    ASSERT_EQ(::lstat(socket_path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST_F(Host_Test, EndsWhenTheBrowserClosesItsInputAndRemovesTheSocket) {
    Start();
    const File_Descriptor client = Connect();
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(test_support::Exists(socket_path));
    // A client still connected when the host ends has its connection closed.
    EXPECT_EQ(Line(client), "<closed>");
}

TEST_F(Host_Test, LeavesASocketThatReplacedItsOwn) {
    Start();
    // A second host for the same profile takes the name over.
    File_Descriptor replacement = Listen_At(socket_path);
    EXPECT_EQ(Stop(), 0);
    EXPECT_TRUE(test_support::Exists(socket_path));
}

TEST_F(Host_Test, RoutesEachAnswerToTheConnectionThatAsked) {
    Start();
    // Two connections are open at once, so the host must keep their requests apart.
    const File_Descriptor first = Connect(), second = Connect();
    // Both use the same id of their own: the host's ids keep them apart.
    Send(first, R"({"id":7,"op":"tree"})");
    const Json first_request = From_Host();
    Send(second, R"({"id":7,"op":"create","parentId":"toolbar_____","title":"T","url":"https://a.example/"})");
    const Json second_request = From_Host();
    EXPECT_EQ(first_request["op"], "tree");
    EXPECT_EQ(second_request["title"], "T");
    EXPECT_EQ(second_request["url"], "https://a.example/");
    // Both clients chose id 7, but the ids the browser sees differ, which is how replies are told
    // apart.
    EXPECT_NE(first_request["id"], second_request["id"]);

    // Answered in the other order, and one unknown id between them.
    To_Host(Json{{"id", second_request["id"]}, {"result", {{"id", "new1"}}}});
    // No request holds id 999: the host logs the id (checked after Stop) and drops it, and the
    // other replies still arrive.
    To_Host(Json{{"id", 999}, {"result", nullptr}});
    To_Host(Json{{"id", first_request["id"]}, {"error", "tree unavailable"}});
    // Each reply goes back with the client's own id 7, not the host's.
    EXPECT_EQ(Reply(second), (Json{{"id", 7}, {"result", {{"id", "new1"}}}}));
    EXPECT_EQ(Reply(first), (Json{{"id", 7}, {"error", "tree unavailable"}}));
    EXPECT_EQ(Stop(), 0);
    EXPECT_NE(log.str().find("999"), std::string::npos) << log.str();
}

TEST_F(Host_Test, AnswersBadRequestsItselfAndKeepsTheConnection) {
    Start();
    const File_Descriptor client = Connect();
    Send(client, "{not json");
    // Text that does not parse is answered with a null id, since no id could be read from it.
    EXPECT_EQ(Reply(client), (Json{{"id", nullptr}, {"error", "request is not JSON"}}));
    Send(client, R"({"id":3,"op":"create","parentId":5})");
    // The request parses but fails the checks, so it is answered with its own id and an error
    // naming the field.
    const Json wrong_type = Reply(client);
    EXPECT_EQ(wrong_type["id"], 3);
    EXPECT_NE(wrong_type["error"].get<std::string>().find("parentId"), std::string::npos);
    // Nothing of those reached the browser: the next request is the first it sees.
    Send(client, R"({"id":4,"op":"tree"})");
    const Json request = From_Host();
    EXPECT_EQ(request["op"], "tree");
    To_Host(Json{{"id", request["id"]}, {"result", Json::array()}});
    EXPECT_EQ(Reply(client), (Json{{"id", 4}, {"result", Json::array()}}));
}

TEST_F(Host_Test, ClosesAConnectionWhoseRequestIsTooLong) {
    Start();
    const File_Descriptor client = Connect();
    // Ten bytes past Max_Request_Line with no newline, so the limit is crossed before any line
    // end.
    const std::string huge(Max_Request_Line + 10, 'x');
    // The host may close before it has read everything; a failed write is fine.
    ::send(client.Get(), huge.data(), huge.size(), MSG_NOSIGNAL);
    // The host answers the overlong request once, then closes.
    const Json refusal = Reply(client);
    EXPECT_NE(refusal["error"].get<std::string>().find("longer"), std::string::npos);
    EXPECT_EQ(Line(client), "<closed>");
}

TEST_F(Host_Test, AnswersHelloWithTheProfileAndTheBrowserTheExtensionNamed) {
    Start();
    // The extension's hello arrives before any client connects; its browser and version join the
    // profile key from the host's options in the answer to a client's hello.
    To_Host(Json{{"op", "hello"}, {"browser", "Firefox"}, {"version", "128.5.0"}, {"family", "firefox"}});
    const File_Descriptor client = Connect();
    // The hello and the request race: ask until the hello has been read.
    Json identity;
    // Up to 100 tries, each waiting at most two seconds for a reply; until the host has read the
    // browser's hello, the answer lacks "browser".
    for (int i = 0; i < 100 && !identity.contains("browser"); ++i) {
        Send(client, R"({"id":1,"op":"hello"})");
        identity = Reply(client)["result"];
    }
    EXPECT_EQ(identity["browser"], "Firefox");
    EXPECT_EQ(identity["version"], "128.5.0");
    EXPECT_EQ(identity["profile"], Profile_Key(profile.Path()));
}

TEST_F(Host_Test, IgnoresMalformedBrowserMessagesAndAnEmptyFrame) {
    Start();
    const File_Descriptor client = Connect();
    Send(client, R"({"id":1,"op":"tree"})");
    const Json request = From_Host();
    // Four zero bytes are a header of length 0 with nothing after it.
    To_Host(std::string(4, '\0'));  // a frame of no bytes
    // A whole frame whose body is cut-off JSON, which the host logs as "not JSON".
    To_Host(*Encode_Frame("[1,"));
    // A reply whose id is text, which the host logs as one it cannot follow.
    To_Host(Json{{"id", "1"}, {"result", 1}});
    To_Host(Json{{"id", request["id"]}, {"result", "ok"}});
    // With the three bad messages dropped, the good reply still reaches the client.
    EXPECT_EQ(Reply(client), (Json{{"id", 1}, {"result", "ok"}}));
    EXPECT_EQ(Stop(), 0);
    EXPECT_NE(log.str().find("not JSON"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("cannot follow"), std::string::npos) << log.str();
}

TEST_F(Host_Test, EndsOnALengthOverTheLimitWithoutWaitingForItsBody) {
    Start();
    // One byte over the limit: the header alone must end the host with status 1.
    const std::uint32_t length = Max_From_Browser + 1;
    std::string header(4, '\0');
    std::memcpy(header.data(), &length, 4);
    To_Host(header + "{\"id\":");
    // The pipe stays open: the host must not wait for the rest.
    EXPECT_EQ(Ended(2s), 1);
    // Reset only after Ended, so the log is read once the host's thread is done.
    host.reset();
    EXPECT_NE(log.str().find("longer than"), std::string::npos);
}

TEST_F(Host_Test, EndsWithAFailureWhenTheBrowserStreamBreaksOffMidMessage) {
    Start();
    // The first 10 bytes are the 4-byte header and 6 body bytes, so at end of input the host is
    // inside a message and exits with 1.
    To_Host(Encode_Frame(R"({"id":1,"result":true})")->substr(0, 10));
    EXPECT_EQ(Stop(), 1);
    EXPECT_NE(log.str().find("inside a message"), std::string::npos);
}

TEST_F(Host_Test, RefusesACallerThePeerCheckRejects) {
    std::vector<int> checked;
    // The check is handed the accepted connection's descriptor, and rejecting it closes the
    // connection without an answer.
    Start([&checked](int fd) {
        checked.push_back(fd);
        return false;
    });
    const File_Descriptor client = Connect();
    Send(client, R"({"id":1,"op":"hello"})");
    EXPECT_EQ(Line(client), "<closed>");
    // A refused caller does not end the host, which still stops with status 0.
    EXPECT_EQ(Stop(), 0);
    // One connection, so exactly one check.
    EXPECT_EQ(checked.size(), 1u);
    EXPECT_NE(log.str().find("another user"), std::string::npos);
}

TEST_F(Host_Test, ForgetsTheRequestsOfAConnectionThatWentAway) {
    Start();
    {
        const File_Descriptor gone = Connect();
        Send(gone, R"({"id":1,"op":"tree"})");
    }
    const Json orphan = From_Host();
    const File_Descriptor client = Connect();
    Send(client, R"({"id":1,"op":"tree"})");
    const Json request = From_Host();
    // The answer to the gone connection's request must not reach the new client, which gets only
    // its own.
    To_Host(Json{{"id", orphan["id"]}, {"result", "late"}});
    To_Host(Json{{"id", request["id"]}, {"result", "mine"}});
    EXPECT_EQ(Reply(client), (Json{{"id", 1}, {"result", "mine"}}));
}

TEST_F(Host_Test, ClientFindsTheBridgeOfAProfileAndFilesThroughIt) {
    Start();
    // home is no profile any host serves. The profile path written with a trailing "/." still
    // finds the bridge, since socket names do not depend on how a path is written.
    EXPECT_FALSE(Bridge_Client::Find_Bridge(home.Path(), folder)) << "a profile nobody serves";
    std::optional<Bridge_Client> client = Bridge_Client::Find_Bridge(profile.Path() + "/.", folder);
    ASSERT_TRUE(client);
    // Create waits for the browser's answer, so it runs on another thread while the test plays the
    // browser.
    auto created = std::async(std::launch::async, [&] {
        return client->Create("toolbar_____", 2u, "Example", std::string("https://a.example/"));
    });
    const Json request = From_Host();
    EXPECT_EQ(request["parentId"], "toolbar_____");
    // The index given as 2u reaches the browser as the number 2.
    EXPECT_EQ(request["index"], 2);
    To_Host(Json{{"id", request["id"]}, {"result", {{"id", "abc"}, {"title", "Example"}}}});
    const Bridge_Result result = created.get();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.result["id"], "abc");

    // The browser does not answer in time: the late answer is not taken for the next one's.
    const Bridge_Result late = client->List_Tree(100ms);
    EXPECT_FALSE(late.ok);
    EXPECT_NE(late.error.find("in time"), std::string::npos);
    const Json late_request = From_Host();
    // The stale answer arrives after the timeout; the next call must get its own answer, not this
    // one.
    To_Host(Json{{"id", late_request["id"]}, {"result", "stale tree"}});
    // No index and no URL: the request must leave both fields out rather than send them empty.
    auto folder_created = std::async(std::launch::async, [&] { return client->Create("menu", std::nullopt, "F", {}); });
    const Json folder_request = From_Host();
    EXPECT_FALSE(folder_request.contains("url"));
    EXPECT_FALSE(folder_request.contains("index"));
    To_Host(Json{{"id", folder_request["id"]}, {"error", "no such parent"}});
    const Bridge_Result refused = folder_created.get();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "no such parent");

    EXPECT_EQ(Stop(), 0);
    // After the host has ended, a call fails.
    const Bridge_Result gone = client->List_Tree();
    EXPECT_FALSE(gone.ok);
}

// A browser with several profiles open: the host learns its own from the tree.
class Host_Choosing_Test : public Host_Test {
protected:
    // Unlike Start, no listener or socket path is given: the host gets the folder and a chooser,
    // which records the tree it was shown, returns the profile and sets a problem when it returns
    // none.
    void Start_Choosing(std::string chosen) {
        Make_Private_Folder(folder);
        socket_path = Socket_Path(folder, profile.Path());
        Host_Options options;
        options.browser_in = to_host.read_end.Get();
        options.browser_out = from_host.write_end.Get();
        options.bridge_folder = folder;
        options.choose_profile = [chosen, this](const Json& tree, std::string& problem) {
            seen_tree = tree;
            if (chosen.empty()) problem = "no profile holds these bookmarks";
            return chosen;
        };
        options.log = &log;
        host = std::make_unique<Host>(std::move(options));
        run = std::async(std::launch::async, [this] { return host->Run(); });
    }
    // Written on the host's thread, so it is read only after Stop.
    Json seen_tree;
};

TEST_F(Host_Choosing_Test, AsksForTheTreeAndServesTheProfileItBelongsTo) {
    Start_Choosing(profile.Path());
    const Json question = From_Host();
    // The host's first message is its own tree request, sent before any socket exists.
    EXPECT_EQ(question["op"], "tree");
    EXPECT_FALSE(test_support::Exists(socket_path)) << "no socket before the profile is known";
    To_Host(Json{{"id", question["id"]}, {"result", Json::array({{{"id", "0"}}})}});
    std::optional<File_Descriptor> client;
    // The socket appears only after the host has read the answer and chosen, so connecting is
    // retried up to 200 times, 10 ms apart.
    for (int i = 0; i < 200 && !client; ++i) {
        client = Connect_To(socket_path);
        if (!client) std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(client);
    Send(*client, R"({"id":1,"op":"hello"})");
    EXPECT_EQ(Reply(*client)["result"]["profile"], Profile_Key(profile.Path()));
    Send(*client, R"({"id":2,"op":"tree"})");
    // A client's tree request gets a host id other than the one used for the host's own question.
    EXPECT_NE(From_Host()["id"], question["id"]);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(seen_tree, Json::array({{{"id", "0"}}}));
    EXPECT_FALSE(test_support::Exists(socket_path));
}

TEST_F(Host_Choosing_Test, EndsWhenTheTreeNamesNoProfile) {
    Start_Choosing("");
    const Json question = From_Host();
    To_Host(Json{{"id", question["id"]}, {"result", Json::array()}});
    // When the chooser names no profile, the host ends with status 1, logs the problem and leaves
    // the folder empty.
    EXPECT_EQ(Ended(2s), 1);
    host.reset();
    EXPECT_NE(log.str().find("no profile holds"), std::string::npos) << log.str();
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no socket made";
}

TEST(Private_Folder, ClosesAnOpenFolderAndRefusesWhatIsNotAFolder) {
    Temp_Dir home;
    const std::string open = home.File("open");
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    // An existing folder with mode 0755 is narrowed to 0700.
    Make_Private_Folder(open);
    struct stat status {};
    ASSERT_EQ(::stat(open.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);

    ASSERT_EQ(::symlink(open.c_str(), home.File("link").c_str()), 0);
    // A link to a folder is refused rather than followed, and so is a plain file.
    EXPECT_THROW(Make_Private_Folder(home.File("link")), Socket_Error);
    test_support::Write_Bytes(home.File("file"), "");
    EXPECT_THROW(Make_Private_Folder(home.File("file")), Socket_Error);
    EXPECT_THROW(Listen_At(home.File("file")), Socket_Error) << "a file that is not a socket is left alone";
}

TEST(Same_User, TellsTheUserAtTheOtherEnd) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const File_Descriptor one(pair[0]), other(pair[1]);
    // Both ends of a socketpair belong to this process, so the users match.
    EXPECT_TRUE(Same_User(one.Get()));
    // Connecting as another user needs root; otherwise the rest is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";

    // A process of another user connects to a socket it can reach.
    Temp_Dir home;
    // The folder and socket are opened to everyone so the child, once switched to user 65534, can
    // reach them.
    ASSERT_EQ(::chmod(home.Path().c_str(), 0777), 0);
    const std::string path = home.File("s");
    const File_Descriptor listener = Listen_At(path);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Exit codes 2, 3 and 4 tell which step failed; 0 means the parent shut the connection and
        // recv saw end of file.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        std::optional<File_Descriptor> socket = Connect_To(path);
        if (!socket) ::_exit(3);
        char byte;
        ::_exit(::recv(socket->Get(), &byte, 1, 0) == 0 ? 0 : 4);  // wait until the parent has looked
    }
    ASSERT_TRUE(Wait_Readable(listener.Get(), 2s));
    const File_Descriptor caller(::accept(listener.Get(), nullptr, nullptr));
    ASSERT_TRUE(caller);
    // Peer_User gives the user id of the connecting process.
    EXPECT_EQ(Peer_User(caller.Get()), uid_t{65534});
    EXPECT_FALSE(Same_User(caller.Get()));
    ::shutdown(caller.Get(), SHUT_RDWR);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Socket_Path, NamesAProfileTheSameHoweverItsPathIsWritten) {
    Temp_Dir profile;
    // The link names the same folder by another path.
    ASSERT_EQ(::symlink(profile.Path().c_str(), (profile.Path() + "-link").c_str()), 0);
    const std::string path = Socket_Path("/run/x", profile.Path());
    // A trailing slash, a detour through the parent and a link give the same socket path, while
    // another folder name gives a different one.
    EXPECT_EQ(Socket_Path("/run/x", profile.Path() + "/"), path);
    EXPECT_EQ(Socket_Path("/run/x", profile.Path() + "/../" + profile.Path().substr(profile.Path().rfind('/') + 1)),
              path);
    EXPECT_EQ(Socket_Path("/run/x", profile.Path() + "-link"), path);
    EXPECT_NE(Socket_Path("/run/x", profile.Path() + "2"), path);
    // The file-name part of the socket path passes Is_Socket_Name.
    EXPECT_TRUE(Is_Socket_Name(path.substr(path.rfind('/') + 1)));
    ::unlink((profile.Path() + "-link").c_str());
    // With a runtime folder given, the bridge folder sits inside it; with an empty one, it is a
    // folder under /tmp named with the effective user id.
    EXPECT_EQ(Bridge_Folder(std::string("/run/user/5")), "/run/user/5/markstow");
    EXPECT_EQ(Bridge_Folder(std::string()), "/tmp/markstow-" + std::to_string(::geteuid()));
}

}  // namespace
}  // namespace bridge
