/*
 * Sums up the recorded frame times as JSON, together with texture memory and the size of a node
 * tree. report takes the times out of the object and sorts them once; the median, percentile and
 * worst all rely on that order.
 */
#include "engine/automation/FrameStats.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// The node itself counts, so a stage without children gives 1.
int64_t countNodes(const Node& node) {
    int64_t count = 1;
    for (const auto& child : node.getChildren())
        count += countNodes(*child);
    return count;
}

// Nearest rank: the smallest time that `share` of the frames do not exceed.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    // For 150 frames and a share of 0.99 the rank is 148.5 rounded up, 149, which is index 148.
    // The clamp keeps a share of 0 from reaching before the first element.
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

double median(const std::vector<double>& sorted) {
    const size_t n = sorted.size();
    if (n == 0)
        return 0;
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

}  // namespace

std::string FrameStats::report(const Node* stage) {
    std::vector<double> sorted;
    // The swap leaves the member empty, which starts the next period.
    sorted.swap(_frameSeconds);
    std::sort(sorted.begin(), sorted.end());

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("frames");
    out.Uint64(sorted.size());
    out.Key("frameMilliseconds");
    out.StartObject();
    out.Key("median");
    out.Double(median(sorted) * 1000);
    out.Key("p99");
    out.Double(percentile(sorted, 0.99) * 1000);
    out.Key("worst");
    // back() needs an element, so a period without frames reports 0, as the other two times do.
    out.Double(sorted.empty() ? 0 : sorted.back() * 1000);
    out.EndObject();
    out.Key("textureBytes");
    out.Int64(Texture::getLiveBytes());
    out.Key("nodes");
    out.Int64(stage ? countNodes(*stage) : 0);
    out.EndObject();
    return buffer.GetString();
}

}  // namespace engine
