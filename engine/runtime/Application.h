#pragma once

#include <functional>
#include <string>

namespace engine {

// The running application: the object the platform shell drives through its life cycle. The
// game derives its own; constructing one registers it as the single running application.
// Main thread.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();  // null before one is constructed

    virtual void initContextAttributes() {}  // before the drawing surface is made
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Opens an http or https address, or a store link "market://details?id=PKG" (as the store's
    // web page for PKG), with the platform's opener. Anything else is refused with a log line.
    // True when the opener was started.
    virtual bool openURL(const std::string& url);

    // How the platform opens a checked http or https address: the desktop's "xdg-open" unless a
    // shell installs its own (the web page opens a new tab). Null puts the desktop's back.
    using AddressOpener = std::function<bool(const std::string& address)>;
    static void setAddressOpener(AddressOpener opener);
};

}  // namespace engine
