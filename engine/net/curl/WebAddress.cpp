#include "engine/net/WebAddress.h"

#include <curl/curl.h>
#include <strings.h>

namespace engine {

namespace {
bool _isHttpScheme(const char* scheme) {
    return strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0;
}
}  // namespace

std::string WebAddress::problem(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string problem;
    // With no flags libcurl guesses no scheme, so "example.com/a" fails here as malformed.
    CURLUcode rc = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0);
    char* scheme = nullptr;
    if (rc != CURLUE_OK) {
        problem = std::string("malformed address (") + curl_url_strerror(rc) + ")";
    } else if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               !_isHttpScheme(scheme)) {
        problem = std::string("scheme \"") + (scheme ? scheme : "") + "\" is not http or https";
    }
    // Still null when parsing failed, which curl_free accepts.
    curl_free(scheme);
    curl_url_cleanup(parsed);
    return problem;
}

bool WebAddress::hasCredentials(const std::string& url) {
    CURLU* parsed = curl_url();
    bool named = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD}) {
            char* text = nullptr;
            if (curl_url_get(parsed, part, &text, 0) == CURLUE_OK && text && *text)
                named = true;
            curl_free(text);
        }
    }
    curl_url_cleanup(parsed);
    return named;
}

}  // namespace engine
