/*
 * Delivers what automation commands produce: text to a named file or the stream given at
 * construction, pictures to files, problems to standard error. The write methods return false with
 * an error text when a file cannot be written.
 */
#include "desktop/AutomationFiles.h"

#include <fstream>
#include <iostream>

#include "engine/automation/ScriptCommand.h"
#include "engine/render/sdl/JpegWriter.h"
#include "engine/render/sdl/PngWriter.h"

namespace desktop {

namespace {

constexpr int kJpegQuality = 92;  // a screenshot for people to look at

}  // namespace

bool AutomationFiles::writeText(const std::string& json, const std::string& file,
                                std::string& error) {
    if (file.empty()) {
        _out << json << std::endl;
        return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json << '\n';
    // The test must follow close(): only then has the buffered text reached the file, and a failed
    // open still shows in the same state.
    out.close();
    if (!out) {
        error = "cannot write '" + file + "'";
        return false;
    }
    return true;
}

bool AutomationFiles::writePicture(const engine::Image& frame, const std::string& file,
                                   std::string& error) {
    // Names that isJpegName() does not accept get PNG.
    const bool written = engine::ScriptCommand::isJpegName(file)
                             ? engine::JpegWriter::write(frame, file, kJpegQuality)
                             : engine::PngWriter::write(frame, file);
    if (!written)
        error = "shot: cannot write '" + file + "'";
    return written;
}

void AutomationFiles::reportProblem(const std::string& message) {
    std::cerr << "hollowseek: " << message << std::endl;
}

}  // namespace desktop
