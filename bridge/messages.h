#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace bridge {

using Json = nlohmann::json;

// The name the browsers know the host by, in its manifest and the extension.
constexpr std::string_view Host_Name = "io.github.markstow.bridge";

// The JSON document in `text`, or none when it is not one JSON value, or nests
// deeper than the host will walk (writing a document out is recursive).
std::optional<Json> Parse_Message(std::string_view text);

// What is wrong with a request from a Markstow process; "" when nothing is.
// {"id":N,"op":"hello"} asks the host who it serves;
// {"id":N,"op":"tree"} asks for the bookmark tree;
// {"id":N,"op":"create","parentId":"..","index":I,"title":"..","url":".."}
// adds a bookmark (a folder without "url", a separator with "type":"separator").
std::string Request_Problem(const Json& request);

// A message of the extension: its hello, or the answer to a request.
struct Extension_Message {
    enum class Kind { Hello, Reply } kind = Kind::Reply;
    std::uint64_t id = 0;
    Json body;  // the hello, or the reply with "result" or "error"
};
// The message, or none with `problem` said when it is not one the extension sends.
std::optional<Extension_Message> Read_Extension_Message(const Json& message, std::string& problem);

// An answer on the socket: {"id":N,"error":"..."}; the id is null when the
// request carried none the host could read.
Json Error_Reply(const Json& id, const std::string& message);

}  // namespace bridge
