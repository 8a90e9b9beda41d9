#pragma once

#include <iosfwd>

#include "engine/automation/AutomationSink.h"

namespace desktop {

// The desktop's answers to automation: a FILE the command names, else standard output; shots as
// PNG or JPEG files by their name's ending; problems on standard error.
class AutomationFiles : public engine::AutomationSink {
public:
    explicit AutomationFiles(std::ostream& out) : _out(out) {}

    bool writeText(const std::string& json, const std::string& file, std::string& error) override;
    bool writePicture(const engine::Image& frame, const std::string& file,
                      std::string& error) override;
    void reportProblem(const std::string& message) override;

private:
    std::ostream& _out;  // answers without a FILE
};

}  // namespace desktop
