/*
 * Works out which browser profile folder the host serves by looking at the browser process through
 * a Process_View. It checks the marker files held open by the process's descriptors, then its
 * command line, then moves to its parent, for up to three processes. System_Process_View fills the
 * view from /proc, and tests can supply their own functions. When a Chromium browser holds several
 * profiles open, Find_Profile_Folder returns empty and lists them. Match_Profile then picks among
 * them by comparing the extension's bookmark tree with each profile's Bookmarks file. Failures
 * come back as an empty string with a problem text.
 */
#include "bridge/profile_finder.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace bridge {
namespace {

// A wrapper script, a sandbox launcher: the browser is rarely further up.
constexpr int Ancestors_Searched = 3;

// The profile folders whose files the process holds open: a database the
// browser keeps open while the profile is in use, or its lock.
std::set<std::string> Open_Profiles(const std::vector<std::string>& files, Family family) {
    // Markers are path suffixes that begin with a slash. So /a/xplaces.sqlite does not match, and
    // /a/p/places.sqlite does.
    static const std::vector<std::string> firefox{"/places.sqlite", "/.parentlock"};
    // The extension state's database is open before any extension runs; the
    // history's a moment after the profile starts.
    static const std::vector<std::string> chromium{
        "/Extension State/LOCK", "/History", "/Favicons", "/Web Data", "/Top Sites", "/Shortcuts"};
    // A set, so a profile whose database and lock are both open counts once, and its size is the
    // number of distinct profiles.
    std::set<std::string> folders;
    for (const std::string& file : files) {
        // In /proc, pipes and sockets read as text such as "pipe:[..]" rather than as absolute
        // paths, so they are skipped here.
        if (file.empty() || file.front() != '/') continue;
        for (const std::string& marker : family == Family::Firefox ? firefox : chromium) {
            // Requiring the file to be longer than the marker leaves a non-empty folder. For
            // example, /a/p/History with marker /History gives /a/p.
            if (file.size() > marker.size() && file.compare(file.size() - marker.size(), marker.size(), marker) == 0) {
                folders.insert(file.substr(0, file.size() - marker.size()));
                break;
            }
        }
    }
    return folders;
}

// The value of an option given as "--name=value", "--name value" or (Firefox) "-name value".
std::optional<std::string> Option_Value(const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& names) {
    // Arguments are scanned in order and the first match of any name wins. A bare option name
    // given as the last argument has no value and is passed over.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        for (const std::string& name : names) {
            if (arguments[i] == name && i + 1 < arguments.size()) return arguments[i + 1];
            // This is a prefix test against the name plus "=": --user-data-dir=/x yields /x, while
            // --user-data-dirx does not match.
            if (arguments[i].compare(0, name.size() + 1, name + "=") == 0) return arguments[i].substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

std::string From_Command_Line(const std::vector<std::string>& arguments, Family family) {
    // An empty result means the command line names no profile.
    if (family == Family::Firefox) return Option_Value(arguments, {"-profile", "--profile"}).value_or("");
    const std::optional<std::string> data = Option_Value(arguments, {"--user-data-dir"});
    if (!data) return {};
    // The profile is a subfolder of the data folder, and "Default" is used when
    // --profile-directory is absent. For example, --user-data-dir=/d alone gives /d/Default.
    return *data + "/" + Option_Value(arguments, {"--profile-directory"}).value_or("Default");
}

std::vector<std::string> Read_Arguments(long pid) {
    // The file holds each argument ended by a NUL byte. An unreadable process gives an empty text
    // and so no arguments.
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::istringstream words(text);
    // Splitting on NUL means the trailing NUL ends the last word without adding an empty one.
    for (std::string word; std::getline(words, word, '\0');) arguments.push_back(word);
    return arguments;
}

}  // namespace

Family Family_Of(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument.rfind("chrome-extension://", 0) == 0) return Family::Chromium;
    return Family::Firefox;
}

const char* Family_Name(Family family) { return family == Family::Firefox ? "firefox" : "chromium"; }

Process_View System_Process_View() {
    Process_View view;
    // Returns none when the stat file is unreadable or malformed, or when it names a parent of 0
    // or less.
    view.parent = [](long pid) -> std::optional<long> {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name in parentheses may hold blanks and parentheses itself.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return std::nullopt;
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        long parent = 0;
        if (!(fields >> state >> parent) || parent <= 0) return std::nullopt;
        return parent;
    };
    view.open_files = [](long pid) {
        std::vector<std::string> files;
        const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return files;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            char target[4096];
            const ssize_t size = ::readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target);
            // readlink adds no NUL, so its returned length builds the string. A result that fills
            // the whole buffer may be cut short, so it is dropped.
            if (size > 0 && static_cast<std::size_t>(size) < sizeof target) files.emplace_back(target, size);
        }
        ::closedir(dir);
        return files;
    };
    view.command_line = Read_Arguments;
    return view;
}

std::string Find_Profile_Folder(long browser, Family family, const Process_View& view, std::string& problem,
                                std::vector<std::string>* several) {
    problem.clear();
    long pid = browser;
    // Stops after Ancestors_Searched processes, or on reaching pid 1 or below.
    for (int level = 0; level < Ancestors_Searched && pid > 1; ++level) {
        const std::set<std::string> open = Open_Profiles(view.open_files(pid), family);
        // A single open profile is taken even when the command line names another one.
        if (open.size() == 1) return *open.begin();
        if (open.size() > 1) {
            // Several profiles in one browser: only the one its command line names is sure.
            const std::string named = From_Command_Line(view.command_line(pid), family);
            // Names are compared as text, so a spelling that differs, for example with a trailing
            // slash, is not found among the open folders.
            if (!named.empty() && open.count(named)) return named;
            problem = "the browser has " + std::to_string(open.size()) +
                      " profiles open; cannot tell whose extension this is";
            if (several) several->assign(open.begin(), open.end());
            return {};
        }
        // With no marker file open, a folder named on the command line is returned without
        // checking that it exists.
        const std::string named = From_Command_Line(view.command_line(pid), family);
        if (!named.empty()) return named;
        const std::optional<long> parent = view.parent(pid);
        if (!parent) break;
        pid = *parent;
    }
    problem = std::string("no ") + Family_Name(family) + " profile found open by process " + std::to_string(browser) +
              " or its parents";
    return {};
}

namespace {

// "id<TAB>url" of every bookmark under `node`: the model's ids are the file's.
void Bookmark_Keys(const Json& node, std::set<std::string>& keys, int depth = 0) {
    // Beyond 500 levels nodes are skipped, and non-objects are ignored, so a malformed tree adds
    // nothing instead of failing.
    if (depth > 500 || !node.is_object()) return;
    const auto id = node.find("id");
    const auto url = node.find("url");
    if (id != node.end() && id->is_string() && url != node.end() && url->is_string())
        keys.insert(id->get<std::string>() + '\t' + url->get<std::string>());
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const Json& child : *children) Bookmark_Keys(child, keys, depth + 1);
}

}  // namespace

std::string Match_Profile(const Json& tree, const std::vector<std::string>& candidates,
                          const std::function<std::optional<std::string>(const std::string& path)>& read_file,
                          std::string& problem) {
    std::set<std::string> wanted;
    // A tree that is not an array gives no wanted keys, so every score is 0 and no profile is
    // chosen.
    if (tree.is_array())
        for (const Json& root : tree) Bookmark_Keys(root, wanted);
    std::string best;
    std::size_t best_score = 0, second_score = 0;
    for (const std::string& candidate : candidates) {
        const std::optional<std::string> text = read_file(candidate + "/Bookmarks");
        // An unreadable or unparsable Bookmarks file scores 0 instead of stopping the search, and
        // Parse_Message's depth limit applies to it too.
        const std::optional<Json> file = text ? Parse_Message(*text) : std::nullopt;
        std::set<std::string> held;
        // Each member of the file's "roots" object is walked the same way as one of the tree's
        // roots.
        if (file && file->is_object() && file->contains("roots") && (*file)["roots"].is_object())
            for (const auto& root : (*file)["roots"].items()) Bookmark_Keys(root.value(), held);
        std::size_t score = 0;
        // wanted holds each key once, so the score counts distinct tree bookmarks that the file
        // also holds.
        for (const std::string& key : wanted) score += held.count(key);
        // Best and second best are kept in one pass. For example, scores 5, 8, 8 leave best 8 and
        // second 8, which is a tie, so nothing is returned.
        if (score > best_score) {
            second_score = best_score;
            best_score = score;
            best = candidate;
        } else if (score > second_score) {
            second_score = score;
        }
    }
    // A best score of 0 means no profile shares any bookmark with the tree. A tie means two
    // profiles fit equally well.
    if (best_score == 0 || best_score == second_score) {
        problem = "the browser has " + std::to_string(candidates.size()) +
                  " profiles open, and its bookmarks do not tell which is the extension's";
        return {};
    }
    problem.clear();
    return best;
}

}  // namespace bridge
