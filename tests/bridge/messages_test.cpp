/*
 * Tests the JSON checks between the socket, the host and the browser. Parse_Message accepts a
 * single JSON value and nothing more, with bounded nesting. Request_Problem gives an empty string
 * for a valid client request, or a description of what is wrong. Read_Extension_Message sorts
 * messages from the extension into hellos and replies, and fills problem when it cannot. A table
 * of request cases drives Request_Check, each case naming a piece of the problem text it expects.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/messages.h"

namespace bridge {
namespace {

TEST(Parse_Message, RefusesWhatIsNotOneJsonValueOrNestsTooDeep) {
    EXPECT_TRUE(Parse_Message(R"({"id":1})"));
    // Brackets inside a string do not count towards the nesting depth.
    EXPECT_TRUE(Parse_Message(R"("[[[[ in a string is no nesting")"));
    // Refused: empty input, an unclosed object, two values back to back, single-quoted keys, a
    // cut-off literal, and the single byte of the last entry.
    for (const char* bad : {"", "{", "{\"id\":1}{}", "{'id':1}", "nul", "\xff"})
        EXPECT_FALSE(Parse_Message(bad)) << bad;
    // 5000 levels of nesting are over the limit, though the text is otherwise well-formed JSON.
    EXPECT_FALSE(Parse_Message(std::string(5000, '[') + std::string(5000, ']')));
}

struct Request_Case {
    const char* name;
    const char* request;
    const char* problem;  // part of the problem said; "" when the request is good
};

class Request_Check : public ::testing::TestWithParam<Request_Case> {};

TEST_P(Request_Check, SaysWhatIsWrong) {
    const Request_Case& c = GetParam();
    // Every case's request parses, so the optional is dereferenced directly; only the request
    // check is under test.
    const std::string problem = Request_Problem(*Parse_Message(c.request));
    // A good case must give no problem at all; a bad one only needs its fragment somewhere in the
    // message.
    if (std::string(c.problem).empty()) {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// Valid cases are tree, hello and the three create forms: a bookmark with a url, a folder with
// only a title, and a separator. Each bad case breaks one rule. The id must be a non-negative
// whole number, op a known string, no unknown fields, parentId a non-empty string, index
// non-negative, title a string and url non-empty, with a known type. Separators take no url or
// title, and an explicit bookmark type needs a url.
INSTANTIATE_TEST_SUITE_P(
    Requests, Request_Check,
    ::testing::Values(
        Request_Case{"Tree", R"({"id":1,"op":"tree"})", ""}, Request_Case{"Hello", R"({"id":0,"op":"hello"})", ""},
        Request_Case{"Bookmark",
                     R"({"id":2,"op":"create","parentId":"5","index":0,"title":"T","url":"https://a.example/"})", ""},
        Request_Case{"Folder", R"({"id":2,"op":"create","parentId":"menu________","title":"F"})", ""},
        Request_Case{"Separator", R"({"id":2,"op":"create","parentId":"5","type":"separator"})", ""},
        Request_Case{"NotAnObject", R"([1])", "object"}, Request_Case{"NoId", R"({"op":"tree"})", "\"id\""},
        Request_Case{"NegativeId", R"({"id":-1,"op":"tree"})", "\"id\""},
        Request_Case{"IdAsText", R"({"id":"1","op":"tree"})", "\"id\""},
        Request_Case{"FractionalId", R"({"id":1.5,"op":"tree"})", "\"id\""},
        Request_Case{"OpAsNumber", R"({"id":1,"op":3})", "\"op\""},
        Request_Case{"UnknownOp", R"({"id":1,"op":"remove"})", "unknown \"op\""},
        Request_Case{"UnknownField", R"({"id":1,"op":"tree","extra":1})", "unknown field \"extra\""},
        Request_Case{"NoParent", R"({"id":1,"op":"create","title":"T"})", "\"parentId\""},
        Request_Case{"EmptyParent", R"({"id":1,"op":"create","parentId":""})", "\"parentId\""},
        Request_Case{"ParentAsNumber", R"({"id":1,"op":"create","parentId":5})", "\"parentId\""},
        Request_Case{"NegativeIndex", R"({"id":1,"op":"create","parentId":"5","index":-1})", "\"index\""},
        Request_Case{"IndexAsText", R"({"id":1,"op":"create","parentId":"5","index":"0"})", "\"index\""},
        Request_Case{"TitleAsNumber", R"({"id":1,"op":"create","parentId":"5","title":1})", "\"title\""},
        Request_Case{"EmptyUrl", R"({"id":1,"op":"create","parentId":"5","url":""})", "\"url\""},
        Request_Case{"UnknownType", R"({"id":1,"op":"create","parentId":"5","type":"link"})", "\"type\""},
        Request_Case{"SeparatorWithUrl", R"({"id":1,"op":"create","parentId":"5","type":"separator","url":"x:y"})",
                     "\"url\""},
        Request_Case{"BookmarkWithoutUrl", R"({"id":1,"op":"create","parentId":"5","type":"bookmark"})", "\"url\""},
        Request_Case{"SeparatorWithTitle", R"({"id":1,"op":"create","parentId":"5","type":"separator","title":"-"})",
                     "\"title\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Read_Extension_Message, TellsHelloAndRepliesFromMessagesItCannotFollow) {
    std::string problem;
    const auto hello =
        Read_Extension_Message(*Parse_Message(R"({"op":"hello","browser":"Firefox","version":"128.0"})"), problem);
    ASSERT_TRUE(hello) << problem;
    EXPECT_EQ(hello->kind, Extension_Message::Kind::Hello);
    // A reply is an id with a result or an error; the id is read as a number.
    const auto reply = Read_Extension_Message(*Parse_Message(R"({"id":7,"result":[{"id":"0"}]})"), problem);
    ASSERT_TRUE(reply) << problem;
    EXPECT_EQ(reply->kind, Extension_Message::Kind::Reply);
    EXPECT_EQ(reply->id, 7u);
    EXPECT_TRUE(Read_Extension_Message(*Parse_Message(R"({"id":7,"error":"no such node"})"), problem));

    // Refused: not an object, no id, an id as text, neither result nor error, both at once, an
    // error that is no string, and a hello whose browser is no string.
    for (const char* bad :
         {R"([])", R"({"result":1})", R"({"id":"7","result":1})", R"({"id":7})", R"({"id":7,"result":1,"error":"x"})",
          R"({"id":7,"error":3})", R"({"op":"hello","browser":5})"}) {
        EXPECT_FALSE(Read_Extension_Message(*Parse_Message(bad), problem)) << bad;
        // Each refusal also sets problem.
        EXPECT_NE(problem, "") << bad;
    }
}

}  // namespace
}  // namespace bridge
