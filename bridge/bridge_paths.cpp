/*
 * Names where bridge sockets live and which socket serves a profile, so a host and its clients
 * reach the same path from the same profile folder. Profile_Key normalizes the folder, Hash
 * reduces it to 64 bits, and Socket_Path spells that in hex inside the bridge folder.
 */
#include "bridge/bridge_paths.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace bridge {
namespace {

constexpr const char* Prefix = "bridge-";
constexpr const char* Suffix = ".sock";

// FNV-1a: the name need not be secret, only distinct; the folder's mode keeps others out.
std::uint64_t Hash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

std::string Bridge_Folder(const std::optional<std::string>& runtime_dir) {
    if (runtime_dir && !runtime_dir->empty()) return *runtime_dir + "/markstow";
    // With no usable runtime folder, the effective user id keeps users apart: euid 1000 gives
    // /tmp/markstow-1000.
    return "/tmp/markstow-" + std::to_string(::geteuid());
}

std::string Bridge_Folder() {
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    return Bridge_Folder(runtime_dir ? std::optional<std::string>(runtime_dir) : std::nullopt);
}

std::string Profile_Key(const std::string& profile_folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(profile_folder), error);
    // If canonicalizing fails, the path is only normalized as text, without resolving links.
    if (error) path = std::filesystem::absolute(profile_folder).lexically_normal();
    std::string key = path.string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

std::string Socket_Path(const std::string& bridge_folder, const std::string& profile_folder) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::uint64_t hash = Hash(Profile_Key(profile_folder));
    std::string hex(16, '0');
    // Fills from the right a nibble at a time, so the 16 digits are zero-padded and most
    // significant first: a hash of 0x1f gives 000000000000001f.
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[static_cast<std::size_t>(i)] = Digits[hash & 0xF];
    return bridge_folder + "/" + Prefix + hex + Suffix;
}

bool Is_Socket_Name(const std::string& name) {
    // Accepts only names of the exact length Socket_Path makes: 7 + 16 + 5 = 28 characters.
    const std::size_t prefix = std::char_traits<char>::length(Prefix), suffix = std::char_traits<char>::length(Suffix);
    return name.size() == prefix + 16 + suffix && name.compare(0, prefix, Prefix) == 0 &&
           name.compare(name.size() - suffix, suffix, Suffix) == 0;
}

}  // namespace bridge
