/*
 * Gives a Markstow process request-and-answer calls to the bridge of a running browser over a
 * stream socket. Find_Bridge works out the socket from the profile folder and connects. Each
 * public call builds a JSON request and hands it to Ask, which stamps a fresh id, writes the
 * request as one newline-ended line and reads lines until the answer with that id arrives. Bytes
 * read past that answer stay in input_ for the next call. A write failure, a broken stream, or a
 * malformed or oversized answer sets broken_, and every later call then fails at once; a timeout
 * alone leaves the connection usable.
 */
#include "bridge/bridge_client.h"

#include <sys/socket.h>

#include <cerrno>

#include "bridge/bridge_paths.h"
#include "bridge/framing.h"

namespace bridge {

std::optional<Bridge_Client> Bridge_Client::Find_Bridge(const std::string& profile_folder,
                                                        const std::string& bridge_folder) {
    // An empty bridge_folder means the folder taken from this process's environment.
    const std::string folder = bridge_folder.empty() ? Bridge_Folder() : bridge_folder;
    std::optional<File_Descriptor> socket = Connect_To(Socket_Path(folder, profile_folder));
    if (!socket) return std::nullopt;
    return Bridge_Client(std::move(*socket));
}

Bridge_Result Bridge_Client::Hello(std::chrono::milliseconds timeout) { return Ask({{"op", "hello"}}, timeout); }

Bridge_Result Bridge_Client::List_Tree(std::chrono::milliseconds timeout) { return Ask({{"op", "tree"}}, timeout); }

Bridge_Result Bridge_Client::Create(const std::string& parent_id, std::optional<unsigned> index,
                                    const std::string& title, const std::optional<std::string>& url,
                                    std::chrono::milliseconds timeout) {
    Json request{{"op", "create"}, {"parentId", parent_id}, {"title", title}};
    // Absent options leave their keys out of the JSON entirely rather than sending null.
    if (index) request["index"] = *index;
    if (url) request["url"] = *url;
    return Ask(std::move(request), timeout);
}

Bridge_Result Bridge_Client::Create_Separator(const std::string& parent_id, std::optional<unsigned> index,
                                              std::chrono::milliseconds timeout) {
    Json request{{"op", "create"}, {"parentId", parent_id}, {"type", "separator"}};
    if (index) request["index"] = *index;
    return Ask(std::move(request), timeout);
}

Bridge_Result Bridge_Client::Ask(Json request, std::chrono::milliseconds timeout) {
    Bridge_Result answer;
    if (broken_) {
        answer.error = "the bridge connection was given up after an earlier failure";
        return answer;
    }
    // Ids start at 1 and rise with each call, even when the call then fails, so a late answer is
    // never taken for a newer question.
    const std::uint64_t id = next_id_++;
    request["id"] = id;
    // Invalid UTF-8 in a string is replaced rather than making dump throw; the appended newline
    // ends the request line.
    if (!Write_All(socket_.Get(), request.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n")) {
        broken_ = true;
        answer.error = "the bridge is gone";
        return answer;
    }
    // One deadline covers every read of this call, so retries after EINTR or skipped late answers
    // do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::size_t end = input_.find('\n'); end != std::string::npos) {
            const std::optional<Json> reply = Parse_Message(std::string_view(input_).substr(0, end));
            input_.erase(0, end + 1);
            if (!reply || !reply->is_object()) {
                broken_ = true;
                answer.error = "the bridge answered something that is not JSON";
                return answer;
            }
            // An answer to an earlier question that timed out; a null id is the bridge refusing this one.
            if (const Json replied = reply->value("id", Json()); replied != Json(id) && !replied.is_null()) continue;
            if (reply->contains("error")) {
                const Json& error = (*reply)["error"];
                // A non-string error is kept as its JSON text.
                answer.error = error.is_string() ? error.get<std::string>() : error.dump();
                return answer;
            }
            answer.ok = true;
            // A reply without a result still counts as ok, with a null result.
            answer.result = reply->value("result", Json());
            return answer;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A late answer is told from the next one's by its id, and skipped then.
        if (left.count() <= 0 || !Wait_Readable(socket_.Get(), left)) {
            answer.error = "the browser did not answer in time";
            return answer;
        }
        char buffer[64 * 1024];
        const ssize_t size = ::recv(socket_.Get(), buffer, sizeof buffer, 0);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) {
            broken_ = true;
            answer.error = "the bridge is gone";
            return answer;
        }
        if (input_.size() + static_cast<std::size_t>(size) > Max_From_Browser + 1024) {
            broken_ = true;
            answer.error = "the bridge's answer is too long";
            return answer;
        }
        input_.append(buffer, static_cast<std::size_t>(size));
    }
}

}  // namespace bridge
