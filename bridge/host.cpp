/*
 * Runs the bridge as one poll loop over the browser's input, the listening socket and each client
 * connection. A client's newline-ended JSON request is checked, given a fresh host number as its
 * id, framed and written to the browser, and recorded in pending_ with the client's number and the
 * client's own id. The browser's answer is found by that number and sent back under the client's
 * id. Clients are only marked dead while a round runs and are erased at its end, so references
 * taken during the round stay valid. When the profile is unknown, the host first asks the
 * extension for its tree and opens the socket once a profile is chosen.
 */
#include "bridge/host.h"

#include "bridge/bridge_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace bridge {
namespace {

// A Markstow process asks a question at a time; these bound what a stuck or
// hostile one can make the host hold.
constexpr std::size_t Max_Clients = 32;
constexpr std::size_t Max_Pending_Per_Client = 16;
constexpr std::size_t Read_Size = 64 * 1024;
// Twice the largest browser message, 32 MiB, may wait unsent for one client before that client is
// dropped.
constexpr std::size_t Max_Unread_Output = 2 * Max_From_Browser;

}  // namespace

// A connection's state: its partial request lines, its unsent output, and how many of its requests
// still await the browser.
struct Host::Client {
    std::uint64_t number;
    File_Descriptor socket;
    Line_Decoder lines{Max_Request_Line};
    std::string output;
    std::size_t pending = 0;
    bool closing = false;  // drop once the output is written
    bool dead = false;     // removed after the current round
};

Host::Host(Host_Options options) : options_(std::move(options)) { Remember_Socket(); }

// lstat records the socket file itself by device and inode; without a listener nothing is recorded
// and bound_inode_ stays 0, so the destructor unlinks nothing.
void Host::Remember_Socket() {
    struct stat status {};
    if (options_.listener && ::lstat(options_.socket_path.c_str(), &status) == 0) {
        bound_device_ = status.st_dev;
        bound_inode_ = status.st_ino;
    }
}

Host::~Host() {
    // Remove the socket only if it is still ours: a bridge started for the same
    // profile after this one has put its own in its place.
    struct stat status {};
    if (bound_inode_ && ::lstat(options_.socket_path.c_str(), &status) == 0 && status.st_dev == bound_device_ &&
        status.st_ino == bound_inode_)
        ::unlink(options_.socket_path.c_str());
}

void Host::Log(const std::string& text) {
    if (options_.log) *options_.log << "markstow-bridge: " << text << std::endl;
}

// Ignoring SIGPIPE turns a write to a closed peer into an error return instead of ending the
// process.
int Host::Run() {
    ::signal(SIGPIPE, SIG_IGN);
    // With no listener yet, the host first asks the extension for its tree; Serve_Profile opens
    // the socket when that answer comes.
    if (!options_.listener && options_.choose_profile) Ask_For_Profile();
    for (;;) {
        if (failed_) return 1;
        std::vector<pollfd> waits{{options_.browser_in, POLLIN, 0}, {options_.listener.Get(), POLLIN, 0}};
        // order keeps each client's number in the order of its pollfd, which starts at index 2.
        std::vector<std::uint64_t> order;
        for (const auto& [number, client] : clients_) {
            // A closing client is not read any more, and POLLOUT is asked for only while output
            // waits.
            waits.push_back(
                {client->socket.Get(),
                 static_cast<short>((client->closing ? 0 : POLLIN) | (client->output.empty() ? 0 : POLLOUT)), 0});
            order.push_back(number);
        }
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            Log(std::string("poll failed: ") + std::strerror(errno));
            return 1;
        }
        if (waits[0].revents) {
            bool ended = false;
            if (!Read_Browser(ended) || failed_) return 1;
            if (ended) return 0;
        }
        if (waits[1].revents & POLLIN) Accept();
        // Clients accepted in this round have no pollfd yet and wait for the next round.
        for (std::size_t i = 0; i < order.size(); ++i) {
            Client& client = *clients_.at(order[i]);
            const short events = waits[i + 2].revents;
            if (events & POLLOUT) Flush(client);
            // Flush may have dropped the client, so it is not read after that.
            if (!client.dead && (events & (POLLIN | POLLHUP | POLLERR))) Read_Client(client);
        }
        for (auto it = clients_.begin(); it != clients_.end();)
            it = it->second->dead ? clients_.erase(it) : std::next(it);
    }
}

bool Host::Read_Browser(bool& ended) {
    char buffer[Read_Size];
    ssize_t size;
    // One read per wakeup; a read of 0 bytes is the browser closing the host's input.
    do size = ::read(options_.browser_in, buffer, sizeof buffer);
    while (size < 0 && errno == EINTR);
    if (size <= 0) {
        ended = true;
        if (decoder_.Mid_Frame()) {
            Log("the browser's input ended inside a message");
            return false;
        }
        return true;
    }
    std::string_view bytes(buffer, static_cast<std::size_t>(size));
    // Feed stops after each whole frame, so a read holding two frames loops twice: the first is
    // taken, then the rest is fed.
    while (!bytes.empty() || decoder_.State() == Frame_Decoder::Status::Frame) {
        bytes.remove_prefix(decoder_.Feed(bytes));
        if (decoder_.State() == Frame_Decoder::Status::Too_Large) {
            Log("a message from the browser is longer than " + std::to_string(Max_From_Browser) + " bytes");
            return false;
        }
        if (decoder_.State() != Frame_Decoder::Status::Frame) break;
        From_Browser(decoder_.Take());
    }
    return true;
}

void Host::From_Browser(const std::string& frame) {
    const std::optional<Json> message = Parse_Message(frame);
    if (!message) {
        Log("the extension sent a message that is not JSON");
        return;
    }
    std::string problem;
    const std::optional<Extension_Message> read = Read_Extension_Message(*message, problem);
    if (!read) {
        Log("the extension sent a message the bridge cannot follow: " + problem);
        return;
    }
    // The extension's hello only fills identity fields for later hello answers; nothing is sent
    // back.
    if (read->kind == Extension_Message::Kind::Hello) {
        for (const char* key : {"browser", "version", "extension"})
            if (read->body.contains(key)) options_.identity[key] = read->body[key];
        return;
    }
    // The host's own tree question is matched before pending_, because its number never enters
    // pending_.
    if (profile_request_ && read->id == profile_request_) {
        profile_request_ = 0;
        // With nothing to serve the host ends: the extension starts another later.
        if (!Serve_Profile(read->body)) failed_ = true;
        return;
    }
    const auto found = pending_.find(read->id);
    if (found == pending_.end()) {
        Log("the extension answered request " + std::to_string(read->id) + ", which nobody is waiting for");
        return;
    }
    const Pending pending = found->second;
    // The entry is erased before the client is looked up, so an answer nobody waits for leaves
    // nothing behind.
    pending_.erase(found);
    const auto client = clients_.find(pending.client);
    if (client == clients_.end() || client->second->dead) return;  // it stopped waiting
    --client->second->pending;
    Json reply = read->body;
    reply["id"] = pending.client_id;
    Send(*client->second, reply);
}

void Host::Ask_For_Profile() {
    // Taken from next_request_, so no forwarded request can reuse its number.
    profile_request_ = next_request_++;
    const Json request{{"id", profile_request_}, {"op", "tree"}};
    if (!Write_All(options_.browser_out, *Encode_Frame(request.dump()))) {
        Log("cannot write to the browser");
        failed_ = true;
    }
}

bool Host::Serve_Profile(const Json& reply) {
    if (!reply.contains("result")) {
        Log("the extension did not give its bookmark tree: " + reply.value("error", std::string()));
        return false;
    }
    std::string problem;
    const std::string profile = options_.choose_profile(reply["result"], problem);
    if (profile.empty()) {
        Log(problem);
        return false;
    }
    try {
        Make_Private_Folder(options_.bridge_folder);
        options_.socket_path = Socket_Path(options_.bridge_folder, profile);
        options_.listener = Listen_At(options_.socket_path);
    } catch (const Socket_Error& error) {
        Log(error.what());
        return false;
    }
    // Recorded only now that the socket exists, so the destructor can remove it.
    Remember_Socket();
    options_.identity["profile"] = Profile_Key(profile);
    return true;
}

void Host::Accept() {
    File_Descriptor socket(::accept4(options_.listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!socket) return;
    // The peer check comes before the count, so another user's connection is refused for that
    // reason even when the host is full.
    if (!options_.peer_allowed(socket.Get())) {
        Log("refused a connection from another user");
        return;
    }
    if (clients_.size() >= Max_Clients) {
        Log("refused a connection: too many at once");
        return;
    }
    auto client = std::make_unique<Client>();
    client->number = next_client_++;
    client->socket = std::move(socket);
    clients_.emplace(client->number, std::move(client));
}

void Host::Read_Client(Client& client) {
    char buffer[Read_Size];
    const ssize_t size = ::recv(client.socket.Get(), buffer, sizeof buffer, 0);
    // A nonblocking socket with nothing to read yet is not an error; 0 bytes or any other error
    // ends the client.
    if (size < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (size <= 0) {
        Drop(client.number);
        return;
    }
    client.lines.Feed(std::string_view(buffer, static_cast<std::size_t>(size)));
    while (std::optional<std::string> line = client.lines.Next()) {
        From_Client(client, *line);
        // Lines after one that closed or dropped the client are left unread.
        if (client.closing || client.dead) return;
    }
    if (client.lines.Too_Long()) {
        client.closing = true;  // the stream cannot be followed after it
        Send(client, Error_Reply(nullptr, "request longer than " + std::to_string(Max_Request_Line) + " bytes"));
    }
}

void Host::From_Client(Client& client, const std::string& line) {
    const std::optional<Json> request = Parse_Message(line);
    if (!request) return Send(client, Error_Reply(nullptr, "request is not JSON"));
    // Errors answer with the client's id when one can be found, else with null.
    const Json id = request->is_object() && request->contains("id") ? (*request)["id"] : Json();
    const std::string problem = Request_Problem(*request);
    if (!problem.empty()) return Send(client, Error_Reply(id, problem));
    const std::string& op = (*request)["op"].get_ref<const std::string&>();
    if (op == "hello") return Send(client, Json{{"id", id}, {"result", options_.identity}});
    if (client.pending >= Max_Pending_Per_Client) return Send(client, Error_Reply(id, "too many requests waiting"));
    const std::uint64_t number = next_request_++;
    Json forwarded = *request;
    // Clients choose their ids independently, so the host's own number keeps answers to different
    // clients apart.
    forwarded["id"] = number;
    const std::optional<std::string> frame = Encode_Frame(forwarded.dump());
    // The rewritten request can still exceed Max_To_Browser, 1 MiB, and is refused here rather
    // than sent.
    if (!frame) return Send(client, Error_Reply(id, "request too long for the browser"));
    if (!Write_All(options_.browser_out, *frame)) {
        Log("cannot write to the browser");
        failed_ = true;
        return Send(client, Error_Reply(id, "the browser is gone"));
    }
    // Recorded only after the write succeeds, so a failed request holds no pending slot.
    pending_[number] = {client.number, id};
    ++client.pending;
}

void Host::Send(Client& client, const Json& reply) {
    client.output += reply.dump(-1, ' ', false, Json::error_handler_t::replace);
    client.output += '\n';
    // Writing at once leaves only what the socket cannot take for POLLOUT.
    Flush(client);
    // A caller that asks and never reads its answers is not kept in memory.
    if (client.output.size() > Max_Unread_Output) Drop(client.number);
}

void Host::Flush(Client& client) {
    if (client.dead) return;
    while (!client.output.empty()) {
        const ssize_t written = ::send(client.socket.Get(), client.output.data(), client.output.size(), MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR) continue;
            // A full socket keeps the rest in output for the next POLLOUT; a partial send erases
            // only what was written.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            Drop(client.number);
            return;
        }
        client.output.erase(0, static_cast<std::size_t>(written));
    }
    if (client.closing) Drop(client.number);
}

// Marks rather than erases, so a Client reference held higher in the call chain stays valid until
// Run's end of round.
void Host::Drop(std::uint64_t number) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The extension's answer will find nobody waiting and be let go.
        if (it->second.client == number) it->second.client = 0;
        ++it;
    }
    if (const auto client = clients_.find(number); client != clients_.end()) client->second->dead = true;
}

}  // namespace bridge
