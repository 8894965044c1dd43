/*
 * Checks the JSON that crosses the bridge in both directions. Parse_Message turns text into a
 * value, Request_Problem vets a request from a local process field by field, and
 * Read_Extension_Message sorts what the browser extension sends into a hello or a numbered reply.
 * Both checkers take a value that is already parsed, so text goes through Parse_Message first.
 * They report problems as text instead of throwing, so the caller can answer with Error_Reply.
 */
#include "bridge/messages.h"

#include <set>

#include "core/text.h"

namespace bridge {
namespace {

// A bookmark tree nests two levels (a node, its "children") per folder.
constexpr int Max_Depth = 1000;

// nlohmann stores a non-negative integer literal as unsigned, so this is true for 7 and false for
// -1, 3.0 or "7".
bool Is_Id(const Json& value) { return value.is_number_unsigned(); }

// An absent key passes only when it is optional. A present one must be a string, and with
// non_empty it must not be "". For example, {"url":""} fails with required false and non_empty
// true.
bool Is_Text(const Json& request, const char* key, bool required, bool non_empty = false) {
    const auto it = request.find(key);
    if (it == request.end()) return !required;
    return it->is_string() && (!non_empty || !it->get_ref<const std::string&>().empty());
}

}  // namespace

std::optional<Json> Parse_Message(std::string_view text) {
    // The depth is checked on the raw text, so a deeply nested input is refused before anything
    // recurses over it. 1000 levels allow a bookmark tree about 500 folders deep.
    if (core::Json_Nests_Deeper_Than(text, Max_Depth)) return std::nullopt;
    // With allow_exceptions false, a syntax error yields a discarded value instead of throwing,
    // and the next line tests for it.
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

std::string Request_Problem(const Json& request) {
    if (!request.is_object()) return "a request is a JSON object";
    // contains is checked before the const operator[], because nlohmann's const operator[]
    // requires the key to be present.
    if (!request.contains("id") || !Is_Id(request["id"])) return "\"id\" must be a non-negative integer";
    if (!Is_Text(request, "op", true)) return "\"op\" must be a string";
    const std::string& op = request["op"].get_ref<const std::string&>();
    // Every op may carry id and op, and create widens the set. The loop at the end refuses any
    // other key, so a misspelt field is an error instead of being ignored.
    std::set<std::string> allowed{"id", "op"};
    if (op == "create") {
        allowed.insert({"parentId", "index", "title", "url", "type"});
        if (!Is_Text(request, "parentId", true, true)) return "\"parentId\" must be a non-empty string";
        if (request.contains("index") && !request["index"].is_number_unsigned())
            return "\"index\" must be a non-negative integer";
        if (!Is_Text(request, "title", false)) return "\"title\" must be a string";
        if (!Is_Text(request, "url", false, true)) return "\"url\" must be a non-empty string";
        if (!Is_Text(request, "type", false)) return "\"type\" must be a string";
        // The default type follows from url: bookmark when a url is given, folder otherwise. The
        // bookmark/url check below can therefore only fail when type was given explicitly.
        const std::string type = request.value("type", request.contains("url") ? "bookmark" : "folder");
        if (type != "bookmark" && type != "folder" && type != "separator")
            return "\"type\" must be bookmark, folder or separator";
        // This fails both ways: a bookmark without a url, and a url on a folder or separator.
        if ((type == "bookmark") != request.contains("url")) return "a bookmark, and only a bookmark, has a \"url\"";
        if (type == "separator" && request.contains("title")) return "a separator has no \"title\"";
    } else if (op != "hello" && op != "tree") {
        // dump quotes and escapes the op, so odd characters in it stay inside one JSON string in
        // the message.
        return "unknown \"op\" " + Json(op).dump();
    }
    for (const auto& item : request.items())
        if (!allowed.count(item.key())) return "unknown field " + Json(item.key()).dump();
    return {};
}

std::optional<Extension_Message> Read_Extension_Message(const Json& message, std::string& problem) {
    problem.clear();
    if (!message.is_object()) {
        problem = "a message is a JSON object";
        return std::nullopt;
    }
    Extension_Message read;
    // A missing or non-string op compares unequal to "hello", so that message is read as a reply.
    // A hello needs no id.
    if (message.value("op", Json()) == "hello") {
        for (const char* key : {"browser", "version", "family", "extension"}) {
            if (!Is_Text(message, key, false)) {
                problem = std::string("hello: \"") + key + "\" must be a string";
                return std::nullopt;
            }
        }
        read.kind = Extension_Message::Kind::Hello;
        read.body = message;
        return read;
    }
    if (!message.contains("id") || !Is_Id(message["id"])) {
        problem = "\"id\" must be a non-negative integer";
        return std::nullopt;
    }
    const bool has_result = message.contains("result"), has_error = message.contains("error");
    // Equal flags mean both fields or neither are present, and a reply must have exactly one.
    if (has_result == has_error) {
        problem = "a reply holds either \"result\" or \"error\"";
        return std::nullopt;
    }
    if (has_error && !message["error"].is_string()) {
        problem = "\"error\" must be a string";
        return std::nullopt;
    }
    // Is_Id has already confirmed an unsigned number, so get<std::uint64_t> reads it unchanged.
    read.id = message["id"].get<std::uint64_t>();
    read.body = message;
    return read;
}

Json Error_Reply(const Json& id, const std::string& message) { return Json{{"id", id}, {"error", message}}; }

}  // namespace bridge
