#pragma once

#include <optional>
#include <string>

namespace platform {

// What the desktop's file chooser is asked for.
struct Open_File_Request {
    std::string title;
    // Pairs of description and patterns: "All files (*.*)|*.*|Bookmark files (*.htm,*.html)|*.htm;*.html".
    std::string filter;
    int filter_index = 2;           // the pair shown first, from 1
    std::string default_extension;  // ".htm", added to a typed name without one
    std::string start_folder;       // empty or gone: the home folder
    std::string proposed_name;      // the name the chooser starts with, or empty
    bool must_exist = false;        // else a new name is accepted after the chooser's own question
};

// A font as the settings keep it.
struct Font_Choice {
    std::string name;
    int size = 8;
};

// The desktop's own choosers, behind one interface so tests answer them. Each
// returns nothing when the user cancelled.
class Pickers {
public:
    virtual ~Pickers() = default;
    // A folder chosen starting in `start`.
    virtual std::optional<std::string> Directory(const std::string& title, const std::string& start) = 0;
    // A file to open (or, unless must_exist, to create).
    virtual std::optional<std::string> Open_File(const Open_File_Request& request) = 0;
    // A font, starting from `current`.
    virtual std::optional<Font_Choice> Font(const Font_Choice& current) = 0;
    // A line of text typed into an input box with this prompt (the program's title).
    virtual std::optional<std::string> Input(const std::string& prompt) = 0;
    // A colour as the settings keep it (red in the low byte, then green, then blue),
    // starting from `current` unless it is 0.
    virtual std::optional<long> Colour(long current) = 0;
};

}  // namespace platform
