/*
 * Keeps the latest automation answer in memory until the page's command entry takes it. Text is
 * stored unchanged, while a picture goes through a browser canvas and is stored as a data URL.
 * Taking an answer or a problem empties its field, so neither is handed out twice.
 */
#include "web/PageAnswers.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include "engine/automation/ScriptCommand.h"

namespace web {

namespace {

// The browser's own encoders make the picture.
// clang-format off
EM_JS(char*, hs_picture_data_url, (const unsigned char* rgba, int width, int height, int jpeg), {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    const picture = context.createImageData(width, height);
    picture.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    context.putImageData(picture, 0, 0);
    return stringToNewUTF8(canvas.toDataURL(jpeg ? "image/jpeg" : "image/png", 0.92));
});
// clang-format on

}  // namespace

bool PageAnswers::writeText(const std::string& json, const std::string&, std::string&) {
    _answer = json;
    return true;
}

bool PageAnswers::writePicture(const engine::Image& frame, const std::string& file,
                               std::string& error) {
    // The canvas call createImageData throws on a zero width or height, so an empty frame is
    // turned away here, with the stored answer left as it was.
    if (frame.width <= 0 || frame.height <= 0) {
        error = "shot: the frame is empty";
        return false;
    }
    // The returned string is allocated on the C heap by stringToNewUTF8, so it is copied into
    // _answer and then freed here.
    char* url = hs_picture_data_url(frame.rgba.data(), frame.width, frame.height,
                                    engine::ScriptCommand::isJpegName(file) ? 1 : 0);
    _answer = url ? url : "";
    std::free(url);
    if (_answer.empty()) {
        error = "shot: the browser could not encode the picture";
        return false;
    }
    return true;
}

std::string PageAnswers::takeAnswer() {
    return std::exchange(_answer, {});
}

std::string PageAnswers::takeProblem() {
    return std::exchange(_problem, {});
}

}  // namespace web
