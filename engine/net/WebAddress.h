#pragma once

#include <string>

namespace engine {

// The addresses the engine fetches or hands to the desktop's opener: http and https only.
class WebAddress {
public:
    // Empty when `url` is a well-formed http or https address; otherwise why it is not.
    static std::string problem(const std::string& url);
    // Whether a well-formed address names a user or a password ("http://user:secret@host/").
    static bool hasCredentials(const std::string& url);
};

}  // namespace engine
