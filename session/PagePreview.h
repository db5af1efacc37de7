#pragma once

#include "core/pipeline/WordListJob.h"

#include <QString>

#include <cstddef>

// A preview shows at most this many entries, so that it opens at once for a list of any size.
inline constexpr std::size_t kPreviewEntries = 2000;

// A page made by WordListJob::render, as text to show.
QString PageText(const RenderedPage &page);
