#pragma once

#include <string>

#include "engine/automation/AutomationSink.h"

namespace web {

// The page's answers to automation: the text of dump, settings and stats as it stands (a FILE
// the command names only says what the driver calls it: a page writes no files), a shot as a
// data URL of a PNG or JPEG picture (by the name's ending), and the problem that stopped a line.
// The page's command entry takes each answer once its line has run.
class PageAnswers : public engine::AutomationSink {
public:
    bool writeText(const std::string& json, const std::string& file, std::string& error) override;
    bool writePicture(const engine::Image& frame, const std::string& file,
                      std::string& error) override;
    void reportProblem(const std::string& message) override { _problem = message; }

    // The answer and the problem of the line that ran last; both empty afterwards.
    std::string takeAnswer();
    std::string takeProblem();

private:
    std::string _answer;
    std::string _problem;
};

}  // namespace web
