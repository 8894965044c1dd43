#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge_paths.h"
#include "bridge/framing.h"
#include "bridge/host.h"
#include "bridge/messages.h"

namespace test_support {

// This machine's name, as a browser's lock names it.
inline std::string Host_Name() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// A folder of a browser's tree, as bookmarks.getTree gives it.
inline bridge::Json Tree_Folder(const std::string& id, const std::string& title,
                                bridge::Json children = bridge::Json::array()) {
    return {{"id", id}, {"title", title}, {"children", std::move(children)}};
}

// A browser running on a profile, as Markstow sees it through the bridge: the
// real host on pipes, its socket where the stores look for it (in the bridge
// folder of this process's XDG_RUNTIME_DIR, unless `bridge_folder` says), and
// a thread playing the extension over a bookmark tree in memory, answering as
// bookmarks.getTree and bookmarks.create do.
class Stand_In_Browser {
public:
    using Json = bridge::Json;
    enum class Family { Firefox, Chromium };

    Stand_In_Browser(const std::string& profile_folder, Family family, Json roots, std::string bridge_folder = {})
        : family_(family), tree_(Json::array({{{"id", Root_Id()}, {"title", ""}, {"children", std::move(roots)}}})) {
        if (bridge_folder.empty()) bridge_folder = bridge::Bridge_Folder();
        bridge::Make_Private_Folder(bridge_folder);
        Pipe(to_host_read_, to_host_write_);
        Pipe(from_host_read_, from_host_write_);
        bridge::Host_Options options;
        options.browser_in = to_host_read_.Get();
        options.browser_out = from_host_write_.Get();
        options.socket_path = bridge::Socket_Path(bridge_folder, profile_folder);
        options.listener = bridge::Listen_At(options.socket_path);
        options.identity = {{"profile", bridge::Profile_Key(profile_folder)}};
        host_ = std::make_unique<bridge::Host>(std::move(options));
        run_ = std::async(std::launch::async, [this] { return host_->Run(); });
        extension_ = std::thread([this] { Play_Extension(); });
    }
    ~Stand_In_Browser() {
        from_host_write_.Reset();  // the extension stops first, so nothing writes to the host as it ends
        extension_.join();
        to_host_write_.Reset();  // the browser closes the port: the host ends
        run_.wait();
    }
    Stand_In_Browser(const Stand_In_Browser&) = delete;
    Stand_In_Browser& operator=(const Stand_In_Browser&) = delete;

    // The browser stops answering (it hangs), or answers again.
    void Silent(bool silent) {
        const std::lock_guard<std::mutex> hold(mutex_);
        silent_ = silent;
    }
    // Every create from now on fails with the browser's `error`.
    void Fail_Creates(std::string error) {
        const std::lock_guard<std::mutex> hold(mutex_);
        create_error_ = std::move(error);
    }
    // The tree as bookmarks.getTree would give it now.
    Json Tree() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return tree_;
    }
    // Every create request the extension was given, in order.
    std::vector<Json> Creates() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return creates_;
    }
    // When the extension answered each create.
    std::vector<std::chrono::steady_clock::time_point> Create_Times() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return create_times_;
    }
    // The node of that id, or null.
    Json Node(const std::string& id) const {
        const std::lock_guard<std::mutex> hold(mutex_);
        const Json* node = Find(tree_[0], id);
        return node ? *node : Json();
    }

private:
    static void Pipe(bridge::File_Descriptor& read_end, bridge::File_Descriptor& write_end) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
        read_end = bridge::File_Descriptor(fds[0]);
        write_end = bridge::File_Descriptor(fds[1]);
    }
    const char* Root_Id() const { return family_ == Family::Firefox ? "root________" : "0"; }

    static Json* Find(Json& node, const std::string& id) {
        if (node.value("id", "") == id) return &node;
        if (node.contains("children"))
            for (Json& child : node["children"])
                if (Json* found = Find(child, id)) return found;
        return nullptr;
    }
    static const Json* Find(const Json& node, const std::string& id) { return Find(const_cast<Json&>(node), id); }

    // What the browser's bookmarks.create answers, the tree changed as it would be.
    Json Create(const Json& request, std::string& error) {
        if (!create_error_.empty()) {
            error = create_error_;
            return {};
        }
        Json* parent = Find(tree_[0], request.value("parentId", ""));
        if (!parent || !parent->contains("children")) {
            error = "Can't find parent bookmark for id.";
            return {};
        }
        const bool separator = request.value("type", "") == "separator";
        if (separator && family_ == Family::Chromium) {
            error = "Invalid value for argument 1. Property 'type': Unexpected property.";
            return {};
        }
        Json& children = (*parent)["children"];
        const std::size_t index = request.contains("index")
                                      ? std::min<std::size_t>(request["index"].get<std::size_t>(), children.size())
                                      : children.size();
        Json node{{"id", "made-" + std::to_string(++made_)},
                  {"parentId", (*parent)["id"]},
                  {"title", request.value("title", "")},
                  {"index", index}};
        if (separator) {
            node["type"] = "separator";
        } else if (request.contains("url")) {
            node["url"] = request["url"];
            if (family_ == Family::Firefox) node["type"] = "bookmark";
        } else {
            node["children"] = Json::array();
            if (family_ == Family::Firefox) node["type"] = "folder";
        }
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), node);
        return node;
    }

    Json Answer(const Json& request) {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (silent_) return {};
        Json reply{{"id", request["id"]}};
        if (request["op"] == "tree") {
            reply["result"] = tree_;
        } else if (request["op"] == "create") {
            creates_.push_back(request);
            std::string error;
            Json node = Create(request, error);
            if (error.empty())
                reply["result"] = std::move(node);
            else
                reply["error"] = error;
            create_times_.push_back(std::chrono::steady_clock::now());
        } else {
            reply["error"] = "unknown op";
        }
        return reply;
    }

    void Play_Extension() {
        bridge::Frame_Decoder decoder;
        char buffer[4096];
        for (;;) {
            const ssize_t size = ::read(from_host_read_.Get(), buffer, sizeof buffer);
            if (size <= 0) return;
            std::string_view bytes(buffer, static_cast<std::size_t>(size));
            while (!bytes.empty()) {
                bytes.remove_prefix(decoder.Feed(bytes));
                if (decoder.State() != bridge::Frame_Decoder::Status::Frame) continue;
                const Json reply = Answer(Json::parse(decoder.Take()));
                if (!reply.is_null()) bridge::Write_All(to_host_write_.Get(), *bridge::Encode_Frame(reply.dump()));
            }
        }
    }

    Family family_;
    mutable std::mutex mutex_;
    Json tree_;
    std::vector<Json> creates_;
    std::vector<std::chrono::steady_clock::time_point> create_times_;
    bool silent_ = false;
    std::string create_error_;
    int made_ = 0;
    bridge::File_Descriptor to_host_read_, to_host_write_, from_host_read_, from_host_write_;
    std::unique_ptr<bridge::Host> host_;
    std::future<int> run_;
    std::thread extension_;
};

}  // namespace test_support
