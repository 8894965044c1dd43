#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "bridge/messages.h"
#include "bridge/unix_socket.h"

namespace bridge {

// An answer of the browser: the created node or the tree (bookmarks.getTree's
// array of one root) when `ok`, else what went wrong (the browser's message,
// no answer in time, the bridge gone).
struct Bridge_Result {
    bool ok = false;
    Json result;
    std::string error;
};

// A connection to the bridge of a running browser, for the stores: a bookmark
// filed through it lands in the browser's own bookmarks at once.
class Bridge_Client {
public:
    static constexpr std::chrono::milliseconds Default_Timeout{1000};

    // The bridge serving the profile in `profile_folder` (the folder of the
    // places.sqlite or Bookmarks file written to); none when no bridge listens
    // for it. `bridge_folder` defaults to this user's (Bridge_Folder()).
    static std::optional<Bridge_Client> Find_Bridge(const std::string& profile_folder,
                                                    const std::string& bridge_folder = {});

    // Who the bridge serves: {"profile", "family", "browser", "version", ...}.
    Bridge_Result Hello(std::chrono::milliseconds timeout = Default_Timeout);
    // The browser's whole bookmark tree.
    Bridge_Result List_Tree(std::chrono::milliseconds timeout = Default_Timeout);
    // Adds a bookmark (a folder when `url` is none) under the node `parent_id`
    // at `index` (last when none).
    Bridge_Result Create(const std::string& parent_id, std::optional<unsigned> index, const std::string& title,
                         const std::optional<std::string>& url, std::chrono::milliseconds timeout = Default_Timeout);
    // Adds a separator (Firefox only; the Chromium family has none and says so).
    Bridge_Result Create_Separator(const std::string& parent_id, std::optional<unsigned> index,
                                   std::chrono::milliseconds timeout = Default_Timeout);

    explicit Bridge_Client(File_Descriptor socket) : socket_(std::move(socket)) {}

private:
    Bridge_Result Ask(Json request, std::chrono::milliseconds timeout);

    File_Descriptor socket_;
    std::uint64_t next_id_ = 1;
    std::string input_;
    bool broken_ = false;
};

}  // namespace bridge
