#pragma once

#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Where the automation commands' answers and complaints go. The shell that runs the commands
// provides it: the desktop writes files and standard output, a browser hands them to its page.
class AutomationSink {
public:
    virtual ~AutomationSink() = default;

    // The JSON document that dump, settings or stats answers with, for `file`: the command's
    // FILE, empty when it named none. False, with `error` set, when it cannot be delivered.
    virtual bool writeText(const std::string& json, const std::string& file,
                           std::string& error) = 0;
    // The last finished frame, read back for shot, for `file` (its ending says the format:
    // ScriptCommand::isPngName, isJpegName). False, with `error` set, when it cannot be delivered.
    virtual bool writePicture(const Image& frame, const std::string& file, std::string& error) = 0;
    // Why a line stopped the script, naming the line and what is wrong.
    virtual void reportProblem(const std::string& message) = 0;
};

}  // namespace engine
