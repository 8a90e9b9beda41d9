#include "engine/net/WebAddress.h"

#include <emscripten.h>

#include <cstdlib>

namespace engine {

namespace {

// The browser's own reading of an address, as fetch will read it: "" when it is http or https.
// clang-format off
EM_JS(char*, hs_address_problem, (const char* url), {
    let problem = "";
    try {
        const parsed = new URL(UTF8ToString(url));
        if (parsed.protocol !== "http:" && parsed.protocol !== "https:")
            problem = "scheme \"" + parsed.protocol.slice(0, -1) + "\" is not http or https";
    } catch (e) {
        problem = "malformed address (" + e.message + ")";
    }
    return stringToNewUTF8(problem);
});
EM_JS(int, hs_address_has_credentials, (const char* url), {
    try {
        const parsed = new URL(UTF8ToString(url));
        return parsed.username !== "" || parsed.password !== "" ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

std::string WebAddress::problem(const std::string& url) {
    char* text = hs_address_problem(url.c_str());
    std::string problem = text ? text : "malformed address";
    std::free(text);
    return problem;
}

bool WebAddress::hasCredentials(const std::string& url) {
    return hs_address_has_credentials(url.c_str()) != 0;
}

}  // namespace engine
