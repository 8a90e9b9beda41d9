/*
 * Registers the current application object and opens links on its behalf. openURL passes each link
 * through _desktopAddressFor, which keeps a web address, rewrites a store link to its web page,
 * and answers empty for the rest. The result goes to the installed opener, or to xdg-open when
 * there is none.
 */
#include "engine/runtime/Application.h"

#include "engine/core/Log.h"
#include "engine/net/WebAddress.h"
#include "engine/platform/ProcessLauncher.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// A static inside the function is made on first use, so an opener can be installed even while
// other globals are being set up.
Application::AddressOpener& _opener() {
    static Application::AddressOpener opener;
    return opener;
}

Application*& _running() {
    static Application* application = nullptr;
    return application;
}

const char* const _storeDetailsPrefix = "market://details?";
const char* const _storeWebPage = "https://play.google.com/store/apps/details?id=";

// The name is appended to a web address unescaped, so characters such as '%' or '#' that would
// change its meaning are refused.
bool _isPackageName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
}

// The package named by the "id" parameter of a store details link; empty when there is none.
std::string _storePackage(const std::string& url) {
    const size_t prefix = std::char_traits<char>::length(_storeDetailsPrefix);
    if (url.size() < prefix || strncasecmp(url.c_str(), _storeDetailsPrefix, prefix) != 0)
        return {};
    const std::string query = url.substr(prefix);
    // For "hl=en&id=com.example.game" the first round reads "hl=en" up to index 5 and the second
    // starts at 6 and finds the id. The last parameter ends at query.size(), so start moves past
    // it and the loop stops. The first "id=" decides, even when its name is refused.
    for (size_t start = 0; start <= query.size();) {
        size_t end = std::min(query.find('&', start), query.size());
        std::string parameter = query.substr(start, end - start);
        if (parameter.rfind("id=", 0) == 0)
            return _isPackageName(parameter.substr(3)) ? parameter.substr(3) : std::string();
        start = end + 1;
    }
    return {};
}

bool _isWebAddress(const std::string& url) {
    // Rejects spaces and control characters anywhere. As c is unsigned, UTF-8 bytes above 127 pass
    // this test.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 127; }))
        return false;
    return WebAddress::problem(url).empty();
}

// What the opener gets for `url`; empty when the address is refused.
std::string _desktopAddressFor(const std::string& url) {
    if (_isWebAddress(url))
        return url;
    if (std::string package = _storePackage(url); !package.empty())
        return _storeWebPage + package;
    return {};
}

}  // namespace

Application::Application() {
    if (_running())
        log("Application: a second application object replaces the running one");
    _running() = this;
}

Application::~Application() {
    // An object that has been replaced must not clear the registration of its successor.
    if (_running() == this)
        _running() = nullptr;
}

Application* Application::getInstance() {
    return _running();
}

bool Application::openURL(const std::string& url) {
    const std::string address = _desktopAddressFor(url);
    if (address.empty()) {
        log("Application: refusing to open \"%s\": only http, https and store details links",
            url.c_str());
        return false;
    }
    if (const AddressOpener& opener = _opener())
        return opener(address);
    return ProcessLauncher::launch({"xdg-open", address});
}

void Application::setAddressOpener(AddressOpener opener) {
    _opener() = std::move(opener);
}

}  // namespace engine
