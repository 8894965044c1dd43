#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stores/bookmark_state.h"
#include "stores/folder_choice.h"
#include "stores/store_context.h"

namespace bridge {
class Bridge_Client;
}

namespace stores {

// How a browser family's bookmark tree (bookmarks.getTree) lines up with the
// folder list its store reads from the file, so that a folder chosen in a list
// made from either is the folder written to.
struct Bridge_Tree_Shape {
    struct Root {
        std::string_view id;     // the node's id in the tree
        std::string_view shown;  // how the folder list names it
    };
    // The roots in the listing's order, by their ids. None: the tree's own
    // roots in the tree's order, named by their titles.
    std::vector<Root> roots;
    // With the tree's own roots: the English titles of the first of them, by
    // place, which also choose them (a browser names its roots in its language).
    std::vector<std::string_view> root_titles;
    // Folder names are listed trimmed of blanks (else as they stand).
    bool trimmed_names = false;
    // An untitled folder cannot be chosen: it is left out with all it holds
    // (else only itself: its folders are listed at their own levels).
    bool untitled_hides_content = false;
};

// What the bridge files: a bookmark (with a URL), a folder (without), or a separator.
struct Bridge_Item {
    std::string title;
    std::optional<std::string> url;
    bool separator = false;
};

// The bridge of a browser running on the profile of a bookmark file: the
// extension in the browser files into the browser's own bookmarks at once, so
// nothing waits for the browser to close. One connection, its tree read once.
class Browser_Bridge {
public:
    // The bridge serving the profile that holds `file`, when it lists the
    // browser's bookmarks within a second; none otherwise (no bridge installed,
    // the extension not loaded, a browser that does not answer), and the store
    // then does what it does without one. `browser` is the name the user is told.
    static std::optional<Browser_Bridge> Open(const std::string& file, const Bridge_Tree_Shape& shape,
                                              std::string browser);

    Browser_Bridge(Browser_Bridge&&) noexcept;
    Browser_Bridge& operator=(Browser_Bridge&&) noexcept;
    ~Browser_Bridge();

    // The folders, as the store's reader lists them from the file.
    void List_Folders(Folder_List& folders) const;
    // The title of the first bookmark (in tree order) whose URL is one of `urls`.
    std::optional<std::string> Title_Of(const std::vector<std::string>& urls) const;
    // Whether a bookmark of the URL and title is in the tree.
    bool Holds(const std::string& url, const std::string& title) const;

    // Files the item first or last (New_Bookmarks_First) into the chosen
    // folder. Done: the state says "filed into the running ..." (Filed_Into).
    // A folder not in the tree is refused as the file's writer refuses it; an
    // error of the browser, or no answer, is told with `what` ("the bookmark")
    // and sets Write_Failed.
    void File(Store_Context& context, Bookmark_State& state, const Bridge_Item& item, const Folder_Choice& folder,
              std::string_view what);

    const std::string& Browser() const { return browser_; }

    struct Listed;  // a folder of the tree, as the listing names it

private:
    Browser_Bridge(std::unique_ptr<bridge::Bridge_Client> client, std::string browser, std::vector<Listed> folders,
                   std::vector<std::pair<std::string, std::string>> bookmarks);

    std::unique_ptr<bridge::Bridge_Client> client_;
    std::string browser_;
    std::vector<Listed> folders_;
    std::vector<std::pair<std::string, std::string>> bookmarks_;  // URL and title, in tree order
};

// The text that tells the user a save went into the running browser.
std::string Filed_Into_Text(std::string_view browser);

}  // namespace stores
