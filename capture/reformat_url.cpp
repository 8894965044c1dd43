#include "capture/reformat_url.h"

#include <algorithm>
#include <string_view>

#include "core/text.h"

namespace capture {
namespace {

bool Cannot_Occur(char c) { return c == ' ' || c == '<' || c == '>' || c == '"'; }

bool Is_Wrapper(char c) {
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '\'':
    case '?': return true;
    default: return false;
    }
}

// Where the URL's own text starts: after wrapping characters and a "URL:" prefix,
// in any order ("<URL:http://...>", "(URL:...)").
std::size_t Leading_Junk(std::string_view url) {
    std::size_t first = 0;
    while (first < url.size()) {
        if (Is_Wrapper(url[first])) {
            ++first;
        } else if (core::Starts_With_Ignoring_Case(url.substr(first), "URL:")) {
            first += 4;
        } else {
            break;
        }
    }
    return first;
}

// Where the URL's own text ends: before trailing punctuation and wrapping
// characters, keeping a ")" or "]" that closes a bracket opened inside the URL
// (".../Foo_(bar)").
std::size_t Trailing_Junk(std::string_view url) {
    long round = std::count(url.begin(), url.end(), '(') - std::count(url.begin(), url.end(), ')');
    long square = std::count(url.begin(), url.end(), '[') - std::count(url.begin(), url.end(), ']');
    std::size_t last = url.size();
    while (last > 0) {
        const char c = url[last - 1];
        if (c == ')') {
            if (round >= 0) break;
            ++round;
        } else if (c == ']') {
            if (square >= 0) break;
            ++square;
        } else if (c == '(') {
            --round;
        } else if (c == '[') {
            --square;
        } else if (c != '.' && c != ',' && !Is_Wrapper(c)) {
            break;
        }
        --last;
    }
    return last;
}

// A query or fragment is not part of the path the two guesses look at.
std::size_t Path_End(const std::string& url) {
    const std::size_t end = url.find_first_of("?#");
    return end == std::string::npos ? url.size() : end;
}

void Insert_Slash_Before_Tilde(std::string& url, bool& url_altered) {
    const std::size_t tilde = url.find('~');
    if (tilde == std::string::npos || tilde >= Path_End(url)) return;
    if (tilde > 0 && url[tilde - 1] == '/') return;
    // A leading tilde counts as having its slash unless a "/~" comes later.
    if (tilde == 0 && url.find("/~") == std::string::npos) return;
    url.insert(tilde, 1, '/');
    url_altered = true;
}

// On the web a path without a dot is no directory name: "/wiki/Linux/" is
// another page than "/wiki/Linux". FTP and the older schemes keep the guess.
bool Is_Web_Address(std::string_view url) {
    return core::Starts_With_Ignoring_Case(url, "http:") || core::Starts_With_Ignoring_Case(url, "https:");
}

void Append_Directory_Slash(std::string& url, bool& url_altered) {
    if (url.empty() || Path_End(url) != url.size() || Is_Web_Address(url)) return;
    const std::size_t slash = url.rfind('/');
    if (slash == std::string::npos || slash + 1 >= url.size()) return;
    if (url.find('.', slash) != std::string::npos) return;
    url.push_back('/');
    url_altered = true;
}

}  // namespace

void Reformat_Url(std::string& url, bool use_zivezadivevu, bool& url_altered) {
    url.erase(std::remove_if(url.begin(), url.end(), Cannot_Occur), url.end());
    const std::size_t first = Leading_Junk(url);
    const std::size_t last = first + Trailing_Junk(std::string_view(url).substr(first));
    url = url.substr(first, last - first);
    if (!use_zivezadivevu) return;
    Insert_Slash_Before_Tilde(url, url_altered);
    Append_Directory_Slash(url, url_altered);
}

}  // namespace capture
