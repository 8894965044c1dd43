/*
 * Connects a bookmark store to a browser's running extension through a bridge client. Open looks
 * for the bridge beside the file's resolved folder and reads the whole tree once, within one
 * second. Lister then flattens the tree into folder rows and URL/title pairs, following
 * Bridge_Tree_Shape so the rows match what the store's file reader lists. Later queries are
 * answered from those cached lists. File sends the create request through the kept client and adds
 * each new bookmark to the cached pairs, so later duplicate checks see it.
 */
#include "stores/browser_bridge.h"

#include "bridge/bridge_client.h"
#include "core/files.h"
#include "core/text.h"
#include "stores/store_refusals.h"

namespace stores {

// id is the tree node's id, which Create and Create_Separator are given. item is the row
// List_Folders hands out: the title and the nesting level.
struct Browser_Bridge::Listed {
    std::string id;
    Folder_Item item;
    std::string also;  // another name that chooses it, or ""
};

namespace {

using bridge::Json;

// Yields an empty string both when the key is absent and when its value is not a string, so
// callers cannot tell the two apart.
std::string Text_At(const Json& node, const char* key) {
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A node with a url is never a folder, even without a type. Otherwise only a missing type or
// "folder" counts, so an object of any other type is neither a folder nor a bookmark.
bool Is_Folder(const Json& node) {
    if (!node.is_object() || node.contains("url")) return false;
    const auto type = node.find("type");
    return type == node.end() || *type == "folder";  // the Chromium family gives folders no type
}

// Falls back to a shared static empty array, so callers can loop over the result without checks
// and the returned reference never dangles.
const Json& Children(const Json& node) {
    static const Json none = Json::array();
    const auto it = node.find("children");
    return it != node.end() && it->is_array() ? *it : none;
}

// Lists the tree the way the store's reader lists the file.
class Lister {
public:
    Lister(const Bridge_Tree_Shape& shape, std::vector<Browser_Bridge::Listed>& folders,
           std::vector<std::pair<std::string, std::string>>& bookmarks)
        : shape_(shape), folders_(folders), bookmarks_(bookmarks) {}

    void Roots(const Json& tree) {
        // bookmarks.getTree answers with an array holding the one root above the browser's roots.
        const Json& top = tree.is_array() && !tree.empty() ? tree[0] : tree;
        const Json& roots = Children(top);
        // With no listed roots, each root is walked in tree order, and the i-th root takes the
        // i-th of root_titles as its also name. With three titles, a fourth root gets "".
        if (shape_.roots.empty()) {
            for (std::size_t i = 0; i < roots.size(); ++i) {
                const std::string also = i < shape_.root_titles.size() ? std::string(shape_.root_titles[i]) : "";
                Node(roots[i], 0, nullptr, also);
            }
            return;
        }
        // Listed roots come in the shape's order, not the tree's. An id missing from the tree is
        // skipped, and an id matching two roots lists both.
        for (const auto& root : shape_.roots)
            for (const Json& node : roots)
                if (Text_At(node, "id") == root.id) Node(node, 0, &root.shown);
        // Bookmarks outside the listed roots still count for the duplicate check.
        for (const Json& node : roots) {
            bool listed = false;
            for (const auto& root : shape_.roots) listed = listed || Text_At(node, "id") == root.id;
            if (!listed) Bookmarks_Only(node);
        }
    }

private:
    // Levels count from 0 at the roots. A bookmark adds its pair; a folder adds its row and then
    // its children one level deeper. A folder whose title is blank is never listed. Its content is
    // still walked unless untitled_hides_content reduces it to its bookmarks.
    void Node(const Json& node, int level, const std::string_view* shown = nullptr, const std::string& also = {}) {
        if (!node.is_object()) return;
        if (!Is_Folder(node)) {
            if (node.contains("url")) bookmarks_.emplace_back(Text_At(node, "url"), Text_At(node, "title"));
            return;
        }
        std::string title = shown ? std::string(*shown) : Text_At(node, "title");
        if (shape_.trimmed_names) title = core::Trim_Blanks(title);
        // Trimmed again because title stays untrimmed when trimmed_names is off, and a title of
        // blanks only must still count as untitled.
        if (core::Trim_Blanks(title).empty()) {
            if (shape_.untitled_hides_content) return Bookmarks_Only(node);
        } else {
            folders_.push_back({Text_At(node, "id"), {std::move(title), level}, also});
        }
        for (const Json& child : Children(node)) Node(child, level + 1);
    }
    // Gathers every URL below node at any depth and lists no folder.
    void Bookmarks_Only(const Json& node) {
        if (!node.is_object()) return;
        if (node.contains("url")) bookmarks_.emplace_back(Text_At(node, "url"), Text_At(node, "title"));
        for (const Json& child : Children(node)) Bookmarks_Only(child);
    }

    const Bridge_Tree_Shape& shape_;
    std::vector<Browser_Bridge::Listed>& folders_;
    std::vector<std::pair<std::string, std::string>>& bookmarks_;
};

}  // namespace

std::string Filed_Into_Text(std::string_view browser) { return "filed into the running " + std::string(browser); }

std::optional<Browser_Bridge> Browser_Bridge::Open(const std::string& file, const Bridge_Tree_Shape& shape,
                                                   std::string browser) {
    // Searches the folder holding the file after links are resolved, so a linked bookmark file
    // still reaches its profile's bridge.
    std::optional<bridge::Bridge_Client> found =
        bridge::Bridge_Client::Find_Bridge(core::Folder_Of(core::Resolve_Link(file)));
    if (!found) return std::nullopt;
    auto client = std::make_unique<bridge::Bridge_Client>(std::move(*found));
    const bridge::Bridge_Result tree = client->List_Tree(std::chrono::seconds(1));
    if (!tree.ok) return std::nullopt;
    std::vector<Listed> folders;
    std::vector<std::pair<std::string, std::string>> bookmarks;
    Lister(shape, folders, bookmarks).Roots(tree.result);
    if (folders.empty()) return std::nullopt;  // no tree a browser gives: the file serves as it would without
    return Browser_Bridge(std::move(client), std::move(browser), std::move(folders), std::move(bookmarks));
}

Browser_Bridge::Browser_Bridge(std::unique_ptr<bridge::Bridge_Client> client, std::string browser,
                               std::vector<Listed> folders, std::vector<std::pair<std::string, std::string>> bookmarks)
    : client_(std::move(client)),
      browser_(std::move(browser)),
      folders_(std::move(folders)),
      bookmarks_(std::move(bookmarks)) {}
// Defaulted here, where Bridge_Client is a complete type, because unique_ptr must be able to
// destroy it.
Browser_Bridge::Browser_Bridge(Browser_Bridge&&) noexcept = default;
Browser_Bridge& Browser_Bridge::operator=(Browser_Bridge&&) noexcept = default;
Browser_Bridge::~Browser_Bridge() = default;

void Browser_Bridge::List_Folders(Folder_List& folders) const {
    for (const Listed& folder : folders_) folders.push_back(folder.item);
}

// Bookmarks form the outer loop, so the first bookmark in tree order that matches any of urls
// wins, whatever order urls has.
std::optional<std::string> Browser_Bridge::Title_Of(const std::vector<std::string>& urls) const {
    for (const auto& [url, title] : bookmarks_)
        for (const std::string& wanted : urls)
            if (url == wanted) return title;
    return std::nullopt;
}

// Both URL and title must match exactly. The cache includes bookmarks filed through this bridge
// since Open.
bool Browser_Bridge::Holds(const std::string& url, const std::string& title) const {
    for (const auto& bookmark : bookmarks_)
        if (bookmark.first == url && bookmark.second == title) return true;
    return false;
}

void Browser_Bridge::File(Store_Context& context, Bookmark_State& state, const Bridge_Item& item,
                          const Folder_Choice& folder, std::string_view what) {
    // Cleared first so that only this call's outcome decides it; a failed browser call below sets
    // it again.
    state.Write_Failed = false;
    Folder_Seeker seeker(folder);
    const Listed* target = nullptr;
    // Each folder the seeker chooses replaces the one before it, so the last chosen in list order
    // is the one used.
    for (const Listed& listed : folders_)
        if (seeker.Is_Chosen(listed.item.Text)) target = &listed;
    state.Current_Section_Namesakes = seeker.Namesakes();
    // Only when no listed name is chosen do the also names decide. They match ignoring case, and
    // the first match is kept.
    if (!target)
        for (const Listed& listed : folders_)
            if (!target && !listed.also.empty() &&
                Same_Folder_Name(listed.also, folder.Name, Folder_Names::Ignoring_Case))
                target = &listed;
    if (!target) return Refuse_Missing_Folder(context, state, folder.Name);

    // Index 0 files the item first; no index leaves the placement to the bridge.
    const std::optional<unsigned> index =
        context.Options.New_Bookmarks_First ? std::optional<unsigned>(0) : std::nullopt;
    const bridge::Bridge_Result done = item.separator ? client_->Create_Separator(target->id, index)
                                                      : client_->Create(target->id, index, item.title, item.url);
    if (!done.ok) {
        state.Write_Failed = true;
        platform::Tell(context.Dialogs,
                       "The running " + browser_ + " did not add " + std::string(what) + " to its folder \"" +
                           target->item.Text + "\":\n\n" + done.error,
                       platform::Icon::Exclamation);
        return;
    }
    // Only items with a URL join the cached pairs; folders_ is left unchanged.
    if (item.url) bookmarks_.emplace_back(*item.url, item.title);
    state.Filed_Into = Filed_Into_Text(browser_);
}

}  // namespace stores
