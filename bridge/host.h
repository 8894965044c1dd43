#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include <sys/types.h>

#include "bridge/framing.h"
#include "bridge/messages.h"
#include "bridge/unix_socket.h"

namespace bridge {

struct Host_Options {
    int browser_in = 0;        // the browser's messages (the host's standard input)
    int browser_out = 1;       // to the browser (standard output)
    File_Descriptor listener;  // from Listen_At
    std::string socket_path;   // removed when the host ends, if still its own
    // Who may use the bridge: the user's own processes only.
    std::function<bool(int fd)> peer_allowed = Same_User;
    Json identity = Json::object();  // what "hello" answers: the profile served, the family
    std::ostream* log = nullptr;     // the browser shows what a host writes to standard error
    // When the profile is not known at the start (a browser with several open):
    // the host asks the extension for its tree, and `choose_profile` names the
    // profile it belongs to (empty, with the problem said, when it cannot),
    // whose socket is then made in `bridge_folder`. Without `listener` only.
    std::function<std::string(const Json& tree, std::string& problem)> choose_profile;
    std::string bridge_folder;
};

// Passes requests of Markstow processes, read a line each from the socket,
// on to the extension under ids of its own, and each answer back to the
// connection that asked. Runs until the browser closes the host's input.
class Host {
public:
    explicit Host(Host_Options options);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // 0 when the browser ended the conversation cleanly; 1 when its stream
    // broke off mid-message, held a message over the limit, or could not be written.
    int Run();

private:
    struct Client;
    struct Pending {
        std::uint64_t client;
        Json client_id;
    };

    void Log(const std::string& text);
    bool Read_Browser(bool& ended);
    void From_Browser(const std::string& frame);
    void Accept();
    void Read_Client(Client& client);
    void From_Client(Client& client, const std::string& line);
    void Send(Client& client, const Json& reply);
    void Flush(Client& client);
    void Drop(std::uint64_t client);
    void Ask_For_Profile();
    bool Serve_Profile(const Json& reply);
    void Remember_Socket();

    Host_Options options_;
    Frame_Decoder decoder_;
    std::map<std::uint64_t, std::unique_ptr<Client>> clients_;
    std::map<std::uint64_t, Pending> pending_;
    std::uint64_t next_client_ = 1;
    std::uint64_t next_request_ = 1;
    bool failed_ = false;                // the host ends with a failure
    std::uint64_t profile_request_ = 0;  // the host's own question for the tree, while it waits for it
    dev_t bound_device_ = 0;             // the socket file this host made
    ino_t bound_inode_ = 0;
};

}  // namespace bridge
