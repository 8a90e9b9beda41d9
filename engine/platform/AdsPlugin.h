#pragma once

#include "engine/platform/Plugin.h"

#include <map>
#include <string>

namespace engine {

using AdParams = std::map<std::string, std::string>;

// The ads protocol: a plug-in that offers it derives from this class, so a caller finds the
// protocol with dynamicPtrCast<AdsPlugin>. Whether an interstitial loads or shows is the
// plug-in's affair; no answer comes back.
class AdsPlugin : public Plugin {
public:
    virtual void loadInterstitial(const AdParams& params) = 0;
    virtual void showInterstitial(const AdParams& params) = 0;

protected:
    using Plugin::Plugin;
};

}  // namespace engine
