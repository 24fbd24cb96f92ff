/*
 * Keeps two parallel tables, the level descriptions and one pipeline settings object per level, so
 * a single index selects from both. The constructor fills them, and switching levels moves only
 * the index.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

QualitySettings::QualitySettings(std::vector<QualityLevelDesc> levels, int initialLevel)
    : _levels(levels.empty() ? DefaultLevels() : std::move(levels)) {
    for (const QualityLevelDesc& level : _levels) {
        RenderPipelineSettings pipeline;
        pipeline.SetRenderScale(level.renderScale);
        pipeline.SetMaxLightsPerObject(level.maxLightsPerObject);
        _pipelines.push_back(pipeline);
    }
    // The table holds at least one level here, so the upper bound is not negative. With three
    // levels, a start of 9 becomes 2 and -1 becomes 0.
    _current = std::clamp(initialLevel, 0, LevelCount() - 1);
}

std::vector<QualityLevelDesc> QualitySettings::DefaultLevels() {
    return {{"Low", 0.8f, 2, ShadowQuality::None},
            {"Medium", 1.0f, 4, ShadowQuality::None},
            {"High", 1.0f, 8, ShadowQuality::None}};
}

void QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
    if (index < 0 || index >= LevelCount()) {
        Log::Error("QualitySettings: no quality level " + std::to_string(index) + " (there are " +
                   std::to_string(LevelCount()) + ")");
        return;
    }
    _current = index;
    _lastApplyExpensive = applyExpensiveChanges;
}

std::vector<std::string> QualitySettings::QualityNames() const {
    std::vector<std::string> names;
    for (const QualityLevelDesc& level : _levels) names.push_back(level.name);
    return names;
}

}  // namespace engine
